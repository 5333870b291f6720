/*
 * Builds page text in memory from short strings, with no engine page, and checks what a folded
 * query finds in it. Words cut from the string are added to the page with engine-style attributes,
 * so line joins, hyphens and left-out characters can be tried with plain literals. The same
 * matchCase value has to reach both the page and the query, which findIn sees to. The tests look
 * first at the number of matches, then at exact word and character positions.
 */
#include "FindText.h"

#include <folvane/dd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Page text from a line-broken string: words split at spaces and line
// ends, flagged as the engine flags them; U+00AD is left out.
FindPageText pageOf(const std::u16string& text, bool matchCase)
{
  FindPageText page(matchCase);
  std::u16string word;
  auto flush = [&](char16_t after) {
    if (word.empty())
      return;
    uint16_t attr = after == u'\n' ? DD_WORD_LAST_OF_LINE : DD_WORD_SPACE_AFTER;
    const char16_t last = word.back();
    if (after == u'\n' && (last == u'-' || last == u'\u00AD'))
      attr |= DD_WORD_LINE_END_HYPHEN | DD_WORD_HAS_HYPHEN;
    // A test word must fit in DD_WORD_MAX_UNITS units.
    bool leaveOut[DD_WORD_MAX_UNITS];
    for (std::size_t i = 0; i < word.size(); ++i)
      leaveOut[i] = word[i] == u'\u00AD';
    // The soft hyphen is still passed as part of the word, marked in leaveOut.
    page.addWord(word.data(), int32_t(word.size()), leaveOut, attr);
    word.clear();
  };
  for (char16_t c : text) {
    if (c == u' ' || c == u'\n')
      flush(c);
    else
      word += c;
  }
  // Adds the last word as the end of a line; does nothing if the text ended with a separator.
  flush(u'\n');
  return page;
}

std::vector<FindMatch> findIn(const std::u16string& text, const std::u16string& query,
                              FindOptions options = {})
{
  return pageOf(text, options.matchCase).find(FindFoldQuery(query, options.matchCase), options);
}

struct Case {
  const char* name;
  std::u16string text;
  std::u16string query;
  FindOptions options;
  std::size_t count;
};

TEST(FindText, CountsMatchesAsAReaderExpects)
{
  // The first option is match case, the second whole words.
  const FindOptions exact{true, false};
  const FindOptions whole{false, true};
  const std::vector<Case> cases = {
      {"case folded", u"The matrix is a Matrix. MATRIX!", u"matrix", {}, 3},
      {"match case", u"The matrix is a Matrix. MATRIX!", u"Matrix", exact, 1},
      {"whole words", u"matrix matrices submatrix (matrix)", u"matrix", whole, 2},
      {"parts of words", u"matrix matrices submatrix (matrix)", u"matrix", {}, 3},
      {"phrase over a line end", u"the inverse of the\nmatrix is", u"the matrix", {}, 1},
      {"white space in the query", u"the inverse of the\nmatrix is", u"  the \t matrix ", {}, 1},
      {"hyphen ending a line", u"a ma-\ntrix here", u"matrix", {}, 1},
      {"soft hyphen", u"a ma\u00ADtrix and ma\u00AD\ntrix", u"matrix", {}, 2},
      {"hyphen inside a line stays", u"well-known", u"wellknown", {}, 0},
      {"ligature in the text", u"\uFB01nd the o\uFB03ce", u"find the office", {}, 1},
      {"ligature in the query", u"find", u"\uFB01nd", {}, 1},
      {"Unicode case folding", u"\u00C9COLE \u00C9cole", u"\u00E9cole", {}, 2},
      {"accent matches as typed", u"\u00E9cole ecole", u"ecole", {}, 1},
      {"accent typed", u"\u00E9cole ecole", u"\u00E9cole", {}, 1},
      {"decomposed accent in the text", u"e\u0301cole", u"\u00E9cole", {}, 1},
      {"Greek case", u"\u03A3\u039F\u03A6\u0399\u0391", u"\u03C3\u03BF\u03C6\u03B9\u03B1", {}, 1},
      {"no overlap", u"aaaa", u"aa", {}, 2},
      {"empty query", u"matrix", u"   ", {}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findIn(c.text, c.query, c.options).size(), c.count) << c.name;
}

TEST(FindText, MatchesPointAtTheWordsAndCharactersFound)
{
  // Words: 0 "the", 1 "ma-", 2 "trix", 3 "of", 4 "\uFB01ne".
  const std::u16string text = u"the ma-\ntrix of \uFB01ne";
  // First word and character, then last word and the position after its last matched character:
  // "trix" is word 2 and ends at 4.
  EXPECT_EQ(findIn(text, u"matrix"), (std::vector<FindMatch>{{1, 0, 2, 4}}));
  EXPECT_EQ(findIn(text, u"trix of"), (std::vector<FindMatch>{{2, 0, 3, 2}}));
  // A ligature is one character of the word.
  EXPECT_EQ(findIn(text, u"fine"), (std::vector<FindMatch>{{4, 0, 4, 3}}));
  EXPECT_EQ(findIn(text, u"he"), (std::vector<FindMatch>{{0, 1, 0, 3}}));
}

TEST(FindText, SurrogatePairsKeepTheirWidth)
{
  // U+1D400 MATHEMATICAL BOLD CAPITAL A decomposes to "A".
  const std::u16string text = u"x\U0001D400y";
  // Positions count UTF-16 units: x takes 1, the pair 2 and y 1, so the three-letter query ends at
  // 4.
  EXPECT_EQ(findIn(text, u"xay"), (std::vector<FindMatch>{{0, 0, 0, 4}}));
}

} // namespace
