/*
 * Folds the words of a page into one string and looks a folded query up in it. A parallel table
 * keeps, for each unit of that string, the word and unit it came from, so a hit can be given back
 * as a range in the original words. Words must be added in reading order, and the query folded
 * with the page's case setting.
 */
#include "FindText.h"

#include <folvane/dd.h>

#include <QChar>
#include <QString>

#include <unordered_map>

namespace {

constexpr char16_t kSpace = u' ';

bool isHyphen(char16_t c)
{
  return c == u'-' || c == u'\u2010' || c == u'\u00AD';
}

// The folded form of one character; ASCII is folded inline, the rest is
// remembered per thread because Qt's normalisation allocates.
const std::u16string& foldedOf(char32_t c, bool matchCase)
{
  // One table per case setting. Map entries do not move when the table grows, so a returned
  // reference stays good while the thread lives.
  thread_local std::unordered_map<char32_t, std::u16string> cache[2];
  auto& table = cache[matchCase ? 1 : 0];
  const auto found = table.find(c);
  if (found != table.end())
    return found->second;
  QString s = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
  if (!matchCase)
    s = s.toCaseFolded();
  return table
      .emplace(c,
               std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())))
      .first->second;
}

// Calls out(c, width) for each character of units (width 1 or 2).
template <class Out> void eachChar(const char16_t* units, int32_t count, Out out)
{
  // out also gets the index of the character's first unit. A surrogate without its partner goes
  // out alone, with width 1.
  for (int32_t i = 0; i < count; ++i) {
    const char16_t u = units[i];
    if (QChar::isHighSurrogate(u) && i + 1 < count && QChar::isLowSurrogate(units[i + 1])) {
      out(QChar::surrogateToUcs4(u, units[i + 1]), i, 2);
      ++i;
    } else {
      out(char32_t(u), i, 1);
    }
  }
}

bool isMark(char16_t c)
{
  return !QChar::isSurrogate(c) && QChar::isMark(c);
}

bool isWordUnit(char16_t c)
{
  return QChar::isSurrogate(c) || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

} // namespace

std::u16string FindFoldQuery(const std::u16string& query, bool matchCase)
{
  std::u16string out;
  bool space = false;
  eachChar(query.data(), int32_t(query.size()), [&](char32_t c, int32_t, int32_t) {
    if (QChar::isSpace(c)) {
      // A space is only noted here and written before the next character, which trims both ends: "
      // Foo   bar " becomes "foo bar" when case is ignored.
      space = !out.empty();
      return;
    }
    if (space)
      out += kSpace;
    space = false;
    if (c < 0x80)
      out += char16_t(!matchCase && c >= 'A' && c <= 'Z' ? c + 32 : c);
    else
      out += foldedOf(c, matchCase);
  });
  return out;
}

void FindPageText::clear()
{
  words_ = 0;
  text_.clear();
  origin_.clear();
}

void FindPageText::appendFolded(char32_t c, int32_t word, int32_t unit)
{
  const Origin origin{word, int16_t(unit), int16_t(c > 0xFFFF ? 2 : 1)};
  if (c < 0x80) {
    text_ += char16_t(!matchCase_ && c >= 'A' && c <= 'Z' ? c + 32 : c);
    origin_.push_back(origin);
    return;
  }
  // The units of one character share its origin: the ligature U+FB01 at unit 2 gives "f" and "i",
  // both pointing to unit 2.
  for (char16_t u : foldedOf(c, matchCase_)) {
    text_ += u;
    origin_.push_back(origin);
  }
}

void FindPageText::appendSpace()
{
  text_ += kSpace;
  origin_.push_back({-1, 0, 0});
}

void FindPageText::addWord(const char16_t* units, int32_t count, const bool* leaveOut,
                           uint16_t attr)
{
  // Counted even when the word is empty, so word numbers in matches agree with the caller's.
  const int32_t word = words_++;
  if (count <= 0)
    return;
  // A hyphen that ends a line joins the word with the next line's.
  int32_t last = count;
  // "exam-" has count 5 and gives last = 4, so "exam" and the next line's "ple" meet as "example".
  // Left-out units after the hyphen are skipped first.
  if (attr & DD_WORD_LINE_END_HYPHEN) {
    int32_t i = count - 1;
    while (i >= 0 && leaveOut && leaveOut[i])
      --i;
    if (i >= 0 && isHyphen(units[i]))
      last = i;
  }
  eachChar(units, last, [&](char32_t c, int32_t at, int32_t) {
    if (!(leaveOut && leaveOut[at]))
      appendFolded(c, word, at);
  });
  const bool joined = (attr & DD_WORD_LINE_END_HYPHEN) && (attr & DD_WORD_LAST_OF_LINE);
  if (!joined && (attr & (DD_WORD_SPACE_AFTER | DD_WORD_LAST_OF_LINE)))
    appendSpace();
}

std::vector<FindMatch> FindPageText::find(const std::u16string& query,
                                          const FindOptions& options) const
{
  std::vector<FindMatch> matches;
  if (query.empty())
    return matches;
  const std::size_t size = text_.size();
  std::size_t from = 0;
  while (from < size) {
    const std::size_t at = text_.find(query, from);
    if (at == std::u16string::npos)
      break;
    const std::size_t end = at + query.size();
    const Origin& head = origin_[at];
    const Origin& tail = origin_[end - 1];
    // A hit must not cut a character from its accents: "e" does not match a decomposed "é", where
    // a mark follows. It must also start and end in a word, not in a joining space.
    bool whole = !isMark(text_[at]) && (end >= size || !isMark(text_[end])) && head.word >= 0 &&
                 tail.word >= 0;
    if (whole && options.wholeWords)
      whole = (at == 0 || !isWordUnit(text_[at - 1])) && (end >= size || !isWordUnit(text_[end]));
    if (!whole) {
      from = at + 1;
      continue;
    }
    matches.push_back({head.word, head.unit, tail.word, tail.unit + tail.width});
    from = end;
  }
  return matches;
}
