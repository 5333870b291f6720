// Text hit tests, ranges, rectangle selection, regions, highlight and the
// three text drags of a page view's text model.
#include "Common/EngineFrame.h"
#include "Common/FixedRect.h"
#include "Common/QuadHitTest.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageViewText.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageText.h"
#include "PageView/YSPageView.h"
#include "PageView/YSSelectionView.h"
#include "PageView/YSTextRegion.h"
#include "PageView/YSTextTrack.h"
#include "PageView/YSTrackingLoop.h"
#include "UIUtil/YSColor.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QPainter>
#include <QPointer>

#include <vector>

namespace {

// The path is taken by value because the fill rule is changed. Winding fill keeps places where
// quads overlap inside; the odd-even rule would make holes of them.
bool containsPoint(QPainterPath path, QPointF point)
{
  path.setFillRule(Qt::WindingFill);
  return !path.isEmpty() && path.contains(point);
}

_t_DUFixedPoint scaled(_t_DUFixedPoint d, DUFixed length, DUFixed distance)
{
  // Scales the vector d, which is distance long, to the given length: (30, 40) with distance 50
  // and length 10 becomes (6, 8). The distance must not be zero, which inflateRun checks.
  const DUFixed ratio = DUFixedDiv(length, distance);
  return {DUFixedMul(d.h, ratio), DUFixedMul(d.v, ratio)};
}

// Half a font height above and below, half a font width on each open side.
// An edge of zero length gives no direction, so nothing is added along it.
void inflateRun(_t_DUFixedQuad& q, const YSWordQuad& word, bool openLeft, bool openRight)
{
  const DUFixed halfWidth = word.fontWidth / 2;
  const DUFixed halfHeight = word.fontHeight / 2;
  const DUFixed width = FixedPointDistance(q.tr, q.tl);
  const DUFixed height = FixedPointDistance(q.tr, q.br);
  _t_DUFixedPoint along{0, 0}, down{0, 0};
  if (width != 0)
    along = scaled({q.tr.h - q.tl.h, q.tr.v - q.tl.v}, halfWidth, width);
  if (height != 0)
    down = scaled({q.br.h - q.tr.h, q.br.v - q.tr.v}, halfHeight, height);
  // Only open sides grow; on a closed side the run meets its neighbour and growing would overlap
  // it. With a font of 8 by 12 an open side moves 4, and the top and bottom 6 each.
  const _t_DUFixedPoint left = openLeft ? along : _t_DUFixedPoint{0, 0};
  const _t_DUFixedPoint right = openRight ? along : _t_DUFixedPoint{0, 0};
  q.tl = {q.tl.h - down.h - left.h, q.tl.v - down.v - left.v};
  q.tr = {q.tr.h + right.h - down.h, q.tr.v + right.v - down.v};
  q.bl = {q.bl.h + down.h - left.h, q.bl.v + down.v - left.v};
  q.br = {q.br.h + down.h + right.h, q.br.v + down.v + right.v};
}

void trackTextDrawProc(void*, const _t_DVViewRectD* bounds, void* data)
{
  if (auto* text = static_cast<YSPageText*>(data); text && bounds)
    text->trackTextDraw(QRectF(bounds->x, bounds->y, bounds->width, bounds->height));
}

void trackTextAcrossDrawProc(void*, const _t_DVViewRectD* bounds, void* data)
{
  if (auto* text = static_cast<YSPageText*>(data); text && bounds)
    text->trackTextAcrossDraw(QRectF(bounds->x, bounds->y, bounds->width, bounds->height));
}

QColor highlightColor(const QWidget* view)
{
  return YSColor::textHighlightColor().resolve(view);
}

void fillRegion(const QPainterPath& path, const QColor& color)
{
  QPainter* painter = YSCurrentPainter();
  if (!painter || path.isEmpty())
    return;
  QPainterPath winding = path;
  winding.setFillRule(Qt::WindingFill);
  painter->fillPath(winding, color);
}

DDDoc docOfSel(DDTextSelect sel)
{
  DDDoc doc = nullptr;
  CallInEngineFrame([&] { doc = DDTextSelectGetDoc(sel); });
  return doc;
}

int32_t pageOfSel(DDTextSelect sel)
{
  int32_t page = -1;
  CallInEngineFrame([&] { page = DDTextSelectGetPage(sel); });
  return page;
}

std::vector<_t_DDTextRange> rangesOf(DDTextSelect sel)
{
  std::vector<_t_DDTextRange> ranges;
  if (!sel)
    return ranges;
  CallInEngineFrame([&] {
    const int32_t count = DDTextSelectGetRangeCount(sel);
    for (int32_t i = 0; i < count; ++i) {
      _t_DDTextRange r{};
      DDTextSelectGetRange(sel, i, &r);
      ranges.push_back(r);
    }
  });
  return ranges;
}

DDTextSelect createRanges(DDDoc doc, int32_t page, const std::vector<_t_DDTextRange>& ranges)
{
  DDTextSelect sel = nullptr;
  if (!doc || ranges.empty())
    return sel;
  CallInEngineFrame([&] {
    DDPage p = DDDocAcquirePage(doc, page);
    // The acquired page must be released on both paths; the raise is then passed on to
    // CallInEngineFrame.
    try {
      sel = DDTextSelectCreateRanges(p, ranges.data(), int32_t(ranges.size()));
    } catch (...) {
      DDPageRelease(p);
      throw;
    }
    DDPageRelease(p);
  });
  return sel;
}

} // namespace

DDTextSelect PDTextSelectCopy(DDDoc doc, DDTextSelect sel)
{
  // Copies just this element and not those linked after it; a null doc means the selection's own
  // document.
  if (!sel)
    return nullptr;
  return createRanges(doc ? doc : docOfSel(sel), pageOfSel(sel), rangesOf(sel));
}

// ---- hit tests ----

bool YSPageText::calcWordSelFromPoint(int32_t x, int32_t y, int32_t* word, int32_t* chr,
                                      bool inflate)
{
  *word = 0;
  *chr = 0;
  YSPageLayout* l = layout();
  if (!l || !pageQuad_ || pageQuad_->wordQuads.empty())
    return false;
  _t_DUFixedPoint point{0, 0};
  // Two spaces are used: the view point finds the run by its region, and the page point finds the
  // character within it.
  l->devicePointToPage(x, y, &point, int32_t(l->getLogicalPageNum()));
  const QPointF viewPoint = l->devicePointToView(x, y);
  const std::vector<YSWordQuad>& words = pageQuad_->wordQuads;
  for (int32_t i = 0; i < int32_t(words.size()); ++i) {
    const YSWordQuad& w = words[std::size_t(i)];
    for (int32_t g = 0; g < w.nNumQuad; ++g) {
      // Run g covers the characters from first up to but not including end. The last run can end
      // at nNumChar + 1, one entry past the characters.
      const int32_t first = w.pnQuadIndex[std::size_t(g)];
      const int32_t end = w.pnQuadIndex[std::size_t(g + 1)];
      _t_DUFixedQuad q = YSRunQuad(w, first, end);
      if (inflate) {
        // A side is open at the word's first or last run, unless the neighbouring word is
        // connected there. Inner runs and connected words keep their sides, so that their grown
        // areas do not compete for one point.
        const bool openLeft = first == 0 && (i == 0 || !words[std::size_t(i - 1)].bConnectNext);
        const bool openRight = end == w.nNumChar + 1 && !w.bConnectNext;
        inflateRun(q, w, openLeft, openRight);
      }
      if (!containsPoint(getQuadRegion(&q), viewPoint))
        continue;
      *word = i;
      // The first character the point lies left of gives the position, counted from the word's
      // start.
      for (int32_t k = first; k < end; ++k) {
        if (IsPointLeftOfQuad(point, w.quadChar[std::size_t(k)])) {
          *chr = k;
          return true;
        }
      }
      // The point is past the run's last entry. In a five-character word with runs 0 to 3 and 3 to
      // 6, a hit behind the first run gives 3 and behind the second gives 5, or character 0 of the
      // next word when the two are connected.
      if (g == w.nNumQuad - 1) {
        if (w.bConnectNext) {
          *word = i + 1;
          *chr = 0;
        } else {
          *chr = w.nNumChar;
        }
      } else {
        *chr = end;
      }
      return true;
    }
  }
  return false;
}

bool YSPageText::getWordSelFromPoint(int32_t x, int32_t y, int32_t* word, int32_t* chr)
{
  YSPageLayout* l = layout();
  if (!l)
    return false;
  acquirePageQuad(int32_t(l->getLogicalPageNum()));
  // Exact quads go first, so that the enlarged area of one word cannot take a point that lies on
  // another.
  return calcWordSelFromPoint(x, y, word, chr, false) ||
         calcWordSelFromPoint(x, y, word, chr, true);
}

DDTextSelect YSPageText::getTextSelectFromPoint(int32_t x, int32_t y)
{
  return selectWordsAt(x, y, false);
}

DDTextSelect YSPageText::getLineTextSelectFromPoint(int32_t x, int32_t y)
{
  return selectWordsAt(x, y, true);
}

DDTextSelect YSPageText::selectWordsAt(int32_t x, int32_t y, bool wholeLine)
{
  YSPageLayout* l = layout();
  if (!l)
    return nullptr;
  const auto page = int32_t(l->getLogicalPageNum());
  clearSelect();
  int32_t word = 0, chr = 0;
  if (!getWordSelFromPoint(x, y, &word, &chr))
    return nullptr;
  int32_t first = word, last = word;
  if (wholeLine) {
    const int32_t line = getLineIndex(word);
    if (line < 0)
      return nullptr;
    getLine(line, &first, &last);
  }
  if (last < 0 || first > last || last >= pageQuad_->wordCount())
    return nullptr;
  const int32_t n = pageQuad_->wordQuads[std::size_t(last)].nNumChar;
  setCaretPos(page, last, n);
  return selectRangeInPage(page, first, 0, last, n);
}

// ---- ranges and rectangles ----

DDTextSelect YSPageText::selectRangeInPage(int32_t page, int32_t startWord, int32_t startChar,
                                           int32_t endWord, int32_t endChar) const
{
  if (startWord == endWord && startChar == endChar)
    return nullptr;
  // A drag may run backwards, so the ends are sorted here and callers need not do it: word 5 to
  // word 2 becomes 2 to 5.
  if (endWord < startWord || (endWord == startWord && endChar < startChar)) {
    std::swap(startWord, endWord);
    std::swap(startChar, endChar);
  }
  // Range offsets count two per character, so characters 1 to 4 become 2 to 8; the readers in this
  // code halve them again.
  return createRanges(pdDoc(), page, {{startWord, endWord, 2 * startChar, 2 * endChar}});
}

void YSPageText::selectInRect(const QRectF& viewRect)
{
  YSPageLayout* l = layout();
  if (!l)
    return;
  const auto page = int32_t(l->getLogicalPageNum());
  _t_DUFixedRect rect{};
  l->viewRectToPage(viewRect, &rect, page);
  // The page's quad must be loaded before clearSelect, which works on pageQuad_.
  acquirePageQuad(page);
  clearSelect();
  if (!pageQuad_)
    return;
  std::vector<_t_DDTextRange> ranges;
  int32_t start = -1;
  // Joins neighbouring hit words into ranges whose end word is excluded by its offset 0. Hits on
  // words 2, 3, 4 and 7 of 8 words give 2 to 5 and 7 to 8, the latter added after the loop.
  for (int32_t i = 0; i < pageQuad_->wordCount(); ++i) {
    if (wordQuadInRect(&pageQuad_->wordQuads[std::size_t(i)], &rect)) {
      if (start < 0)
        start = i;
    } else if (start >= 0) {
      ranges.push_back({start, i, 0, 0});
      start = -1;
    }
  }
  if (start >= 0)
    ranges.push_back({start, pageQuad_->wordCount(), 0, 0});
  pageQuad_->setTextSel(createRanges(pdDoc(), page, ranges));
}

DDTextSelect YSPageText::selectTextInRect(const DVRect& rect)
{
  YSPageLayout* l = layout();
  selectInRect(l ? l->deviceRectToView(&rect) : QRectF());
  if (!pageQuad_ || !pageQuad_->textSel())
    return nullptr;
  const std::vector<_t_DDTextRange> ranges = rangesOf(pageQuad_->textSel());
  // The caret goes to the end of the last range; its offset is halved to a character index.
  if (!ranges.empty())
    setCaretPos(pageQuad_->pageNum, ranges.back().end, ranges.back().ofsEnd / 2);
  if (view_)
    DVDocShowCaret(view_->doc(), 1);
  return PDTextSelectCopy(pdDoc(), pageQuad_->textSel());
}

bool YSPageText::hasTextInRect(const DVRect& devRect)
{
  YSPageLayout* l = layout();
  if (!l)
    return false;
  const auto page = int32_t(l->getLogicalPageNum());
  _t_DUFixedRect rect{};
  l->deviceRectToPage(devRect, &rect, page);
  acquirePageQuad(page);
  if (!pageQuad_)
    return false;
  for (const YSWordQuad& word : pageQuad_->wordQuads) {
    if (wordQuadInRect(&word, &rect))
      return true;
  }
  return false;
}

bool YSPageText::wordQuadInRect(const YSWordQuad* word, const _t_DUFixedRect* rect) const
{
  if (!word || !rect)
    return false;
  _t_DUFixedQuad box{};
  FixedRect2Quad(&box, rect);
  for (int32_t g = 0; g < word->nNumQuad; ++g) {
    // Clamping to nNumChar leaves out the entry past the characters: in a five-character word a
    // run 3 to 6 is tested as 3 to 5, and a run holding only that entry is skipped.
    const int32_t first = std::max(word->pnQuadIndex[std::size_t(g)], 0);
    const int32_t end = std::min(word->pnQuadIndex[std::size_t(g + 1)], word->nNumChar);
    if (first >= end)
      continue;
    const _t_DUFixedQuad run = YSRunQuad(*word, first, end);
    // Either may lie wholly inside the other.
    if (IsQuadIntersected(&run, &box) || IsQuadIntersected(&box, &run))
      return true;
  }
  return false;
}

bool YSPageText::wordQuadInRect(const YSWordQuad* word, const QRectF& viewRect) const
{
  YSPageLayout* l = layout();
  if (!l)
    return false;
  _t_DUFixedRect rect{};
  // The rectangle is converted for the logical page, so the word must belong to that page.
  l->viewRectToPage(viewRect, &rect, int32_t(l->getLogicalPageNum()));
  return wordQuadInRect(word, &rect);
}

bool YSPageText::wordQuadInRect(const YSWordQuad* word, const DVRect& devRect) const
{
  YSPageLayout* l = layout();
  if (!l)
    return false;
  _t_DUFixedRect rect{};
  l->deviceRectToPage(devRect, &rect, int32_t(l->getLogicalPageNum()));
  return wordQuadInRect(word, &rect);
}

// ---- regions ----

bool YSPageText::pointInText(int32_t x, int32_t y)
{
  YSPageLayout* l = layout();
  if (!l)
    return false;
  // Hit tests go to the cached region of the logical page, so repeated calls on one page do not
  // rebuild the path.
  return containsPoint(YSTextRegion::shared().regionFor(*this), l->devicePointToView(x, y));
}

bool YSPageText::pointInText(int32_t x, int32_t y, DDTextSelect sel)
{
  YSPageLayout* l = layout();
  if (!l || !sel || docOfSel(sel) != pdDoc())
    return false;
  const auto page = int32_t(l->getLogicalPageNum());
  for (DDTextSelect el = sel; el; el = DDTextSelectGetNext(el)) {
    if (pageOfSel(el) != page)
      continue;
    // This replaces the page quad's current selection as a side effect. The whole chain may be
    // passed, as setSelect picks the logical page's element itself.
    setSelect(sel);
    return containsPoint(getTextSelRegion(), l->devicePointToView(x, y));
  }
  return false;
}

void YSPageText::clearSelect()
{
  if (pageQuad_)
    pageQuad_->setTextSel(nullptr);
}

void YSPageText::setSelect(DDTextSelect chain)
{
  YSPageLayout* l = layout();
  if (!l)
    return;
  const auto page = int32_t(l->getLogicalPageNum());
  acquirePageQuad(page);
  clearSelect();
  if (!pageQuad_)
    return;
  // Takes the first element on the logical page, so the right logical page must be set before the
  // call; the copy leaves the caller's chain untouched. With no match the page ends up without a
  // selection.
  for (DDTextSelect el = chain; el; el = DDTextSelectGetNext(el)) {
    if (pageOfSel(el) == page) {
      pageQuad_->setTextSel(PDTextSelectCopy(pdDoc(), el));
      return;
    }
  }
}

QPainterPath YSPageText::getTextSelRegion()
{
  return getPageQuadRegion(pageQuad_.get());
}

QPainterPath YSPageText::getPageQuadRegion(YSPageQuad* pageQuad)
{
  QPainterPath path;
  if (!pageQuad || !pageQuad->textSel())
    return path;
  const std::vector<_t_DDTextRange> ranges = rangesOf(pageQuad->textSel());
  withLogicalPage(pageQuad->pageNum, [&] {
    const int32_t count = pageQuad->wordCount();
    for (const _t_DDTextRange& r : ranges) {
      const int32_t end = std::min(r.end, count);
      // The end word is visited too, up to its offset. A range 2 to 5 with offsets 0 covers words
      // 2 to 4 whole and word 5 from 0 to 0; an end equal to the word count is cut off by j <
      // count.
      for (int32_t j = std::max(r.start, 0); j <= end && j < count; ++j) {
        const YSWordQuad& word = pageQuad->wordQuads[std::size_t(j)];
        const int32_t s = j == r.start ? r.ofsStart / 2 : 0;
        // For each word before the range's end word, nNumChar + 1 takes in the entry past the
        // characters.
        const int32_t e = j == r.end ? r.ofsEnd / 2 : word.nNumChar + 1;
        path.addPath(getWordQuadRegion(word, s, e));
      }
    }
  });
  return path;
}

void YSPageText::highlightText(DDTextSelect sel, const QColor& color)
{
  QPainter* painter = YSCurrentPainter();
  YSPageLayout* l = layout();
  if (!sel || !painter || !l || !view_)
    return;
  const QRectF drawn = painter->hasClipping() ? painter->clipBoundingRect() : view_->clientRect();
  int64_t first = -1, last = -1;
  l->getPagesAtRect(drawn, &first, &last);
  const int32_t page = pageOfSel(sel);
  if (page < first || page > last)
    return;
  const QColor fill = color.isValid() ? color : highlightColor(view_);
  // setSelect and the conversion to view coordinates depend on the logical page, so both run with
  // it switched to the selection's page.
  withLogicalPage(page, [&] {
    setSelect(sel);
    const QPainterPath region = getTextSelRegion();
    if (!region.isEmpty() && region.boundingRect().intersects(drawn)) {
      painter->save();
      fillRegion(region, fill);
      painter->restore();
    }
  });
}

void YSPageText::invalidateText(DDTextSelect sel)
{
  YSPageLayout* l = layout();
  if (!sel || !l || !view_ || !view_->selectionView())
    return;
  // Only the first element's page is invalidated; elements linked after it need calls of their
  // own.
  const int32_t page = pageOfSel(sel);
  if (page < l->firstVisiblePage || page > l->lastVisiblePage)
    return;
  withLogicalPage(page, [&] {
    setSelect(sel);
    const QRectF bounds = getTextSelRegion().boundingRect();
    // The bounds are in view coordinates, while the overlay starts at the client's corner: with
    // the client at 1000, a top of 1200 becomes 200. One more pixel is added on each side.
    if (!bounds.isEmpty())
      view_->selectionView()->update(
          bounds.translated(-view_->clientRect().topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1));
  });
}

// ---- drags ----

bool YSPageText::trackHit(QPointF viewPoint, int32_t page, int32_t* word, int32_t* chr)
{
  YSPageLayout* l = layout();
  // Leaves the logical page on the hit page, so trackTo sets it back to the drag's own page before
  // returning.
  l->setLogicalPageNum(page);
  int32_t x = 0, y = 0;
  l->viewPointToDevice(viewPoint, &x, &y);
  return getWordSelFromPoint(x, y, word, chr);
}

void YSPageText::beginTrack(Drag kind, int32_t x, int32_t y, DDTextSelect current)
{
  YSPageLayout* l = layout();
  if (!l || !view_)
    return;
  track_ = std::make_unique<YSTextTrack>();
  YSTextTrack& t = *track_;
  t.kind = kind;
  t.page = int32_t(l->getLogicalPageNum());
  switch (kind) {
  case Drag::Text: {
    clearSelect();
    acquirePageQuad(t.page);
    const std::vector<_t_DDTextRange> ranges = rangesOf(current);
    // Extending a selection anchors at its start; otherwise the anchor is the hit, and a miss
    // leaves word 0, character 0.
    if (!ranges.empty() && ranges.front().start >= 0) {
      t.anchorWord = ranges.front().start;
      t.anchorChar = ranges.front().ofsStart / 2;
    } else {
      getWordSelFromPoint(x, y, &t.anchorWord, &t.anchorChar);
    }
    t.lastWord = t.anchorWord;
    t.lastChar = t.anchorChar;
    view_->trackingBegin(&trackTextDrawProc, this);
    break;
  }
  case Drag::Rect:
    DVDocShowCaret(view_->doc(), 0);
    clearSelect();
    acquirePageQuad(t.page);
    // Kept in view coordinates, so the corner stays on its spot of the page while the view
    // scrolls.
    t.startView = l->devicePointToView(x, y);
    dragingRect = QRectF();
    view_->trackingBegin(&trackTextDrawProc, this);
    break;
  case Drag::Across: {
    DVDocShowCaret(view_->doc(), 0);
    view_->trackingBegin(&trackTextAcrossDrawProc, this);
    tracking_ = std::make_unique<std::vector<std::unique_ptr<YSPageQuad>>>();
    t.anchorPage = t.page;
    acquirePageQuad(t.page);
    // A miss writes 0 into both, so -1 has to be set to mark an anchor without a word; startPoint
    // then stands in for it.
    if (!getWordSelFromPoint(x, y, &t.anchorWord, &t.anchorChar))
      t.anchorWord = t.anchorChar = -1;
    l->devicePointToPage(x, y, &t.startPoint, t.page);
    tracking_->push_back(GetPageWordQuad(wordFinder(), t.anchorPage));
    t.lastPage = t.anchorPage;
    t.lastWord = t.anchorWord;
    t.lastChar = t.anchorChar;
    break;
  }
  }
}

void YSPageText::trackTo(QPointF viewPoint)
{
  YSPageLayout* l = layout();
  if (!track_ || !l || !view_)
    return;
  YSTextTrack& t = *track_;
  if (t.kind == Drag::Text) {
    int32_t word = 0, chr = 0;
    // A miss keeps the last hit, so the selection does not collapse when the mouse passes between
    // words.
    if (trackHit(viewPoint, t.page, &word, &chr)) {
      t.lastWord = word;
      t.lastChar = chr;
    }
    setCaretPos(t.page, t.lastWord, t.lastChar);
    if (pageQuad_)
      pageQuad_->setTextSel(
          selectRangeInPage(t.page, t.anchorWord, t.anchorChar, t.lastWord, t.lastChar));
    view_->trackingDraw(nullptr);
    l->setLogicalPageNum(t.page);
    return;
  }
  if (t.kind == Drag::Rect) {
    dragingRect = QRectF(
        std::min(t.startView.x(), viewPoint.x()), std::min(t.startView.y(), viewPoint.y()),
        std::abs(viewPoint.x() - t.startView.x()), std::abs(viewPoint.y() - t.startView.y()));
    selectInRect(dragingRect);
    view_->trackingDraw(nullptr);
    l->setLogicalPageNum(t.page);
    return;
  }
  const auto h = int32_t(l->getPageAtPoint(viewPoint));
  // Between pages the selection stays as the last event left it.
  if (h < 0)
    return;
  int32_t endWord = -1, endChar = -1;
  if (trackHit(viewPoint, h, &endWord, &endChar)) {
    t.lastPage = h;
    t.lastWord = endWord;
    t.lastChar = endChar;
  } else if (t.lastPage == h) {
    endWord = t.lastWord;
    endChar = t.lastChar;
  } else {
    // trackHit has put 0 in both after the miss, which would read as the first word.
    endWord = endChar = -1;
  }
  // Keep exactly the pages between the anchor and the hit page.
  std::vector<std::unique_ptr<YSPageQuad>>& list = *tracking_;
  // The list stays in page order and keeps the anchor page, so front() below has an element. With
  // the anchor on 3, going from 5 to 1 removes 4 and 5 and inserts 2, then 1, in front.
  const int32_t lo = std::min(t.anchorPage, h), hi = std::max(t.anchorPage, h);
  std::erase_if(list, [&](const auto& q) { return q->pageNum < lo || q->pageNum > hi; });
  for (int32_t p = list.empty() ? lo : list.back()->pageNum + 1; p <= hi; ++p)
    list.push_back(GetPageWordQuad(wordFinder(), p));
  for (int32_t p = list.front()->pageNum - 1; p >= lo; --p)
    list.insert(list.begin(), GetPageWordQuad(wordFinder(), p));
  _t_DUFixedPoint current{0, 0};
  l->viewPointToPage(viewPoint, &current, h);
  const bool backward = t.anchorPage > h;
  for (const std::unique_ptr<YSPageQuad>& q : list) {
    const int32_t n = q->wordCount();
    // Forward from word 4 of page 1 to word 2 of page 3 selects 4 to n, 0 to n and 0 to 2.
    // Backward the defaults swap, so middle pages run from n to 0, and selectRangeInPage sorts the
    // ends.
    int32_t sw = backward ? n : 0, ew = backward ? 0 : n;
    int32_t sc = 0, ec = 0;
    if (q->pageNum == t.anchorPage && t.anchorWord >= 0) {
      sw = t.anchorWord;
      sc = t.anchorChar;
    } else if (q->pageNum == t.anchorPage) {
      // An anchor without a word counts as the page's start; dragging back to an earlier page
      // therefore selects nothing on the anchor page.
      sw = 0;
    }
    if (q->pageNum == h) {
      if (endWord >= 0) {
        ew = endWord;
        ec = endChar;
      } else if (h == t.anchorPage) {
        // Page v grows upwards, so a smaller v is lower on the page. Below or to the right of the
        // start the range reaches the page's end, otherwise its beginning.
        const bool afterStart = current.v < t.startPoint.v || current.h > t.startPoint.h;
        ew = afterStart ? n : 0;
      } else {
        ew = n;
      }
      setCaretPos(h, ew, ec);
    }
    q->setTextSel(selectRangeInPage(q->pageNum, sw, sc, ew, ec));
  }
  l->setLogicalPageNum(t.page);
  view_->trackingDraw(nullptr);
}

DDTextSelect YSPageText::endTrack(QPointF viewPoint)
{
  if (!track_)
    return nullptr;
  const Drag kind = track_->kind;
  // Across drags take the release point into account; the other kinds return what the last move
  // selected.
  if (kind == Drag::Across)
    trackTo(viewPoint);
  if (view_)
    view_->trackingEnd();
  DDTextSelect result = nullptr;
  if (kind == Drag::Across) {
    DDTextSelect tail = nullptr;
    // Pages without a selection are left out, and the copies are linked in page order; the caller
    // gets the head.
    for (const std::unique_ptr<YSPageQuad>& q : *tracking_) {
      DDTextSelect copy = PDTextSelectCopy(pdDoc(), q->textSel());
      if (!copy)
        continue;
      if (tail)
        DDTextSelectSetNext(tail, copy);
      else
        result = copy;
      tail = copy;
    }
    tracking_.reset();
  } else if (pageQuad_) {
    result = PDTextSelectCopy(pdDoc(), pageQuad_->textSel());
  }
  // Rect and Across drags hid the caret in beginTrack.
  if (view_ && kind != Drag::Text)
    DVDocShowCaret(view_->doc(), 1);
  track_.reset();
  return result;
}

namespace {

// Feeds the page view's left-button drag to the text model until the
// button goes up; keys beep meanwhile, and a drag beyond the view's edge
// scrolls it.
DDTextSelect runTrackLoop(YSPageView* view, YSPageText* text)
{
  // Events are handled while loop.exec runs, so the view can be destroyed meanwhile; each tracked
  // event checks the guard first.
  QPointer<YSPageView> guard(view);
  const int64_t page = view->getPageLayout() ? view->getPageLayout()->getLogicalPageNum() : 0;
  // Stays null when the loop ends without a button-up.
  DDTextSelect result = nullptr;
  YSTrackingLoop loop(view->viewport());
  QObject::connect(&loop, &YSTrackingLoop::tracked, [&](YSTrackingLoop::Kind kind, QPointF point) {
    if (!guard)
      return;
    // The view may have scrolled since the last event.
    const QPointF viewPoint = point + guard->clientRect().topLeft();
    if (kind == YSTrackingLoop::kDragged)
      text->trackTo(viewPoint);
    else if (kind == YSTrackingLoop::kButtonUp)
      result = text->endTrack(viewPoint);
    else if (kind == YSTrackingLoop::kKeyDown)
      QApplication::beep();
    // Once the button is up the drag is over: a release past the edge
    // scrolls nothing.
    if (kind == YSTrackingLoop::kButtonUp)
      return;
    guard->autoscroll(point);
    // Scrolling may have moved the logical page.
    if (YSPageLayout* layout = guard->getPageLayout())
      layout->setLogicalPageNum(page);
  });
  loop.exec();
  return result;
}

} // namespace

DDTextSelect YSPageText::trackText(int32_t x, int32_t y, DDTextSelect current)
{
  beginTrack(Drag::Text, x, y, current);
  return isTracking() ? runTrackLoop(view_, this) : nullptr;
}

DDTextSelect YSPageText::trackTextInRect(int32_t x, int32_t y)
{
  beginTrack(Drag::Rect, x, y);
  return isTracking() ? runTrackLoop(view_, this) : nullptr;
}

DDTextSelect YSPageText::trackTextAcross(int32_t x, int32_t y)
{
  beginTrack(Drag::Across, x, y);
  return isTracking() ? runTrackLoop(view_, this) : nullptr;
}

void YSPageText::trackTextDraw(const QRectF& dirty)
{
  const QPainterPath region = getTextSelRegion();
  if (!region.isEmpty() && region.boundingRect().intersects(dirty))
    fillRegion(region, highlightColor(view_));
}

void YSPageText::trackTextAcrossDraw(const QRectF& dirty)
{
  YSPageLayout* l = layout();
  if (!tracking_ || !l)
    return;
  // One joined path is filled once, so a translucent colour is not laid twice where regions
  // overlap.
  QPainterPath all;
  for (const std::unique_ptr<YSPageQuad>& q : *tracking_) {
    if (q->pageNum < l->firstVisiblePage || q->pageNum > l->lastVisiblePage)
      continue;
    const QPainterPath region = getPageQuadRegion(q.get());
    if (!region.isEmpty() && region.boundingRect().intersects(dirty))
      all.addPath(region);
  }
  fillRegion(all, highlightColor(view_));
}
