// The page view's text model over real engine words: word quads, lines and
// joins, hit tests, selections and drags, caret keys and the blinking caret.
#include "EngineViewHarness.h"
#include "PageViewFakes.h"

#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVSelectionServer.h"
#include "Document/YSDoc.h"
#include "Document/YSDocHosts.h"
#include "PageView/YSCaretView.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageText.h"
#include "PageView/YSPageView.h"
#include "PageView/YSTextRegion.h"
#include "PageView/YSWordQuad.h"
#include "common/FakeTimerSource.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Two columns with hyphenated line ends under a heading drawn last.
const char* const kTwoColumns = "BT /F1 12 Tf 72 700 Td (Alpha beta gam-) Tj ET\n"
                                "BT /F1 12 Tf 320 700 Td (Epsilon zeta et-) Tj ET\n"
                                "BT /F1 12 Tf 72 686 Td (ma delta) Tj ET\n"
                                "BT /F1 12 Tf 320 686 Td (a theta) Tj ET\n"
                                "BT /F1 18 Tf 72 740 Td (Two Columns) Tj ET";

// Rounds to the nearest 16.16 value instead of truncating, so fx(0.5) is 32768, fx(10) is 655360,
// and a value that came from dbl converts back unchanged.
DUFixed fx(double v)
{
  return DUFixed(std::lround(v * 65536.0));
}

double dbl(DUFixed f)
{
  return f / 65536.0;
}

// A character box of a horizontal line: left x, baseline y, width, height.
_t_DUFixedQuad box(double x, double y, double w, double h)
{
  // The corners go in as top left, top right, bottom left, bottom right. The top edge is y + h
  // because page y grows upward from the baseline.
  return {{fx(x), fx(y + h)}, {fx(x + w), fx(y + h)}, {fx(x), fx(y)}, {fx(x + w), fx(y)}};
}

// A word of n 10-point characters from x on baseline y.
YSRawWord rawWord(double x, double y, int n, bool lastOfLine = false)
{
  // The characters touch, so a word of n of them spans x to x + 10n. rawWord(100, 700, 3) ends at
  // 130, and a second word placed at 135 leaves a gap of 5 points, one font width.
  YSRawWord w;
  w.attr = lastOfLine ? DD_WORD_LAST_OF_LINE : 0;
  w.fontWidth = fx(5);
  w.fontHeight = fx(10);
  for (int i = 0; i < n; ++i)
    w.chars.emplace_back(box(x + 10 * i, y, 10, 10));
  return w;
}

// Start and end are word indexes; the offsets are twice the character index. An ofsEnd of 0 leaves
// the end word out, so {0, 3, 6, 0, 0} covers words 3 to 5 of page 0, while {0, 2, 4, 0, 8} runs
// through the fourth character of word 4.
struct Range {
  int32_t page, start, end, ofsStart, ofsEnd;
  bool operator==(const Range&) const = default;
};

// Flattens the chain, one link after the other, into values that tests can compare. The chain
// stays with the caller, and a null selection gives an empty list.
std::vector<Range> rangesOf(DDTextSelect sel)
{
  std::vector<Range> out;
  for (; sel; sel = DDTextSelectGetNext(sel)) {
    for (int32_t i = 0; i < DDTextSelectGetRangeCount(sel); ++i) {
      _t_DDTextRange r{};
      DDTextSelectGetRange(sel, i, &r);
      out.push_back({DDTextSelectGetPage(sel), r.start, r.end, r.ofsStart, r.ofsEnd});
    }
  }
  return out;
}

void destroyChain(DDTextSelect sel)
{
  while (sel) {
    // The next link has to be read before this one is destroyed, as it can't be asked for
    // afterwards.
    DDTextSelect next = DDTextSelectGetNext(sel);
    DDTextSelectDestroy(sel);
    sel = next;
  }
}

// Keeps the document's text selection chain (owned).
class TextSelectionHost : public DVSelectionDocHost {
public:
  // previous_ is declared after sel, so sel is already null when this host is installed and can be
  // asked for its selection.
  TextSelectionHost() : previous_(DVInstallSelectionDocHost(this)) {}
  ~TextSelectionHost() override
  {
    // The earlier host goes back in before the chain is destroyed, so nothing can fetch a dying
    // selection through this host.
    DVInstallSelectionDocHost(previous_);
    destroyChain(sel);
  }
  DUAtom selectionType(DVDoc) const override
  {
    // The type follows the chain: "Text" while one is held, the null atom otherwise.
    return sel ? DUAtomFromString("Text") : DU_ATOM_NULL;
  }
  void* selectionData(DVDoc) const override { return sel; }
  void* selection(DVDoc) const override { return sel; }
  DUBool setSelection(DVDoc, DUAtom, void* data, DUBool) override
  {
    // The host takes ownership of data and gives up the chain it held, so callers hand over a new
    // chain and don't destroy it themselves.
    destroyChain(sel);
    sel = static_cast<DDTextSelect>(data);
    return 1;
  }
  DUBool addToSelection(DVDoc, DUAtom, void*, DUBool) override { return 0; }
  DUBool removeFromSelection(DVDoc, DUAtom, void*, DUBool) override { return 0; }
  DUBool clearSelection(DVDoc, DUBool) override
  {
    destroyChain(sel);
    // Without this reset the destructor or the next setSelection would destroy the same chain a
    // second time.
    sel = nullptr;
    return 1;
  }
  DUBool deleteSelection(DVDoc) override { return 0; }
  void copySelection(DVDoc) override {}
  void enumSelection(DVDoc, void*, void*) override {}
  void doSelectionProperties(DVDoc) override {}
  void showSelection(DVDoc) override {}
  void enumPageRanges(DVDoc, void*, void*) override {}

  DDTextSelect sel = nullptr;

private:
  DVSelectionDocHost* previous_;
};

class PageText : public testing::Test {
protected:
  static void SetUpTestSuite() { StartEngine("page-text"); }

  // Also runs after a test that never calls open, in which case view_, doc_ and pdDoc_ are still
  // null.
  void TearDown() override { CloseEngineView(view_, std::move(doc_), pdDoc_); }

  // Opens pages (empty content: "Page N") in a continuous layout at 100 %.
  void open(const std::vector<std::string>& contents)
  {
    std::vector<PageSpec> pages(contents.size());
    for (size_t i = 0; i < contents.size(); ++i)
      pages[i].content = contents[i];
    pdDoc_ = openDoc(makePdf(NewTestFile("page-text", "pdf"), pages));
    ASSERT_NE(pdDoc_, nullptr);
    // The view gets plain pointers to the document and the preferences, so both have to exist
    // before it and last as long as it does.
    doc_ = std::make_unique<TextDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 800, 900);
  }

  YSPageLayout& layout() { return *view_->getPageLayout(); }
  YSPageText& text() { return *view_->getPageText(); }

  // Device point of a page point, with that page logical.
  _t_DVPoint device(int32_t page, double x, double y)
  {
    // The page stays logical after the call. A test that goes on to work with another page has to
    // set that one again.
    layout().setLogicalPageNum(page);
    _t_DVPoint p{};
    layout().pointToDevice({fx(x), fx(y)}, &p.h, &p.v, page);
    return p;
  }

  // The centre of a character quad of the current page quad.
  _t_DVPoint charCentre(int32_t page, int32_t word, int32_t chr)
  {
    // This makes the given page's quad the current one, replacing synthetic words set by useWords
    // or the quad of another page.
    text().acquirePageQuad(page);
    const _t_DUFixedQuad& q = text().getPageQuad()->wordQuads[size_t(word)].quadChar[size_t(chr)];
    return device(page, (dbl(q.tl.h) + dbl(q.br.h)) / 2, (dbl(q.tl.v) + dbl(q.br.v)) / 2);
  }

  // Replaces the current page quad of page 0 by synthetic words.
  void useWords(const std::vector<YSRawWord>& words, int16_t writingMode = 0)
  {
    // The quad is built for page 0, which is why page 0 is also made logical below. The writing
    // mode is set on the finished words, overriding whatever the build gave them.
    auto quad = YSBuildPageQuad(0, words);
    for (YSWordQuad& w : quad->wordQuads)
      w.writingMode = writingMode;
    layout().setLogicalPageNum(0);
    text().setPageQuad(std::move(quad));
  }

  // Declared before view_, which holds a pointer to it: members are destroyed in reverse order, so
  // the preferences outlive the view.
  FakePrefs prefs_;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<TextDoc> doc_;
  std::unique_ptr<YSPageView> view_;
};

TEST_F(PageText, TwoColumnWordsRunsLinesAndJoins)
{
  open({kTwoColumns});
  text().acquirePageQuad(0);
  const YSPageQuad& q = *text().getPageQuad();
  // Two Columns | Alpha beta gam- | ma delta | Epsilon zeta et- | a theta
  ASSERT_EQ(q.wordCount(), 12);
  // Each entry is the index of the last word of a line. The heading comes first although it is
  // drawn last, and the left column's two lines come before the right column's.
  EXPECT_EQ(q.lineBreaks, (std::vector<int32_t>{1, 4, 6, 9, 11}));
  // The hyphen counts as a character of its word: "gam-" has 4 and "et-" has 3.
  const std::vector<int> chars = {3, 7, 5, 4, 4, 2, 5, 7, 4, 3, 1, 5};
  const std::vector<bool> joined = {true,  false, true, true,  false, true,
                                    false, true,  true, false, true,  false};
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const YSWordQuad& w = q.wordQuads[size_t(i)];
    EXPECT_EQ(w.nNumChar, chars[size_t(i)]);
    EXPECT_EQ(w.nNumQuad, 1);
    // The quad list has one entry more than the characters, for the gap behind the word, so the
    // single run ends at nNumChar + 1.
    EXPECT_EQ(w.pnQuadIndex.back(), w.nNumChar + 1);
    EXPECT_EQ(w.bConnectNext, joined[size_t(i)]);
    // The extra entry reaches to the first character of the next word when the two are joined. At
    // a line end it has no width.
    const _t_DUFixedQuad& gap = w.quadChar[size_t(w.nNumChar)];
    if (w.bConnectNext)
      EXPECT_EQ(gap.tr.h, q.wordQuads[size_t(i + 1)].quadChar[0].tl.h);
    else
      EXPECT_EQ(gap.tr.h, gap.tl.h);
  }
  int32_t first = 0, last = 0;
  text().getLine(2, &first, &last);
  EXPECT_EQ(std::pair(first, last), std::pair(5, 6));
  // Index 12 is one past the last word, a place the caret can take, and it counts as part of the
  // last line.
  EXPECT_EQ(text().getLineIndex(12), 4);
  EXPECT_EQ(text().getLineIndex(8), 3);
}

// A word whose characters have no quads is dropped; its line break stays
// and names the last word kept before it, so no line reads past the list.
TEST_F(PageText, DroppedWordsKeepTheirLineBreaksInsideTheList)
{
  YSRawWord noQuads = rawWord(0, 0, 2, true);
  // The characters are kept but lose their boxes, while the word still carries its last-of-line
  // flag.
  noQuads.chars.assign(2, std::nullopt);
  YSRawWord trailing = noQuads;
  const auto quad = YSBuildPageQuad(3, {rawWord(100, 700, 3), rawWord(135, 700, 2, true), noQuads,
                                        rawWord(100, 680, 4), trailing});
  ASSERT_EQ(quad->wordCount(), 3);
  // Word 1 ends the first line. The dropped word then repeats 1 as its own line end, and the
  // trailing dropped word ends its line at word 2, the last one kept.
  EXPECT_EQ(quad->lineBreaks, (std::vector<int32_t>{1, 1, 2}));

  // Line lookups need just the page quad, so the model works here without a page view.
  YSPageText model(nullptr);
  model.setPageQuad(YSBuildPageQuad(3, {rawWord(100, 700, 3), rawWord(135, 700, 2, true), noQuads,
                                        rawWord(100, 680, 4), trailing}));
  for (int32_t line = 0; line < 3; ++line) {
    int32_t first = 0, last = 0;
    model.getLine(line, &first, &last);
    EXPECT_LT(last, 3);
  }
  EXPECT_EQ(model.getLineIndex(3), 2);
  EXPECT_EQ(model.getLineIndex(2), 2);
}

TEST_F(PageText, HitTestsNearWordsAndInGaps)
{
  open({kTwoColumns});
  text().acquirePageQuad(0);
  const YSPageQuad& q = *text().getPageQuad();
  const YSWordQuad& alpha = q.wordQuads[2];
  const YSWordQuad& theta = q.wordQuads[11];
  const _t_DUFixedQuad gap = alpha.quadChar[size_t(alpha.nNumChar)];
  const double gapLeft = dbl(gap.tl.h), gapRight = dbl(gap.tr.h);
  const double mid = (dbl(gap.tl.v) + dbl(gap.bl.v)) / 2;
  const double aTop = dbl(alpha.quadChar[0].tl.v);
  const double halfHeight = dbl(alpha.fontHeight) / 2;
  const _t_DUFixedQuad lastChar = theta.quadChar[size_t(theta.nNumChar - 1)];
  // Half a point inside the right edge of the last character, and so in its second half. The
  // expected character is 5, the place behind the five characters of "theta".
  const double pastMidline = dbl(lastChar.br.h) - 0.5;
  struct Case {
    const char* name;
    double x, y;
    bool exactHits, hits;
    int32_t word, chr;
  } cases[] = {
      {"inside the A of Alpha", dbl(alpha.quadChar[0].tl.h) + 2, mid, true, true, 2, 0},
      {"half a font height above", dbl(alpha.quadChar[0].tl.h) + 2, aTop + halfHeight - 1, false,
       true, 2, 0},
      {"first half of a joined gap", gapLeft + (gapRight - gapLeft) / 4, mid, true, true, 2, 5},
      {"second half of a joined gap", gapRight - (gapRight - gapLeft) / 4, mid, true, true, 3, 0},
      {"past the midline of an unjoined end", pastMidline,
       (dbl(lastChar.tl.v) + dbl(lastChar.bl.v)) / 2, true, true, 11, 5},
      {"far from any word", 300, 300, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const _t_DVPoint p = device(0, c.x, c.y);
    int32_t word = -1, chr = -1;
    // The last argument asks for inflated runs; with false, a point just above a word misses. The
    // call below uses the tolerant test, which accepts points up to about half a font height away.
    EXPECT_EQ(text().calcWordSelFromPoint(p.h, p.v, &word, &chr, false), c.exactHits);
    word = chr = -1;
    EXPECT_EQ(text().getWordSelFromPoint(p.h, p.v, &word, &chr), c.hits);
    // The far point starts from -1 and is expected to give 0, 0: a miss reports false but still
    // writes both results.
    EXPECT_EQ(std::pair(word, chr), std::pair(c.word, c.chr));
  }
}

// A run with a zero-length edge is not inflated along it: it does not
// cover the page and take the clicks meant for the words after it.
TEST_F(PageText, ZeroWidthRunDoesNotCoverThePage)
{
  open({""});
  YSRawWord thin;
  thin.fontWidth = fx(5);
  thin.fontHeight = fx(10);
  thin.chars.emplace_back(box(100, 700, 0, 10));
  useWords({thin, rawWord(300, 500, 3)});
  int32_t word = -1, chr = -1;
  // Well away from both words, so a hit here could come only from the thin run growing across the
  // page.
  const _t_DVPoint far = device(0, 400, 200);
  EXPECT_FALSE(text().calcWordSelFromPoint(far.h, far.v, &word, &chr, true));
  // The second character of word 1 spans 310 to 320. 312 lies before its middle at 315, which
  // gives character 1 and not 2.
  const _t_DVPoint onWord = device(0, 312, 505);
  EXPECT_TRUE(text().calcWordSelFromPoint(onWord.h, onWord.v, &word, &chr, true));
  EXPECT_EQ(std::pair(word, chr), std::pair(1, 1));
}

TEST_F(PageText, RectangleSelectionGivesRangesAndPlacesTheCaret)
{
  // Word 9 sits below words 3 to 5, words 6 to 8 to its left.
  open({"BT /F1 12 Tf 72 700 Td (a0 a1 a2 a3 a4 a5) Tj ET\n"
        "BT /F1 12 Tf 72 600 Td (b6 b7 b8) Tj ET\n"
        "BT /F1 12 Tf 140 600 Td (b9) Tj ET"});
  text().acquirePageQuad(0);
  const YSPageQuad& q = *text().getPageQuad();
  ASSERT_EQ(q.wordCount(), 10);
  const double left = dbl(q.wordQuads[3].quadChar[0].tl.h) + 1;
  const double right = dbl(q.wordQuads[5].quadChar[1].tr.h) - 1;
  // Makes sure the fixture fits the test: the rectangle starts to the right of "b8", so on the
  // lower line it can meet word 9 alone.
  ASSERT_GT(left, dbl(q.wordQuads[8].quadChar[1].tr.h));
  const _t_DVPoint tl = device(0, left, 705), br = device(0, right, 602);
  DDTextSelect sel = DVPageViewSelectTextInRect(view_->handle(), DVRect{tl.h, tl.v, br.h, br.v});
  // Words 6 to 8 lie between the two hits in reading order but outside the rectangle, so the
  // selection splits into two ranges instead of running from 3 to 10.
  EXPECT_EQ(rangesOf(sel), (std::vector<Range>{{0, 3, 6, 0, 0}, {0, 9, 10, 0, 0}}));
  int32_t page = -1, word = -1, chr = -1;
  DVPageViewGetCaretIndex(view_->handle(), &page, &word, &chr);
  // The caret goes behind the last selected word, 9. That is word 10, character 0, one past the
  // end of the list.
  EXPECT_EQ(std::tuple(page, word, chr), std::tuple(0, 10, 0));
  EXPECT_TRUE(DVPageViewHasTextInRect(view_->handle(), DVRect{tl.h, tl.v, br.h, br.v}));
  destroyChain(sel);

  // Exchanged ends give the same range; equal ends none.
  DDTextSelect forward = text().selectRangeInPage(0, 2, 1, 4, 2);
  DDTextSelect backward = text().selectRangeInPage(0, 4, 2, 2, 1);
  EXPECT_EQ(rangesOf(forward), rangesOf(backward));
  // Characters 1 and 2 appear as offsets 2 and 4.
  EXPECT_EQ(rangesOf(forward), (std::vector<Range>{{0, 2, 4, 2, 4}}));
  EXPECT_EQ(text().selectRangeInPage(0, 3, 1, 3, 1), nullptr);
  destroyChain(forward);
  destroyChain(backward);
}

TEST_F(PageText, BackwardDragAcrossPagesSelectsFromTheHitToTheAnchor)
{
  open({"", ""});
  // Anchor in "Page" of page 1 at its third character, released on the
  // "1" of page 0.
  const _t_DVPoint anchor = charCentre(1, 0, 2);
  layout().setLogicalPageNum(1);
  // Two units left of the centre puts the point in the first half of the character, so the anchor
  // falls before character 2 and shows up as offset 4.
  text().beginTrack(YSPageText::Drag::Across, anchor.h - 2, anchor.v);
  const _t_DVPoint hit = charCentre(0, 1, 0);
  layout().setLogicalPageNum(0);
  // Device points belong to the logical page, so page 0 has to be logical for this conversion.
  // Page 1, where the drag began, is restored before tracking goes on.
  const QPointF viewPoint = layout().devicePointToView(hit.h - 2, hit.v);
  layout().setLogicalPageNum(1);
  text().trackTo(viewPoint);
  DDTextSelect sel = text().endTrack(viewPoint);
  // The hit comes first in the document although the drag ended there: page 0 from "1" to its end,
  // then page 1 from its start to the anchor.
  EXPECT_EQ(rangesOf(sel), (std::vector<Range>{{0, 1, 2, 0, 0}, {1, 0, 0, 0, 4}}));
  EXPECT_EQ(text().trackingPageQuads(), nullptr);
  destroyChain(sel);
}

TEST_F(PageText, ADragBelowTheViewScrollsItAndSelectsIntoTheNextPage)
{
  open({"", "", ""});
  const _t_DVPoint anchor = charCentre(0, 0, 1);
  layout().setLogicalPageNum(0);
  QWidget* viewport = view_->viewport();
  const double top = view_->clientRect().top();
  // Dragged far below the view's bottom edge, then released there.
  const QPointF below(viewport->width() / 2.0, viewport->height() + 400.0);
  const QPointF global = viewport->mapToGlobal(below);
  // Both events are queued before tracking starts, because trackTextAcross returns only after it
  // has handled the release. The event queue takes ownership of them.
  QCoreApplication::postEvent(viewport,
                              new QMouseEvent(QEvent::MouseMove, below, global, Qt::NoButton,
                                              Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(viewport,
                              new QMouseEvent(QEvent::MouseButtonRelease, below, global,
                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  DDTextSelect sel = text().trackTextAcross(anchor.h, anchor.v);
  EXPECT_GT(view_->clientRect().top(), top) << "the view did not scroll";
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(DDTextSelectGetPage(sel), 0);
  EXPECT_NE(DDTextSelectGetNext(sel), nullptr) << "the selection stayed on the first page";
  destroyChain(sel);
}

TEST_F(PageText, TripleClickOnAWordInNoLineSelectsNothing)
{
  open({kTwoColumns});
  text().acquirePageQuad(0);
  const _t_DVPoint p = charCentre(0, 3, 1);
  DDTextSelect line = DVPageViewHitLineText(view_->handle(), p.h, p.v);
  // Word 3 lies in the line of words 2 to 4, and offset 8 is the end of the four characters of
  // "gam-".
  EXPECT_EQ(rangesOf(line), (std::vector<Range>{{0, 2, 4, 0, 8}}));
  destroyChain(line);
  // A fresh quad with the same words but no line ends, so the same point still hits word 3 yet no
  // line contains it.
  auto quad = GetPageWordQuad(doc_->wordFinder(), 0);
  quad->lineBreaks.clear();
  text().setPageQuad(std::move(quad));
  EXPECT_EQ(DVPageViewHitLineText(view_->handle(), p.h, p.v), nullptr);
}

// Content changes of the shown page drop the page quad; the text region
// cache is dropped by its page view or its document only.
TEST_F(PageText, ChangesDropThePageQuadAndTheTextRegion)
{
  open({kTwoColumns, ""});
  text().acquirePageQuad(1);
  DDPage page0 = DDDocAcquirePage(pdDoc_, 0);
  DDPageNotifyContentsDidChange(page0, 1);
  // Page 1 is current, so a change to page 0 must leave its quad alone. Once page 0 is current,
  // the same notice drops it.
  EXPECT_NE(text().getPageQuad(), nullptr);
  text().acquirePageQuad(0);
  DDPageNotifyContentsDidChange(page0, 1);
  EXPECT_EQ(text().getPageQuad(), nullptr);
  DDPageRelease(page0);

  const _t_DVPoint p = charCentre(0, 3, 1);
  EXPECT_TRUE(DVPageViewPointInPageText(view_->handle(), p.h, p.v));
  EXPECT_FALSE(DVPageViewPointInPageText(view_->handle(), p.h, p.v - 200));
  ClearTextRegionCacheWithPDDoc(nullptr);
  ClearTextRegionCacheWithPageView(nullptr);
  // Neither null call above matched the cached region. Clearing with the real document empties it,
  // which a page number of -1 shows.
  EXPECT_EQ(YSTextRegion::shared().pageView, view_->handle());
  ClearTextRegionCacheWithPDDoc(pdDoc_);
  EXPECT_EQ(YSTextRegion::shared().pageNum, -1);
}

// Two lines of two joined three-character words: 0 1 / 2 3.
std::vector<YSRawWord> twoLines()
{
  // The second word of each line carries the line end. Both lines start at the same x, so moving
  // up or down lands on the same character of the word above or below.
  return {rawWord(100, 700, 3), rawWord(135, 700, 3, true), rawWord(100, 680, 3),
          rawWord(135, 680, 3, true)};
}

TEST_F(PageText, CaretKeysFollowTheWritingDirection)
{
  open({"", ""});
  FakeInput input;
  doc_->caretShown = true;
  // In vertical writing the roles turn: Up and Down step through characters, Left goes to the next
  // line and Right to the previous one. End stops at character 3, behind the last character of the
  // line.
  struct Case {
    Qt::Key key;
    bool vertical;
    int32_t fromWord, fromChar, word, chr;
  } cases[] = {
      {Qt::Key_Left, false, 0, 1, 0, 0}, {Qt::Key_Right, false, 0, 1, 0, 2},
      {Qt::Key_Down, false, 0, 1, 2, 1}, {Qt::Key_Up, false, 2, 1, 0, 1},
      {Qt::Key_Home, false, 3, 2, 2, 0}, {Qt::Key_End, false, 2, 1, 3, 3},
      {Qt::Key_Left, true, 0, 1, 2, 1},  {Qt::Key_Right, true, 2, 1, 0, 1},
      {Qt::Key_Up, true, 0, 1, 0, 0},    {Qt::Key_Down, true, 0, 1, 0, 2},
      {Qt::Key_Home, true, 3, 2, 2, 0},  {Qt::Key_End, true, 2, 1, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("key %1 vertical %2").arg(c.key).arg(c.vertical).toStdString());
    // Each case gets new words, as the writing mode is stored in them, and its own starting caret.
    useWords(twoLines(), c.vertical ? 1 : 0);
    text().setCaretPos(0, c.fromWord, c.fromChar);
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    view_->keyDown(&press);
    int32_t page = -1, word = -1, chr = -1;
    text().getCaretPos(&page, &word, &chr);
    EXPECT_EQ(std::tuple(page, word, chr), std::tuple(0, c.word, c.chr));
  }
  // Without a shown caret the arrows scroll instead.
  doc_->caretShown = false;
  useWords(twoLines());
  text().setCaretPos(0, 0, 1);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  view_->keyDown(&right);
  EXPECT_EQ(text().caretChar, 1);
}

TEST_F(PageText, ShiftExtendsTheSelectionAndCollapsesAtTheAnchor)
{
  open({""});
  FakeInput input;
  // Lives inside the test body, so its chain is destroyed before TearDown closes the document.
  TextSelectionHost selection;
  input.modifiers = Qt::ShiftModifier;
  useWords(twoLines());
  text().setCaretPos(0, 0, 1);
  // The anchor before character 1 stays at offset 2 while the caret passes characters 2 and 3. The
  // third step moves on to word 1, character 0, so the end becomes word 1 with offset 0.
  const std::vector<std::vector<Range>> afterRight = {
      {{0, 0, 0, 2, 4}}, {{0, 0, 0, 2, 6}}, {{0, 0, 1, 2, 0}}};
  for (const auto& expected : afterRight) {
    text().nextChar();
    EXPECT_EQ(rangesOf(selection.sel), expected);
  }
  // The way back reaches the anchor on the third step, where nothing is selected. The fourth
  // passes it, and the anchor turns from the start of the range into its end.
  const std::vector<std::vector<Range>> afterLeft = {
      {{0, 0, 0, 2, 6}}, {{0, 0, 0, 2, 4}}, {}, {{0, 0, 0, 0, 2}}};
  for (const auto& expected : afterLeft) {
    text().prevChar();
    EXPECT_EQ(rangesOf(selection.sel), expected);
  }
  // Without Shift a move drops the selection.
  input.modifiers = Qt::NoModifier;
  text().nextChar();
  EXPECT_EQ(selection.sel, nullptr);
}

TEST_F(PageText, ShiftDownAcrossPagesKeepsUntouchedPages)
{
  open({"", "", ""});
  FakeInput input;
  TextSelectionHost selection;
  // "Page 1" from its second character, all of "Page 2" up to the caret.
  DDTextSelect first = text().selectRangeInPage(0, 0, 1, 2, 0);
  DDTextSelect second = text().selectRangeInPage(1, 0, 0, 0, 2);
  // The links follow page order. Once the chain is stored in the host, the host owns both of them,
  // so the test doesn't destroy them.
  DDTextSelectSetNext(first, second);
  selection.sel = first;
  text().setCaretPos(1, 0, 2);
  input.modifiers = Qt::ShiftModifier;
  text().nextLine();
  // Page 0 keeps its partial start, page 1 is extended from the old caret to its end, and page 2
  // is selected up to the same character the caret had, offset 4.
  EXPECT_EQ(rangesOf(selection.sel),
            (std::vector<Range>{{0, 0, 2, 2, 0}, {1, 0, 2, 0, 0}, {2, 0, 0, 0, 4}}));
  EXPECT_EQ(text().caretPage, 2);
}

// Clicks counted by the page view reach a procedure that selects the word
// on a double click and its line on a triple click.
class SelectingProcs : public RecordingProcs {
public:
  bool doClick(DVPageView view, int32_t x, int32_t y, int16_t, int16_t clickNo) override
  {
    // A first click selects nothing and returns false, leaving it unhandled.
    DDTextSelect sel = clickNo == 2   ? DVPageViewHitText(view, x, y)
                       : clickNo == 3 ? DVPageViewHitLineText(view, x, y)
                                      : nullptr;
    if (!sel)
      return false;
    // Recorded as plain ranges, since the selection itself is destroyed right after.
    selections.push_back(rangesOf(sel));
    destroyChain(sel);
    return true;
  }
  std::vector<std::vector<Range>> selections;
};

void sendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons,
               uint64_t time)
{
  QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
  // Set by hand, so that click counting depends on these times and not on how fast the test runs.
  event.setTimestamp(time);
  QApplication::sendEvent(target, &event);
}

TEST_F(PageText, DoubleThenTripleClickSelectWordThenLine)
{
  open({kTwoColumns});
  SelectingProcs procs;
  text().acquirePageQuad(0);
  const _t_DVPoint p = charCentre(0, 3, 1);
  // Mouse events use viewport coordinates, so the scrolled origin of the view is taken off.
  const QPointF at = layout().devicePointToView(p.h, p.v) - view_->clientRect().topLeft();
  QWidget* viewport = view_->viewport();
  sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, 1000);
  sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton, 1010);
  // Qt delivers the second press as a double click and the third as an ordinary press, so the page
  // view has to count up to three by itself.
  sendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton, 1100);
  sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton, 1110);
  sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, 1200);
  sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton, 1210);
  // The single click leaves no entry. The double click gives the four characters of word 3, the
  // triple click words 2 to 4.
  EXPECT_EQ(procs.selections,
            (std::vector<std::vector<Range>>{{{0, 3, 3, 0, 8}}, {{0, 2, 4, 0, 8}}}));
}

TEST_F(PageText, CaretBlinksOnTheInjectedClock)
{
  FakeTimerSource timers;
  open({kTwoColumns});
  text().setCaretPos(0, 3, 2);
  DVPageViewShowCaret(view_->handle(), 1);
  ASSERT_NE(view_->caretView(), nullptr);
  QApplication::processEvents();
  const QImage shown = view_->viewport()->grab().toImage();
  // One interval on the fake timers switches the caret off without waiting in real time, so the
  // two pictures should differ just where it was drawn.
  timers.advance(YSCaretView::kBlinkInterval);
  const QImage hidden = view_->viewport()->grab().toImage();
  ASSERT_EQ(shown.size(), hidden.size());
  _t_DUFixedPoint start{}, end{};
  text().getCaretPos(&start, &end);
  const QPointF a = layout().pointToView(start, 0) - view_->clientRect().topLeft();
  const QPointF b = layout().pointToView(end, 0) - view_->clientRect().topLeft();
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) == hidden.pixel(x, y))
        continue;
      ++differing;
      // The text is horizontal and the caret upright, so one x serves for both ends. A change
      // elsewhere in the view fails here.
      EXPECT_NEAR(x, a.x(), 2.0);
      EXPECT_GE(y, std::min(a.y(), b.y()) - 2);
      EXPECT_LE(y, std::max(a.y(), b.y()) + 2);
    }
  }
  // Two equal pictures would pass the loop without a single check, so at least one changed pixel
  // is required.
  EXPECT_GT(differing, 0);
  EXPECT_TRUE(view_->caretTimerActive());
  DVPageViewShowCaret(view_->handle(), 0);
  EXPECT_FALSE(view_->caretTimerActive());
  EXPECT_EQ(view_->caretView(), nullptr);
}

} // namespace

namespace {

// The document's caret is refused while a text selection exists; hiding
// always works.
TEST(DocCaret, ShownOnlyWithoutATextSelection)
{
  DVSelectionDocHost* previous = DVInstallSelectionDocHost(&YSDocHosts::shared());
  _t_DVDocSelectionServer server{};
  server.size = sizeof server;
  // The lambda captures nothing and so converts to the plain function pointer the server table
  // needs.
  server.GetType = [] { return DUAtomFromString("Text"); };
  DVDocRegisterSelectionServer(&server);
  {
    // The block ends the document's life while the shared hosts are still installed; the previous
    // host returns after it.
    YSDoc doc;
    int32_t data = 1;
    ASSERT_TRUE(DVDocSetSelection(doc.dvDoc(), DUAtomFromString("Text"), &data, 0));
    DVDocShowCaret(doc.dvDoc(), 1);
    EXPECT_FALSE(DVDocIsCaretShown(doc.dvDoc()));
    DVDocClearSelection(doc.dvDoc(), 0);
    // The caret is asked for again once the selection is gone, and this time the request is
    // granted.
    DVDocShowCaret(doc.dvDoc(), 1);
    EXPECT_TRUE(DVDocIsCaretShown(doc.dvDoc()));
    DVDocShowCaret(doc.dvDoc(), 0);
    EXPECT_FALSE(DVDocIsCaretShown(doc.dvDoc()));
  }
  DVInstallSelectionDocHost(previous);
}

} // namespace
