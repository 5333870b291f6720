/*
 * Walks the pages of a document to store or remove their thumbnail images, and renders a page into
 * a memory bitmap. forEveryPage reads the page count once, hands each page number to EmbedPage or
 * RemoveEmbeddedPage, and posts a single change notice after the loop. EmbedPage takes its size
 * from GetThumbnailSize and its pixels from DrawPageToMemory, then reorders the colours before
 * storing them. Each page step enters its own engine frame, so an engine error on one page leaves
 * the loop running.
 */
#include "BuildinPanel/Thumbnail/ThumbEmbed.h"

#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/RealMatrix.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/ProgressMonitor.h"
#include "Notification/YSDocChanges.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kThumbScale = 0.125;

// Brings any multiple of a quarter turn into 0 to 270: -90 gives -90, then 270; 450 gives 90. The
// added 360 is needed because % keeps the sign of a negative operand.
int16_t shownRotation(int16_t rotation)
{
  return static_cast<int16_t>(((rotation % 360) + 360) % 360);
}

using PageStep = void (*)(DDDoc, int32_t);

void forEveryPage(DVDoc doc, bool progress, PageStep step)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!doc || !pd)
    return;
  // Stays 0 when the engine raises, and then no page is visited.
  int32_t pages = 0;
  CallInEngineFrame([&] { pages = DDDocGetNumPages(pd); });
  _t_StatusMonitorProcs monitor{};
  if (progress) {
    CreateMonitor(&monitor);
    SMBeginOperation(&monitor);
    SMSetDuration(&monitor, pages);
    SMSetCurrValue(&monitor, 0);
  }
  for (int32_t page = 0; page < pages; ++page) {
    step(pd, page);
    if (progress)
      SMSetCurrValue(&monitor, page);
  }
  if (progress)
    SMEndOperation(&monitor);
  // Once for all pages, also when none changed: removals edit the pages
  // directly and the engine says nothing of them.
  YSDocChange change;
  change.doc = pd;
  change.flags = kYSDocPageThumbs;
  change.firstPage = 0;
  change.lastPage = pages - 1;
  YSDocChanges::post(change);
}

bool hasValidThumb(DDPage page)
{
  return DDThumbIsValid(DDPageGetThumb(page));
}

} // namespace

void EmbedAllPageThumbnails(DVDoc doc, bool progress)
{
  forEveryPage(doc, progress, EmbedPage);
}

void RemoveEmbeddedPageThumbnails(DVDoc doc, bool progress)
{
  forEveryPage(doc, progress, RemoveEmbeddedPage);
}

void EmbedPage(DDDoc doc, int32_t page)
{
  // The returns inside leave only the lambda. The first hold on the page sits in its own block, so
  // that it ends before the size and drawing functions take theirs.
  CallInEngineFrame([&] {
    {
      YSAcquiredPage held(doc, page);
      if (hasValidThumb(held.get()))
        return;
    }
    const DabObj colorSpace = DabNewName(DDDocGetDabDoc(doc), false, DUAtomFromString("DeviceRGB"));
    double w = 0, h = 0;
    GetThumbnailSize(doc, page, &w, &h);
    // The size comes from the document: a page too small or too large for
    // a thumbnail gets none rather than an allocation of any size.
    if (w < 1 || h < 1 || w > kMaxEmbeddedThumbSide || h > kMaxEmbeddedThumbSide)
      return;
    const auto width = static_cast<int32_t>(w);
    const auto height = static_cast<int32_t>(h);
    // Filled with white, so that parts the drawing does not touch look like blank paper.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 3, 0xFF);
    DrawPageToMemory(pixels.data(), width, height, doc, page);
    // The drawing delivers blue, green, red, while the thumbnail is stored as DeviceRGB, so the
    // outer two bytes of each pixel change places.
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
      std::swap(pixels[i], pixels[i + 2]);
    YSAcquiredPage held(doc, page);
    DDThumbSet(doc, held.get(), width, height, pixels.data(), colorSpace, 8);
  });
}

void RemoveEmbeddedPage(DDDoc doc, int32_t page)
{
  CallInEngineFrame([&] {
    YSAcquiredPage held(doc, page);
    if (!hasValidThumb(held.get()))
      return;
    const DabObj dict = DDPageGetDabObj(held.get());
    const DUAtom thumb = DUAtomFromString("Thumb");
    if (DabDictKnown(dict, thumb))
      DabDictRemove(dict, thumb);
  });
}

void CreateMonitor(_t_StatusMonitorProcs* monitor)
{
  if (!monitor)
    return;
  *monitor = _t_StatusMonitorProcs{};
  monitor->size = sizeof(_t_StatusMonitorProcs);
  monitor->progMon = DVAppGetDocProgressMonitor(&monitor->progMonClientData);
  monitor->reportProc = reinterpret_cast<void*>(DVAppGetReportProc(&monitor->reportProcClientData));
}

// Either out pointer may be null.
void GetThumbnailSize(DDDoc doc, int32_t page, double* width, double* height)
{
  double w = 0, h = 0;
  CallInEngineFrame([&] {
    _t_DUFixedRect crop{};
    int16_t rotation = 0;
    {
      YSAcquiredPage held(doc, page);
      DDPageGetCropBox(held.get(), &crop);
      rotation = shownRotation(DDPageGetRotate(held.get()));
    }
    w = std::abs(DUFixedToFloat(crop.right) - DUFixedToFloat(crop.left));
    h = std::abs(DUFixedToFloat(crop.top) - DUFixedToFloat(crop.bottom));
    // A quarter turn shows the page's height as its width.
    if (rotation == 90 || rotation == 270)
      std::swap(w, h);
    // Rounds halves up: a crop box of 612 by 792 gives 76.5 and 99, hence 77 by 99 pixels.
    w = std::floor(w * kThumbScale + 0.5);
    h = std::floor(h * kThumbScale + 0.5);
  });
  if (width)
    *width = w;
  if (height)
    *height = h;
}

void DrawPageToMemory(uint8_t* buffer, int32_t width, int32_t height, DDDoc doc, int32_t page)
{
  if (!buffer || width < 1 || height < 1)
    return;
  CallInEngineFrame([&] {
    YSAcquiredPage held(doc, page);
    // The complement of the page's rotation to a full turn: 90 becomes 270. The outer call brings
    // the 360 of an unrotated page back to 0.
    const int16_t angle =
        shownRotation(static_cast<int16_t>(360 - shownRotation(DDPageGetRotate(held.get()))));
    _t_DUFixedRect crop{};
    DDPageGetCropBox(held.get(), &crop);
    _t_DURealRect cropReal{};
    FixedRectToRealRect(&crop, &cropReal);
    float shownW = std::abs(cropReal.right - cropReal.left);
    float shownH = std::abs(cropReal.top - cropReal.bottom);
    if (angle == 90 || angle == 270)
      std::swap(shownW, shownH);
    // Guards the divisions below; written negated, the test also turns down NaN.
    if (!(shownW > 0) || !(shownH > 0))
      return;
    // The smaller ratio lets the whole box fit: 612 by 792 into 77 by 99 gives 0.1258 and 0.125,
    // so 0.125 is used and the drawing is 76.5 pixels wide.
    const float scale = std::min(width / shownW, height / shownH);
    _t_DURealMatrix matrix{};
    ASRealMatrixIdentity(&matrix);
    ASRealMatrixScale(&matrix, scale, scale);
    ASRealMatrixRotate(&matrix, angle);
    _t_DURealRect r{};
    // Rotation can carry the box to negative coordinates and exchange its sides, so where it lands
    // is measured here before the shift is worked out.
    DURealMatrixTransformRect(&r, &matrix, &cropReal);
    const float left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const float bottom = std::min(r.top, r.bottom), top = std::max(r.top, r.bottom);
    // Brings the box to the origin and splits the spare room evenly: 77 pixels for a width of 76.5
    // leave 0.25 on each side.
    ASRealMatrixTranslate(&matrix, (width - (right - left)) / 2 - left,
                          (height - (top - bottom)) / 2 - bottom);
    _t_RipDeviceInfo device{};
    device.size = sizeof(_t_RipDeviceInfo);
    device.format = DD_RIP_FORMAT_BGR;
    device.width = width;
    device.height = height;
    // Rows carry no padding; the caller's buffer must have the same layout.
    device.rowBytes = width * 3;
    device.antialiasText = 1;
    device.antialiasGraphics = 1;
    device.antialiasImages = 1;
    device.reserved68 = 1;
    device.smoothThinLines = 1;
    DDPageDrawContentsToMemoryExV3(held.get(), &matrix, DD_DRAW_ANNOTS, nullptr, 0, &device, buffer,
                                   nullptr, nullptr);
  });
}
