/*
 * Answers the page view's questions about a document by asking the engine: page count, boxes,
 * layout mode, binding side and annotations. Engine calls that may fail run inside
 * CallInEngineFrame or through the nPD wrappers, and results keep a default or take a slower path
 * when a call fails. Pages acquired inside a method are released there, while a page from
 * acquirePage is the caller's to hand back to releasePage.
 */
#include "PageView/YSEnginePageSource.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/StringConv.h"
#include "PDF/NoThrow.h"
#include "PageView/YSPageRenderer.h"

#include <algorithm>
#include <vector>

int64_t YSEnginePageSource::numPages()
{
  return nPDDocGetNumPages(doc_);
}

void YSEnginePageSource::readPageBox(int64_t page, _t_DUFixedRect* cropBox, int16_t* rotate,
                                     float* userUnit)
{
  DDPage pdPage = nPDDocAcquirePage(doc_, static_cast<int32_t>(page));
  nPDPageGetCropBox(pdPage, cropBox);
  *rotate = nPDPageGetRotate(pdPage);
  *userUnit = nPDPageGetUserUnitSize(pdPage);
  nPDPageRelease(pdPage);
}

void YSEnginePageSource::readPageBoxes(int64_t first, int64_t count, PageBox* out)
{
  if (count <= 0)
    return;
  // A launch's document: the worker read its boxes while the window was
  // being built. Only the file as it is on disk, and only once.
  if (first == 0 && count == numPages() && !(nPDDocGetFlags(doc_) & DD_DOC_MODIFIED)) {
    // An empty answer means nothing was read ahead, and the boxes are then read from the engine
    // below.
    const std::vector<_t_DDPageGeometry> ahead =
        YSPageRenderer::shared().takeAheadGeometry(NSStringFromPDDoc(doc_).toStdString(), count);
    if (!ahead.empty()) {
      for (size_t i = 0; i < ahead.size(); ++i)
        out[i] = PageBox{ahead[i].cropBox, ahead[i].rotate, ahead[i].userUnit};
      return;
    }
  }
  std::vector<_t_DDPageGeometry> read(static_cast<size_t>(count));
  const bool ok = CallInEngineFrame([&] {
    DDDocGetPageGeometry(doc_, static_cast<int32_t>(first), static_cast<int32_t>(count),
                         read.data());
  });
  // A failure discards the whole batch, even what was already filled in, and the base class reads
  // the range instead.
  if (!ok) {
    YSPageSource::readPageBoxes(first, count, out);
    return;
  }
  for (size_t i = 0; i < read.size(); ++i)
    out[i] = PageBox{read[i].cropBox, read[i].rotate, read[i].userUnit};
}

int16_t YSEnginePageSource::layoutMode()
{
  return static_cast<int16_t>(nPDDocGetLayoutMode(doc_) & 0xFFFF);
}

bool YSEnginePageSource::isRightBinding()
{
  // Stays false unless the catalog has a preferences dictionary whose direction is the name R2L.
  bool r2l = false;
  CallInEngineFrame([&] {
    DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc_));
    DabObj prefs = DabDictGet(root, DUAtomFromString("ViewerPreferences"));
    if (DabObjGetType(prefs) != DAB_T_DICT)
      return;
    DabObj dir = DabDictGet(prefs, DUAtomFromString("Direction"));
    r2l = DabObjGetType(dir) == DAB_T_NAME && DabNameValue(dir) == DUAtomFromString("R2L");
  });
  return r2l;
}

void YSEnginePageSource::pageVisibleSize(int64_t page, float* width, float* height)
{
  if (!width || !height)
    return;
  DDPage pdPage = nPDDocAcquirePage(doc_, static_cast<int32_t>(page));
  if (!pdPage)
    return;
  CallInEngineFrame([&] {
    _t_DUFixedRect crop{0, 0x10000, 0x10000, 0}, marks{};
    DDPageGetCropBox(pdPage, &crop);
    DDPageGetBBox(pdPage, &marks);
    _t_DURealRect c, b;
    FixedRectToRealRect(&crop, &c);
    FixedRectToRealRect(&marks, &b);
    // Equal blank margins on both sides of each axis.
    const float mx = std::min(b.left - c.left, c.right - b.right);
    // The smaller margin is taken off both sides: a crop from 0 to 600 with marks from 50 to 500
    // has margins of 50 and 100, so the width is 600 - 2 * 50 = 500 and the page stays centred.
    const float my = std::min(b.bottom - c.bottom, c.top - b.top);
    float w = (c.right - c.left) - 2 * mx;
    float h = (c.top - c.bottom) - 2 * my;
    const int16_t rotate = DDPageGetRotate(pdPage);
    // The boxes are unrotated, so a quarter turn exchanges width and height.
    if (rotate != 0 && rotate != 180)
      std::swap(w, h);
    *width = w;
    *height = h;
  });
  nPDPageRelease(pdPage);
}

DDPage YSEnginePageSource::acquirePage(int64_t page)
{
  return nPDDocAcquirePage(doc_, static_cast<int32_t>(page));
}

void YSEnginePageSource::releasePage(DDPage page)
{
  nPDPageRelease(page);
}

bool YSEnginePageSource::isAnnotValid(DDAnnot annot)
{
  return nPDAnnotIsValid(annot) != 0;
}

int64_t YSEnginePageSource::annotPage(DDAnnot annot)
{
  const int64_t count = numPages();
  // Searches from the first page, so the cost grows with the page number. Each page is released
  // before its result is tested, which keeps the early return from leaking it.
  for (int64_t i = 0; i < count; ++i) {
    DDPage pdPage = nPDDocAcquirePage(doc_, static_cast<int32_t>(i));
    const int32_t index = pdPage ? nPDPageGetAnnotIndex(pdPage, annot) : -1;
    nPDPageRelease(pdPage);
    if (index >= 0)
      return i;
  }
  return -1;
}
