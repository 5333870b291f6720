// The text model's page quads, lines, regions and the engine notifications
// that drop its current page quad.
#include "PageView/YSPageText.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVPageViewText.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "PageView/YSTextTrack.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

namespace {

// Client data is the text model; a missing one is ignored.
YSPageText* textOf(void* clientData)
{
  return static_cast<YSPageText*>(clientData);
}

DDDoc pageDoc(DDPage page, int32_t* number)
{
  DDDoc doc = nullptr;
  CallInEngineFrame([&] {
    doc = DDPageGetDoc(page);
    *number = DDPageGetNumber(page);
  });
  return doc;
}

void pageContent(DDPage page, YSPageText* text)
{
  int32_t number = -1;
  if (DDDoc doc = pageDoc(page, &number); text && doc)
    text->pageChanged(doc, number, number);
}

void PDDocDidChangePagesNotify(DDDoc doc, uint16_t, int32_t first, int32_t last, DUErrorCode,
                               void* data)
{
  if (YSPageText* text = textOf(data))
    text->pageChanged(doc, first, last);
}

void PDPageContentChangeNotify(DDPage page, void* data)
{
  pageContent(page, textOf(data));
}

void PDPageContentsDidChangeExNotify(DDPage page, DUBool, void* data)
{
  pageContent(page, textOf(data));
}

void PDPageDidAddAnnotNotify(DDPage page, DDAnnot, DUErrorCode, void* data)
{
  pageContent(page, textOf(data));
}

void PDPageWillRemoveAnnotNotify(DDPage page, int32_t, void* data)
{
  pageContent(page, textOf(data));
}

void PDAnnotDidChangeNotify(DDAnnot annot, DUAtom, DUErrorCode, void* data)
{
  YSPageText* text = textOf(data);
  DDDoc doc = nullptr;
  if (text &&
      CallInEngineFrame([&] { doc = DDDocFromDabDoc(DabObjGetDoc(DDAnnotGetDabObj(annot))); }))
    text->docChanged(doc);
}

void PDOCContextDidChangeNotifyPT(DDOCContext context, void* data)
{
  YSPageText* text = textOf(data);
  DDDoc doc = nullptr;
  if (text && CallInEngineFrame([&] { doc = DDOCContextGetDDDoc(context); }))
    text->docChanged(doc);
}

// A text selection hides the caret of every text model's view.
void AVDocDidSetSelectionNotify(DVDoc, DUAtom type, void*, void* data)
{
  YSPageText* text = textOf(data);
  if (text && type == DUAtomFromString("Text") && text->getPageView())
    DVPageViewShowCaret(text->getPageView()->handle(), 0);
}

struct Registration {
  int32_t index;
  void* proc;
};

const Registration kRegistrations[] = {
    {NTF_DVDocDidSetSelection, reinterpret_cast<void*>(&AVDocDidSetSelectionNotify)},
    {NTF_DDDocDidChangePages, reinterpret_cast<void*>(&PDDocDidChangePagesNotify)},
    {NTF_DDPageContentsDidChange, reinterpret_cast<void*>(&PDPageContentChangeNotify)},
    {NTF_DDPageDidAddAnnot, reinterpret_cast<void*>(&PDPageDidAddAnnotNotify)},
    {NTF_DDPageWillRemoveAnnot, reinterpret_cast<void*>(&PDPageWillRemoveAnnotNotify)},
    {NTF_DDAnnotDidChange, reinterpret_cast<void*>(&PDAnnotDidChangeNotify)},
    {NTF_DDPageContentsDidChangeEx, reinterpret_cast<void*>(&PDPageContentsDidChangeExNotify)},
    {NTF_DDOCContextDidChange, reinterpret_cast<void*>(&PDOCContextDidChangeNotifyPT)},
};

} // namespace

YSPageText::YSPageText(YSPageView* view) : view_(view)
{
  for (const Registration& r : kRegistrations)
    DVAppRegisterNotification(r.index, gExtensionID, r.proc, this);
}

YSPageText::~YSPageText()
{
  track_.reset();
  view_ = nullptr;
  pageQuad_.reset();
  tracking_.reset();
  for (const Registration& r : kRegistrations)
    DVAppUnregisterNotification(r.index, gExtensionID, r.proc, this);
}

YSPageView* YSPageText::getPageView() const
{
  return view_.data();
}

YSPageLayout* YSPageText::layout() const
{
  return view_ ? view_->getPageLayout() : nullptr;
}

DDWordFinder YSPageText::wordFinder() const
{
  return view_ && view_->getDoc() ? view_->getDoc()->wordFinder() : nullptr;
}

DDDoc YSPageText::pdDoc() const
{
  return view_ && view_->getDoc() ? view_->getDoc()->pdDoc() : nullptr;
}

void YSPageText::pageChanged(DDDoc doc, int32_t first, int32_t last)
{
  const int32_t page = getCurPage();
  if (pageQuad_ && doc && doc == pdDoc() && first <= page && page <= last)
    pageQuad_.reset();
}

void YSPageText::docChanged(DDDoc doc)
{
  if (doc && doc == pdDoc())
    pageQuad_.reset();
}

void YSPageText::acquirePageQuad(int32_t page)
{
  if (page < 0 || page == getCurPage())
    return;
  pageQuad_ = GetPageWordQuad(wordFinder(), page);
}

void YSPageText::getLine(int32_t line, int32_t* first, int32_t* last) const
{
  const std::vector<int32_t>& breaks = pageQuad_->lineBreaks;
  *first = line > 0 ? breaks[std::size_t(line - 1)] + 1 : 0;
  *last = breaks[std::size_t(line)];
}

int32_t YSPageText::getLineIndex(int32_t word) const
{
  if (!pageQuad_)
    return -1;
  if (word == pageQuad_->wordCount())
    return pageQuad_->lineCount() - 1;
  for (int32_t line = 0; line < pageQuad_->lineCount(); ++line) {
    int32_t first = 0, last = 0;
    getLine(line, &first, &last);
    if (first <= word && word <= last)
      return line;
  }
  return -1;
}

QPainterPath YSPageText::getQuadRegion(const _t_DUFixedQuad* quad) const
{
  QPainterPath path;
  if (!quad)
    return path;
  QPointF points[4];
  transQuad(*quad, points);
  path.moveTo(points[0]);
  for (int i = 1; i < 4; ++i)
    path.lineTo(points[i]);
  path.closeSubpath();
  return path;
}

QPainterPath YSPageText::getWordQuadRegion(const YSWordQuad& word, int32_t start, int32_t end) const
{
  QPainterPath path;
  for (int32_t g = 0; g < word.nNumQuad; ++g) {
    const int32_t lo = std::max(start, word.pnQuadIndex[std::size_t(g)]);
    const int32_t hi = std::min(end, word.pnQuadIndex[std::size_t(g + 1)]);
    if (lo < hi) {
      const _t_DUFixedQuad q = YSRunQuad(word, lo, hi);
      path.addPath(getQuadRegion(&q));
    }
  }
  return path;
}

QPainterPath YSPageText::getTextRegion() const
{
  QPainterPath path;
  if (!pageQuad_)
    return path;
  for (const YSWordQuad& word : pageQuad_->wordQuads)
    path.addPath(getWordQuadRegion(word, 0, word.nNumChar + 1));
  return path;
}

void YSPageText::transQuad(const _t_DUFixedQuad& quad, QPointF points[4]) const
{
  forCorners(quad, [&](int i, const _t_DUFixedPoint& corner, int32_t page) {
    points[i] = layout()->pointToView(corner, page);
  });
}

void YSPageText::transQuad(const _t_DUFixedQuad& quad, _t_DVPoint points[4]) const
{
  forCorners(quad, [&](int i, const _t_DUFixedPoint& corner, int32_t page) {
    layout()->pointToDevice(corner, &points[i].h, &points[i].v, page);
  });
}

void YSPageText::forCorners(
    const _t_DUFixedQuad& quad,
    const std::function<void(int, const _t_DUFixedPoint&, int32_t)>& convert) const
{
  YSPageLayout* l = layout();
  if (!l)
    return;
  const auto page = int32_t(l->getLogicalPageNum());
  const _t_DUFixedPoint corners[4] = {quad.tl, quad.tr, quad.br, quad.bl};
  for (int i = 0; i < 4; ++i)
    convert(i, corners[i], page);
}

void YSPageText::withLogicalPage(int32_t page, const std::function<void()>& body) const
{
  YSPageLayout* l = layout();
  if (!l)
    return;
  const int64_t previous = l->setLogicalPageNum(page);
  body();
  l->setLogicalPageNum(previous);
}

int32_t YSPageText::engineWordCount(int32_t page) const
{
  if (page == getCurPage())
    return pageQuad_->wordCount();
  return GetPageWordQuad(wordFinder(), page)->wordCount();
}
