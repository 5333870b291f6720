// The text model's page quads, lines, regions and the document changes that
// drop its current page quad.
#include "PageView/YSPageText.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVPageViewText.h"
#include "Document/YSPageViewDoc.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "PageView/YSTextTrack.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

namespace {

// A text selection hides the caret of every text model's view.
void selectionSet(YSPageText& text, const YSDocChange& change)
{
  if (change.selectionType == DUAtomFromString("Text") && text.getPageView())
    DVPageViewShowCaret(text.getPageView()->handle(), 0);
}

} // namespace

YSPageText::YSPageText(YSPageView* view) : view_(view)
{
  // The callback captures this. The page and document handlers compare the change's document with
  // the model's own, while a text selection is acted on whatever its document.
  changes_ =
      YSDocChanges::observe(nullptr, [this](const YSDocChange& change) { observeChanges(change); });
}

YSPageText::~YSPageText()
{
  // Goes first, so that the observer is let go before the members its callback uses.
  changes_.reset();
  track_.reset();
  view_ = nullptr;
  pageQuad_.reset();
  tracking_.reset();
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

void YSPageText::observeChanges(const YSDocChange& change)
{
  constexpr uint64_t kPages = kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved |
                              kYSDocPagesReplaced | kYSDocPageBoxes | kYSDocPageContents;
  // A change takes one branch only, tested in this order. Annotation changes split on annotKey:
  // with 0 the page range decides whether the quad is dropped, otherwise the whole document counts
  // as changed.
  if (change.flags & kYSDocSelection)
    selectionSet(*this, change);
  else if ((change.flags & kPages) || ((change.flags & kYSDocAnnots) && change.annotKey == 0))
    pageChanged(change.doc, change.firstPage, change.lastPage);
  else if (change.flags & (kYSDocAnnots | kYSDocLayers))
    // An annotation that changed, or layers shown or hidden: any page.
    docChanged(change.doc);
}

void YSPageText::pageChanged(DDDoc doc, int32_t first, int32_t last)
{
  const int32_t page = getCurPage();
  // The range includes both ends: a change of pages 2 to 4 drops the quad of page 4 and keeps that
  // of page 5. Nothing is rebuilt here.
  if (pageQuad_ && doc && doc == pdDoc() && first <= page && page <= last)
    pageQuad_.reset();
}

void YSPageText::docChanged(DDDoc doc)
{
  // Without the null test, a change with no document would match a model that has none either.
  if (doc && doc == pdDoc())
    pageQuad_.reset();
}

void YSPageText::acquirePageQuad(int32_t page)
{
  // A negative page leaves the present quad in place, and the current page is not read again.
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
  // The position just after the last word belongs to the last line; on a page without lines this
  // gives -1.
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
  // The corners arrive as top left, top right, bottom right, bottom left, so the lines follow the
  // outline without crossing. Without a layout the points stay at the origin.
  transQuad(*quad, points);
  path.moveTo(points[0]);
  for (int i = 1; i < 4; ++i)
    path.lineTo(points[i]);
  path.closeSubpath();
  return path;
}

// Covers the characters from start up to but not including end, one quad per run. With run
// boundaries 0, 3 and 7, a range of 2 to 5 gives the pieces 2 to 3 and 3 to 5.
QPainterPath YSPageText::getWordQuadRegion(const YSWordQuad& word, int32_t start, int32_t end) const
{
  QPainterPath path;
  for (int32_t g = 0; g < word.nNumQuad; ++g) {
    const int32_t lo = std::max(start, word.pnQuadIndex[std::size_t(g)]);
    const int32_t hi = std::min(end, word.pnQuadIndex[std::size_t(g + 1)]);
    // Runs outside the range come out empty or reversed and add nothing.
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
  // The end passed lies beyond nNumChar; getWordQuadRegion cuts it back to the word's last run
  // boundary, so every run is taken whole.
  for (const YSWordQuad& word : pageQuad_->wordQuads)
    path.addPath(getWordQuadRegion(word, 0, word.nNumChar + 1));
  return path;
}

// Shared by both transQuad forms, which differ only in the target space. The quad is taken to lie
// on the layout's current logical page; without a layout convert is not called and the caller's
// points keep their values.
template <class Convert>
void YSPageText::forCorners(const _t_DUFixedQuad& quad, Convert&& convert) const
{
  YSPageLayout* l = layout();
  if (!l)
    return;
  const auto page = int32_t(l->getLogicalPageNum());
  const _t_DUFixedPoint corners[4] = {quad.tl, quad.tr, quad.br, quad.bl};
  for (int i = 0; i < 4; ++i)
    convert(i, corners[i], page);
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

// Another page's quad is built just for its count and not stored, so pageQuad_ stays on the
// current page.
int32_t YSPageText::engineWordCount(int32_t page) const
{
  if (page == getCurPage())
    return pageQuad_->wordCount();
  return GetPageWordQuad(wordFinder(), page)->wordCount();
}
