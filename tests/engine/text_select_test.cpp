// Text selections: ranges kept as given, bounding rectangles from character
// quads, whole-word selections, page and chain.
#include "text_fixture.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tessarin::test::text;

namespace {

class TextSelect : public testing::Test {
protected:
  void SetUp() override
  {
    doc_ = openPdf(writeFile(textPdf({{"BT /F1 10 Tf 100 600 Td (abc defg hi) Tj ET"},
                                      {"BT /F1 10 Tf 100 600 Td (other) Tj ET"}}),
                             "select.pdf"));
    page_ = DDDocAcquirePage(doc_, 0);
    wf_ = DDDocCreateWordFinderUCS(doc_, 0, 0, nullptr);
    DDWord* words = nullptr;
    const int n =
        DDWordFinderAcquireVisibleWordList(wf_, 0, nullptr, &words, nullptr, nullptr, nullptr);
    // Copies the handles, not the words. The list is never released by the tests, so the finder
    // holds it until TearDown destroys it.
    words_.assign(words, words + n);
    ASSERT_EQ(words_.size(), 3u);
  }
  void TearDown() override
  {
    // The finder and the page both come from the document, so they go before it is closed.
    DDWordFinderDestroy(wf_);
    DDPageRelease(page_);
    DDDocClose(doc_);
  }

  // The union of the quads of units [from, to) of word w, as a rectangle.
  void unite(_t_DUFixedRect& r, int w, int from, int to, bool& empty)
  {
    for (int i = from; i < to; ++i) {
      _t_DUFixedQuad q;
      ASSERT_TRUE(DDWordGetCharQuad(words_[w], i, &q));
      for (const _t_DUFixedPoint& p : {q.tl, q.tr, q.bl, q.br}) {
        // The first corner seeds all four sides; otherwise the zeroed rectangle would pull the
        // union to the origin. The flag belongs to the caller, so several calls can add words to
        // one rectangle. User space grows upwards, hence top takes the maximum and bottom the
        // minimum.
        if (empty) {
          r = {p.h, p.v, p.h, p.v};
          empty = false;
        }
        r.left = std::min(r.left, p.h);
        r.right = std::max(r.right, p.h);
        r.top = std::max(r.top, p.v);
        r.bottom = std::min(r.bottom, p.v);
      }
    }
  }

  static void expectRect(const _t_DUFixedRect& a, const _t_DUFixedRect& b)
  {
    // One unit of 16.16 for the float-to-fixed rounding of each corner.
    EXPECT_NEAR(a.left, b.left, 1);
    EXPECT_NEAR(a.top, b.top, 1);
    EXPECT_NEAR(a.right, b.right, 1);
    EXPECT_NEAR(a.bottom, b.bottom, 1);
  }

  DDDoc doc_ = nullptr;
  DDPage page_ = nullptr;
  DDWordFinder wf_ = nullptr;
  std::vector<DDWord> words_;
};

} // namespace

TEST_F(TextSelect, RangesAreKeptAsGivenAndBoundTheirCharacters)
{
  // Counted in units of the word, with the end excluded, while the offsets of a range are bytes at
  // two per unit.
  struct Piece {
    int word, from, to;
  };
  struct Case {
    _t_DDTextRange range;
    std::vector<Piece> chars;
  };
  // A range lists start word, end word, start offset and end offset. In the first case offset 2 is
  // unit 1 of "abc" and offset 4 is unit 2 of "defg". In the last, offset 4 starts at "fg", and
  // the end offset of 0 does not shorten the run through "hi".
  const Case cases[] = {
      // "bc" + "de": byte offsets, the end excluded.
      {{0, 1, 2, 4}, {{0, 1, 3}, {1, 0, 2}}},
      // Inside one word.
      {{1, 1, 2, 6}, {{1, 1, 3}}},
      // An end word past the list runs to the end.
      {{1, 99, 4, 0}, {{1, 2, 4}, {2, 0, 2}}},
  };
  for (const Case& c : cases) {
    // Labels a failure with both word numbers: words 1 to 99 trace as 199.
    SCOPED_TRACE(c.range.start * 100 + c.range.end);
    DDTextSelect s = DDTextSelectCreateRanges(page_, &c.range, 1);
    ASSERT_EQ(DDTextSelectGetRangeCount(s), 1);
    _t_DDTextRange back{};
    DDTextSelectGetRange(s, 0, &back);
    // The end must come back as 99, not cut down to the last word, even though the rectangle stops
    // there.
    EXPECT_EQ(back.start, c.range.start);
    EXPECT_EQ(back.end, c.range.end);
    EXPECT_EQ(back.ofsStart, c.range.ofsStart);
    EXPECT_EQ(back.ofsEnd, c.range.ofsEnd);

    _t_DUFixedRect expected{};
    bool empty = true;
    for (const Piece& p : c.chars)
      unite(expected, p.word, p.from, p.to, empty);
    _t_DUFixedRect r{};
    DDTextSelectGetBoundingRect(s, &r);
    expectRect(r, expected);
    EXPECT_GT(r.top, r.bottom);
    DDTextSelectDestroy(s);
  }

  // Nothing selected: an empty rectangle.
  const _t_DDTextRange none{2, 2, 2, 2};
  DDTextSelect s = DDTextSelectCreateRanges(page_, &none, 1);
  // Filled with ones so that the zeros below must have been written by the call. The OR is zero
  // only if all four sides are.
  _t_DUFixedRect r{1, 1, 1, 1};
  DDTextSelectGetBoundingRect(s, &r);
  EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
  try {
    _t_DDTextRange out{};
    DDTextSelectGetRange(s, 1, &out);
    ADD_FAILURE() << "range 1 of 1 was answered";
  } catch (const folvane::EngineError& e) {
    EXPECT_EQ(e.code(), DU_ERR_BAD_PARAMETER);
  }
  DDTextSelectDestroy(s);
}

TEST_F(TextSelect, WholeWordsPageDocAndChain)
{
  // Takes two handles in a row from the array, "defg" and "hi". Though neighbours, they give one
  // range each and are not merged.
  DDTextSelect s = DDWordCreateTextSelect(page_, &words_[1], 2);
  ASSERT_EQ(DDTextSelectGetRangeCount(s), 2);
  _t_DDTextRange r0{}, r1{};
  DDTextSelectGetRange(s, 0, &r0);
  DDTextSelectGetRange(s, 1, &r1);
  EXPECT_EQ(r0.start, 1);
  EXPECT_EQ(r0.ofsStart, 0);
  EXPECT_EQ(r0.ofsEnd, 8); // "defg": 4 units
  EXPECT_EQ(r1.start, 2);
  _t_DUFixedRect expected{};
  bool empty = true;
  unite(expected, 1, 0, 4, empty);
  unite(expected, 2, 0, 2, empty);
  _t_DUFixedRect rect{};
  DDTextSelectGetBoundingRect(s, &rect);
  expectRect(rect, expected);

  EXPECT_EQ(DDTextSelectGetPage(s), 0);
  EXPECT_EQ(DDTextSelectGetDoc(s), doc_);
  DDPage other = DDDocAcquirePage(doc_, 1);
  // The second page has the single word "other", so end word 1 lies past its list and the range
  // covers that word to its end.
  const _t_DDTextRange all{0, 1, 0, 0};
  DDTextSelect next = DDTextSelectCreateRanges(other, &all, 1);
  EXPECT_EQ(DDTextSelectGetPage(next), 1);
  EXPECT_EQ(DDTextSelectGetNext(s), nullptr);
  DDTextSelectSetNext(s, next);
  EXPECT_EQ(DDTextSelectGetNext(s), next);

  // Words of page 0 do not make a selection of page 1.
  try {
    DDWordCreateTextSelect(other, &words_[0], 1);
    ADD_FAILURE() << "a word of another page was accepted";
  } catch (const folvane::EngineError& e) {
    EXPECT_EQ(e.code(), DU_ERR_BAD_PARAMETER);
  }
  // Linking does not hand over ownership: each selection is destroyed by its own call, before the
  // page is released. Destroying null must do nothing.
  DDTextSelectDestroy(next);
  DDTextSelectDestroy(s);
  DDTextSelectDestroy(nullptr);
  DDPageRelease(other);
}
