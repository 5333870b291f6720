// The text of one page as find sees it, and the matches of a query in it.
// Words come in the engine's reading order; the page text joins them with
// one space where a space or a line end falls between them, and without one
// across a hyphen that ends a line, so phrases and words broken over lines
// are found. Characters are compared after compatibility decomposition
// (ligatures become their letters) and, unless case matters, Unicode case
// folding; accents stay, so they match as typed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FindOptions {
  bool matchCase = false;
  bool wholeWords = false;
};

// A match from (startWord, startChar) up to, not including,
// (endWord, endChar); characters are UTF-16 units of the words' text.
struct FindMatch {
  int32_t startWord = 0;
  int32_t startChar = 0;
  int32_t endWord = 0;
  int32_t endChar = 0;
  bool operator==(const FindMatch&) const = default;
};

// The query as the page text is compared: decomposed, folded unless case
// matters, white space cut to single spaces and trimmed. Empty when there
// is nothing to look for.
std::u16string FindFoldQuery(const std::u16string& query, bool matchCase);

class FindPageText {
public:
  explicit FindPageText(bool matchCase = false) : matchCase_(matchCase) {}

  void clear();
  // One word: its UTF-16 units, one flag per unit telling the engine
  // leaves it out (null: none), and its DD_WORD_* attributes.
  void addWord(const char16_t* units, int32_t count, const bool* leaveOut, uint16_t attr);

  // Every match of a folded query, in reading order, not overlapping.
  std::vector<FindMatch> find(const std::u16string& foldedQuery, const FindOptions& options) const;

  const std::u16string& folded() const { return text_; }

private:
  void appendFolded(char32_t c, int32_t word, int32_t unit);
  void appendSpace();

  bool matchCase_;
  int32_t words_ = 0;
  std::u16string text_;
  // Per unit of text_: the word and unit it came from (word -1 for a
  // space between words), and the width of that source character in units.
  struct Origin {
    int32_t word;
    int16_t unit;
    int16_t width;
  };
  std::vector<Origin> origin_;
};
