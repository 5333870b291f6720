// The text caret of a page view's text model: its position and line,
// validity and repair, and the key moves that extend the document's text
// selection when Shift is held.
#include "Common/AVRect.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSysInput.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageText.h"
#include "PageView/YSPageView.h"

#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

bool below(int32_t word, int32_t count)
{
  // A negative word counts as past the end.
  return uint32_t(word) < uint32_t(count);
}

bool controlHeld()
{
  return (DVSysGetModifiers() & kDVModifierControl) != 0;
}

struct TextPos {
  int32_t page, word, chr;
};

} // namespace

void YSPageText::setCaretPos(int32_t page, int32_t word, int32_t chr)
{
  caretPage = page;
  caretWord = word;
  caretChar = chr;
  updateCaretPos();
}

void YSPageText::getCaretPos(int32_t* page, int32_t* word, int32_t* chr) const
{
  if (page)
    *page = caretPage;
  if (word)
    *word = caretWord;
  if (chr)
    *chr = caretChar;
}

void YSPageText::getCaretPos(_t_DUFixedPoint* start, _t_DUFixedPoint* end)
{
  if (!start && !end)
    return;
  const bool valid = isCaretValid();
  if (start)
    *start = valid ? fpCaretStart : _t_DUFixedPoint{0, 0};
  if (end)
    *end = valid ? fpCaretEnd : _t_DUFixedPoint{0, 0};
}

// A page without words has no valid caret. On other pages character 0 is valid past the last word,
// as the end of the page, and within a word the character may equal the count, which is the place
// after its last character.
bool YSPageText::isCaretValid()
{
  YSPageLayout* l = layout();
  if (!l || caretPage < 0 || caretPage >= l->numPages())
    return false;
  acquirePageQuad(caretPage);
  const int32_t count = pageQuad_ ? pageQuad_->wordCount() : 0;
  if (count == 0)
    return false;
  if (!below(caretWord, count))
    return caretChar == 0;
  return caretChar >= 0 && caretChar <= pageQuad_->wordQuads[std::size_t(caretWord)].nNumChar;
}

// Works out the caret's two page points from its word and character. A shown caret is hidden first
// and shown again only once valid points are set.
void YSPageText::updateCaretPos()
{
  YSPageViewDoc* doc = view_ ? view_->getDoc() : nullptr;
  const bool shown = doc && doc->isCaretShown();
  if (shown)
    view_->showCaret(false);
  if (!isCaretValid()) {
    fpCaretStart = fpCaretEnd = {0, 0};
    return;
  }
  int32_t w = caretWord, c = caretChar;
  // The end of the page is drawn at the end of its last word: with 5 words, caretWord 5 becomes w
  // 4, with c at that word's character count.
  if (!below(w, pageQuad_->wordCount())) {
    w = pageQuad_->wordCount() - 1;
    c = pageQuad_->wordQuads[std::size_t(w)].nNumChar;
  }
  const _t_DUFixedQuad& q = pageQuad_->wordQuads[std::size_t(w)].quadChar[std::size_t(c)];
  fpCaretStart = q.tl;
  fpCaretEnd = q.bl;
  if (shown)
    view_->showCaret(true);
}

// Answers true only when the caret could stay as it was; a repair answers false, so runMove drops
// the key that met a broken caret. Unlike isCaretValid it accepts character 0 on a page without
// words, which lets the keys move off such a page.
bool YSPageText::checkCaretPos()
{
  YSPageLayout* l = layout();
  if (!l)
    return false;
  if (caretPage < 0 || caretPage >= l->numPages()) {
    setCaretPos(int32_t(std::max<int64_t>(l->firstVisiblePage, 0)), 0, 0);
    return false;
  }
  acquirePageQuad(caretPage);
  const int32_t count = pageQuad_ ? pageQuad_->wordCount() : 0;
  if (!below(caretWord, count)) {
    if (caretChar == 0)
      return true;
    setCaretPos(caretPage, count, 0);
    return false;
  }
  const int32_t n = pageQuad_->wordQuads[std::size_t(caretWord)].nNumChar;
  if (caretChar > n) {
    setCaretPos(caretPage, caretWord, n);
    return false;
  }
  return true;
}

bool YSPageText::isCaretVisible()
{
  YSPageLayout* l = layout();
  if (!l || caretPage < l->firstVisiblePage || caretPage > l->lastVisiblePage)
    return false;
  bool visible = false;
  withLogicalPage(caretPage, [&] {
    DVRect aperture{};
    l->getAperture(&aperture);
    for (const _t_DUFixedPoint& p : {fpCaretStart, fpCaretEnd}) {
      int32_t x = 0, y = 0;
      l->pointToDevice(p, &x, &y, caretPage);
      if (x >= aperture.left && x <= aperture.right && y >= aperture.top && y <= aperture.bottom)
        visible = true;
    }
  });
  return visible;
}

bool YSPageText::isCaretVertWriting()
{
  if (!checkCaretPos())
    return false;
  acquirePageQuad(caretPage);
  // At the end of the page the last word decides; on a page without words w becomes -1 and the
  // answer is false.
  const int32_t w = caretWord == pageQuad_->wordCount() ? caretWord - 1 : caretWord;
  if (w < 0 || w >= pageQuad_->wordCount())
    return false;
  return pageQuad_->wordQuads[std::size_t(w)].writingMode == 1;
}

// Tries the line's words in order, each at places 0 to nNumChar, and takes the first place that
// IsPointLeftOfQuad accepts. If none does, the answer is the end of the line's last word; a line
// out of range gives 0, 0. The point is a copy, so callers may pass the caret's own fields as
// outputs.
void YSPageText::getCaretPosInLine(_t_DUFixedPoint point, int32_t page, int32_t line, int32_t* word,
                                   int32_t* chr)
{
  *word = 0;
  *chr = 0;
  acquirePageQuad(page);
  if (!pageQuad_ || line < 0 || line >= pageQuad_->lineCount())
    return;
  int32_t first = 0, last = 0;
  getLine(line, &first, &last);
  for (int32_t w = first; w <= last; ++w) {
    const YSWordQuad& q = pageQuad_->wordQuads[std::size_t(w)];
    for (int32_t k = 0; k <= q.nNumChar; ++k) {
      if (IsPointLeftOfQuad(point, q.quadChar[std::size_t(k)])) {
        *word = w;
        *chr = k;
        return;
      }
    }
  }
  if (last >= 0) {
    *word = last;
    *chr = pageQuad_->wordQuads[std::size_t(last)].nNumChar;
  }
}

// Rebuilds the selection after the caret has moved from the given position to the one in the caret
// fields. Without Shift it is cleared; with Shift it runs from the fixed end, the anchor, to the
// new caret.
void YSPageText::updateTextSel(int32_t pagePrev, int32_t wordPrev, int32_t charPrev)
{
  const DVDoc doc = view_ ? view_->doc() : nullptr;
  if (!doc)
    return;
  if (!(DVSysGetModifiers() & kDVModifierShift)) {
    DVDocClearSelection(doc, 1);
    return;
  }
  const DUAtom textType = DUAtomFromString("Text");
  auto* old = DVDocGetSelectionType(doc) == textType
                  ? static_cast<DDTextSelect>(DVDocGetSelection(doc))
                  : nullptr;
  TextPos anchor{pagePrev, wordPrev, charPrev};
  if (old) {
    _t_DDTextRange first{}, last{};
    DDTextSelect tail = old;
    while (DDTextSelectGetNext(tail))
      tail = DDTextSelectGetNext(tail);
    DDTextSelectGetRange(old, 0, &first);
    DDTextSelectGetRange(tail, DDTextSelectGetRangeCount(tail) - 1, &last);
    const TextPos s{DDTextSelectGetPage(old), first.start, first.ofsStart / 2};
    const TextPos e{DDTextSelectGetPage(tail), last.end, last.ofsEnd / 2};
    // The old caret sat at one end, so the anchor is the other. With words 5 to 9 selected on one
    // page, a caret at 9 finds 5 < 9 and keeps the start; a caret at 5 finds nothing smaller and
    // keeps the end.
    anchor = (s.page < pagePrev || s.word < wordPrev || s.chr < charPrev) ? s : e;
  }
  const TextPos caret{caretPage, caretWord, caretChar};
  // Ordered by page only; on a single page selectRangeInPage gets anchor and caret in either
  // order.
  const TextPos start = anchor.page > caret.page ? caret : anchor;
  const TextPos end = anchor.page > caret.page ? anchor : caret;
  // Only the pages from the old caret to the new one need a new range. With the anchor on page 1
  // and a move from page 3 to 4, pages 3 and 4 are selected anew, while 1 and 2 are copied from
  // the old selection.
  const int32_t touchedLo = std::min(caretPage, pagePrev);
  const int32_t touchedHi = std::max(caretPage, pagePrev);
  DDTextSelect head = nullptr, tail = nullptr;
  for (int32_t i = start.page; i <= end.page; ++i) {
    DDTextSelect element = nullptr;
    if (i < touchedLo || i > touchedHi) {
      for (DDTextSelect el = old; el; el = DDTextSelectGetNext(el)) {
        if (DDTextSelectGetPage(el) == i) {
          element = PDTextSelectCopy(pdDoc(), el);
          break;
        }
      }
    } else {
      const TextPos from = i == start.page ? start : TextPos{i, 0, 0};
      const TextPos to = i == end.page ? end : TextPos{i, engineWordCount(i), 0};
      element = selectRangeInPage(i, from.word, from.chr, to.word, to.chr);
    }
    if (!element)
      continue;
    if (tail)
      DDTextSelectSetNext(tail, element);
    else
      head = element;
    tail = element;
  }
  // Back at the anchor nothing is selected: the old selection must not
  // stay, or the next move would take its far end as the anchor.
  if (head)
    DVDocSetSelection(doc, textType, head, 1);
  else
    DVDocClearSelection(doc, 1);
}

// The caret is a line, so the quad repeats each of its ends. As in resetCaret, call it inside
// withLogicalPage for caretPage, since it converts to device points.
DVRect YSPageText::caretBox() const
{
  const _t_DUFixedQuad quad{fpCaretEnd, fpCaretEnd, fpCaretStart, fpCaretStart};
  _t_DVPoint points[4];
  transQuad(quad, points);
  DVRect box = QuadToBox(points);
  AVRectInflate(&box, 10, 10);
  return box;
}

void YSPageText::makeCaretVisible()
{
  YSPageLayout* l = layout();
  if (!l)
    return;
  withLogicalPage(caretPage, [&] {
    const _t_DUFixedQuad quad{fpCaretEnd, fpCaretEnd, fpCaretStart, fpCaretStart};
    _t_DVPoint points[4];
    transQuad(quad, points);
    const DVRect box = QuadToBox(points);
    l->scrollToRect(&box, true, true, 20);
  });
}

// Moves a caret outside the visible part into it, line by line. From an earlier page it starts at
// the first visible page's first line and goes down, from a later page at the last visible page's
// last line and goes up.
void YSPageText::resetCaret()
{
  YSPageLayout* l = layout();
  if (!l)
    return;
  const auto first = int32_t(l->firstVisiblePage), last = int32_t(l->lastVisiblePage);
  bool down = true;
  int32_t w = 0, c = 0;
  if (caretPage < first) {
    caretPage = first;
    getCaretPosInLine(fpCaretStart, first, 0, &w, &c);
    setCaretPos(first, w, c);
  } else if (caretPage > last) {
    if (!isCaretValid())
      return;
    caretPage = last;
    acquirePageQuad(last);
    getCaretPosInLine(fpCaretStart, last, pageQuad_->lineCount() - 1, &w, &c);
    setCaretPos(last, w, c);
    down = false;
  } else {
    bool stop = false;
    withLogicalPage(caretPage, [&] {
      const DVRect box = caretBox();
      DVRect aperture{};
      l->getAperture(&aperture);
      acquirePageQuad(caretPage);
      const int32_t line = getLineIndex(caretWord);
      // Device y grows downwards: a box top past aperture.bottom is below the view and sends the
      // caret up, unless it is on the first line already. Otherwise a top at or below aperture.top
      // stops, and so does the last line.
      if (box.top > aperture.bottom && line > 0)
        down = false;
      else if (box.top >= aperture.top)
        stop = true;
      else if (uint32_t(line) >= uint32_t(pageQuad_->lineCount() - 1))
        stop = true;
    });
    if (stop)
      return;
  }
  if (!isCaretValid())
    return;
  withLogicalPage(caretPage, [&] {
    DVRect aperture{};
    l->getAperture(&aperture);
    for (;;) {
      const DVRect box = caretBox();
      acquirePageQuad(caretPage);
      const int32_t line = getLineIndex(caretWord);
      const int32_t lastLine = pageQuad_->lineCount() - 1;
      if (down ? (box.top >= aperture.top || uint32_t(line) >= uint32_t(lastLine))
               : (box.top <= aperture.bottom || line <= 0))
        break;
      getCaretPosInLine(fpCaretEnd, caretPage, down ? line + 1 : line - 1, &w, &c);
      setCaretPos(caretPage, w, c);
    }
  });
}

// Frame of the key moves: checks the caret, loads its page's quads, lets step change the caret
// fields, then updates selection and caret points. Until setCaretPos runs, fpCaretStart and
// fpCaretEnd still describe the old place, which the line moves use as reference. A step that
// changes the page has to acquire its quads before reading pageQuad_.
template <class Step> void YSPageText::runMove(Step&& step)
{
  if (!checkCaretPos())
    return;
  const TextPos p0{caretPage, caretWord, caretChar};
  acquirePageQuad(caretPage);
  const Moved moved = step();
  if (moved == Moved::No)
    return;
  updateTextSel(p0.page, p0.word, p0.chr);
  if (moved == Moved::ToPage && view_)
    DVPageViewGoTo(view_->handle(), caretPage);
  // A page without words leaves the caret invalid: nothing to show.
  if (moved == Moved::InPage || isCaretValid()) {
    setCaretPos(caretPage, caretWord, caretChar);
    makeCaretVisible();
  }
}

// A word of 3 characters has places 0 to 3, then comes place 0 of the next word, and after the
// last word the end of the page. Control skips the places inside the word.
void YSPageText::nextChar()
{
  runMove([this] {
    const int32_t count = pageQuad_->wordCount();
    if (!controlHeld() && below(caretWord, count) &&
        caretChar < pageQuad_->wordQuads[std::size_t(caretWord)].nNumChar) {
      ++caretChar;
      return Moved::InPage;
    }
    if (below(caretWord, count)) {
      ++caretWord;
      caretChar = 0;
      return Moved::InPage;
    }
    if (caretPage >= layout()->numPages() - 1)
      return Moved::No;
    ++caretPage;
    caretWord = caretChar = 0;
    return Moved::ToPage;
  });
}

void YSPageText::prevChar()
{
  runMove([this] {
    // From word 4, place 2, Control leads to word 3, place 0, not to the start of word 4.
    if (controlHeld() && caretWord > 0) {
      --caretWord;
      caretChar = 0;
      return Moved::InPage;
    }
    if (caretChar > 0 && (!controlHeld() || caretWord == 0)) {
      caretChar = controlHeld() ? 0 : caretChar - 1;
      return Moved::InPage;
    }
    if (!controlHeld() && caretWord > 0) {
      --caretWord;
      caretChar = pageQuad_->wordQuads[std::size_t(caretWord)].nNumChar;
      return Moved::InPage;
    }
    if (caretPage == 0)
      return Moved::No;
    --caretPage;
    acquirePageQuad(caretPage);
    caretWord = pageQuad_->wordCount();
    caretChar = 0;
    return Moved::ToPage;
  });
}

// Down uses the caret's bottom point, up its top point, as the x reference.
void YSPageText::nextLine()
{
  runMove([this] {
    const int32_t line = getLineIndex(caretWord);
    if (line >= 0 && line < pageQuad_->lineCount() - 1) {
      getCaretPosInLine(fpCaretEnd, caretPage, line + 1, &caretWord, &caretChar);
      return Moved::InPage;
    }
    if (caretPage >= layout()->numPages() - 1)
      return Moved::No;
    ++caretPage;
    getCaretPosInLine(fpCaretEnd, caretPage, 0, &caretWord, &caretChar);
    return Moved::ToPage;
  });
}

void YSPageText::prevLine()
{
  runMove([this] {
    const int32_t line = getLineIndex(caretWord);
    if (line >= 1) {
      getCaretPosInLine(fpCaretStart, caretPage, line - 1, &caretWord, &caretChar);
      return Moved::InPage;
    }
    if (caretPage == 0)
      return Moved::No;
    --caretPage;
    // pageQuad_ still holds the page just left, so it is replaced before lineCount() picks the
    // last line.
    acquirePageQuad(caretPage);
    getCaretPosInLine(fpCaretStart, caretPage, pageQuad_->lineCount() - 1, &caretWord, &caretChar);
    return Moved::ToPage;
  });
}

void YSPageText::lineHome()
{
  lineEdge(false);
}

void YSPageText::lineEnd()
{
  lineEdge(true);
}

// With Control the start or end of the document, else of the caret's line.
void YSPageText::lineEdge(bool end)
{
  runMove([this, end] {
    if (controlHeld()) {
      caretPage = end ? int32_t(layout()->numPages() - 1) : 0;
      acquirePageQuad(caretPage);
      caretWord = end ? pageQuad_->wordCount() : 0;
      caretChar = 0;
      // Answered even if the page stays the same, so the view goes to the page in any case.
      return Moved::ToPage;
    }
    const int32_t line = getLineIndex(caretWord);
    if (line < 0)
      return Moved::No;
    int32_t first = 0, last = 0;
    getLine(line, &first, &last);
    if (end && last < 0)
      return Moved::No;
    caretWord = end ? last : first;
    // The place after the last character keeps the caret on this line; place 0 of the following
    // word would belong to the next one.
    caretChar = end ? pageQuad_->wordQuads[std::size_t(last)].nNumChar : 0;
    return Moved::InPage;
  });
}
