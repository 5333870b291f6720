/*
 * Turns the lines of a page into a flat word list. buildWordList takes the lines in reading order
 * and feeds them to one Builder, which appends units, quads and words to the shared list as it
 * goes. Spaces, the unit limit and the end of a line each close the open word, so no word spans
 * two lines. Words refer to units and quads by index, while the handles are pointers into the word
 * array and are therefore taken last.
 */
#include "text/WordBuilder.h"

#include "text/ReadingOrder.h"

#include <folvane/dd.h>

#include <algorithm>
#include <cmath>

namespace folvane::text {
namespace {

// The no-break space 0xA0 is not listed and so stays inside a word. The range stops at 0x200A
// because 0x200B is an ignorable character, not a separator.
bool isSpace(int c)
{
  return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x3000 ||
         (c >= 0x2000 && c <= 0x200A);
}

// The soft hyphen 0xAD is both a hyphen and ignorable, so a word holding one gets both attributes
// in close.
bool isHyphen(char16_t u)
{
  return u == 0x2D || u == 0x2010 || u == 0xAD;
}

// Soft hyphens and zero-width characters: kept in the word, marked to leave out.
bool isIgnorable(char16_t u)
{
  return u == 0xAD || (u >= 0x200B && u <= 0x200D) || u == 0x2060 || u == 0xFEFF;
}

// Surrogates and values out of range become 0xFFFD. Above 0xFFFF a pair is written: 0x1F600 less
// 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
int toUtf16(int c, char16_t out[2])
{
  if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    c = 0xFFFD;
  if (c < 0x10000) {
    out[0] = static_cast<char16_t>(c);
    return 1;
  }
  c -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  return 2;
}

bool zeroWidth(const TextChar& ch)
{
  return ch.ul.x == ch.ur.x && ch.ul.y == ch.ur.y;
}

bool near(Point a, Point b)
{
  return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// An expanded ligature (ff, fi, fl, ffi, ffl, long s t, st) gives its first
// letter the whole glyph and the others none, placed at its end.
bool continuesLigature(const TextChar& head, const TextChar& prev, const TextChar& ch)
{
  const bool headLetter = head.c == 'f' || head.c == 's' || head.c == 0x17F;
  const bool tail = ch.c == 'f' || ch.c == 'i' || ch.c == 'l' || ch.c == 't';
  // A second letter sits at the head's right edge; a third may instead be matched by sharing the
  // position of the letter before it.
  return headLetter && tail && !zeroWidth(head) && zeroWidth(ch) &&
         (near(ch.ul, head.ur) || near(ch.ul, prev.ul));
}

Point lerp(Point a, Point b, float t)
{
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Shares each expanded ligature's glyph evenly among its letters, in out
// (a copy of chars), or returns chars itself when the line has none.
const std::vector<TextChar>& shareLigatures(const std::vector<TextChar>& chars,
                                            std::vector<TextChar>& out)
{
  // Comparing neighbours is enough here, since a ligature's second letter directly follows its
  // head. A line without any is returned uncopied.
  bool any = false;
  for (size_t i = 1; i < chars.size() && !any; ++i)
    any = continuesLigature(chars[i - 1], chars[i - 1], chars[i]);
  if (!any)
    return chars;
  out = chars;
  size_t i = 0;
  while (i < out.size()) {
    size_t n = 1;
    // Three letters is the longest case, as in ffi. A glyph running from 0 to 12 then gives its
    // letters 0 to 4, 4 to 8 and 8 to 12.
    while (i + n < out.size() && n < 3 && continuesLigature(out[i], out[i + n - 1], out[i + n]))
      ++n;
    if (n > 1) {
      // A copy, because the first round of the loop overwrites out[i] while later rounds still
      // need the full glyph.
      const TextChar whole = out[i];
      for (size_t k = 0; k < n; ++k) {
        const float t0 = static_cast<float>(k) / static_cast<float>(n);
        const float t1 = static_cast<float>(k + 1) / static_cast<float>(n);
        TextChar& ch = out[i + k];
        ch.ul = lerp(whole.ul, whole.ur, t0);
        ch.ur = lerp(whole.ul, whole.ur, t1);
        ch.ll = lerp(whole.ll, whole.lr, t0);
        ch.lr = lerp(whole.ll, whole.lr, t1);
      }
    }
    i += n;
  }
  return out;
}

// Between calls to addLine no word is open. While one is, first_ and length_ mark its units at the
// tail of list_.units, so nothing else may append there.
class Builder {
public:
  Builder(const PageText& text, WordList& list, bool positions)
      : text_(text), list_(list), positions_(positions)
  {}

  void addLine(const TextLine& line)
  {
    line_ = &line;
    // Lets a line of nothing but spaces leave the last word of the line before it unmarked.
    const size_t firstWord = list_.words.size();
    // chars may refer to shared_, which the next line overwrites. The pointers in members_ stay
    // good because every word is closed before addLine returns.
    const std::vector<TextChar>& chars = shareLigatures(line.chars, shared_);
    for (const TextChar& ch : chars) {
      if (isSpace(ch.c)) {
        // In a run of spaces only the first finds a word to close, so no empty words arise.
        if (open_)
          close(DD_WORD_SPACE_AFTER);
        continue;
      }
      char16_t u[2];
      const int n = toUtf16(ch.c, u);
      // Tested before the units are added, so a surrogate pair is not torn between two words: one
      // unit short of the limit, a pair starts a new word. The zero attribute shows that no space
      // followed the cut.
      if (open_ && length_ + n > DD_WORD_MAX_UNITS)
        close(0);
      if (!open_) {
        open_ = true;
        first_ = list_.units.size();
        length_ = 0;
        members_.clear();
      }
      // Both halves of a surrogate pair carry the same quad, type rule and style, and each has its
      // own entry in members_.
      for (int k = 0; k < n; ++k) {
        const uint8_t type = isIgnorable(u[k]) ? DD_CHAR_TYPE_IGNORE : 0;
        list_.units.push_back({u[k], type, static_cast<uint16_t>(ch.style),
                               positions_ ? toUser(ch.ul, ch.ur, ch.ll, ch.lr) : Quad{}});
        if (positions_)
          members_.push_back(&ch);
      }
      length_ += n;
    }
    if (open_)
      close(0);
    if (list_.words.size() > firstWord) {
      _t_DDWordRec& last = list_.words.back();
      last.attr |= DD_WORD_LAST_OF_LINE;
      if (isHyphen(list_.units[last.firstUnit + last.length - 1].code))
        last.attr |= DD_WORD_LINE_END_HYPHEN;
    }
  }

private:
  Point user(Point p) const
  {
    // The six numbers are an affine matrix in the order a, b, c, d, e, f. With {1, 0, 0, -1, 0,
    // 792} the point (72, 100) becomes (72, 692).
    const float* m = text_.toUser;
    return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
  }

  Quad toUser(Point ul, Point ur, Point ll, Point lr) const
  {
    const Point a = user(ul), b = user(ur), c = user(ll), d = user(lr);
    return {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y};
  }

  void close(uint16_t attr)
  {
    open_ = false;
    _t_DDWordRec w{};
    // Each word points back at its list, so the list must stay at one address from here on.
    w.list = &list_;
    w.firstUnit = static_cast<uint32_t>(first_);
    // The cut in addLine must keep length_ within a byte; a DD_WORD_MAX_UNITS above 255 would wrap
    // here.
    w.length = static_cast<uint8_t>(length_);
    w.attr = attr;
    w.writingMode = line_->wmode ? DD_WRITING_VERTICAL : DD_WRITING_HORIZONTAL;
    w.index = static_cast<int32_t>(list_.words.size());
    for (size_t i = first_; i < first_ + length_; ++i) {
      if (isHyphen(list_.units[i].code))
        w.attr |= DD_WORD_HAS_HYPHEN;
      if (list_.units[i].type & DD_CHAR_TYPE_IGNORE)
        w.attr |= DD_WORD_HAS_IGNORABLE;
    }
    w.firstQuad = static_cast<uint32_t>(list_.quads.size());
    if (positions_)
      addQuads();
    w.numQuads = static_cast<uint16_t>(list_.quads.size() - w.firstQuad);
    list_.words.push_back(w);
  }

  // One quad per run of characters on one baseline, spanning their extent
  // along the line direction.
  void addQuads()
  {
    const Point d = line_->dir;
    const auto along = [&](Point p) { return d.x * p.x + d.y * p.y; };
    const auto across = [&](Point p) { return -d.y * p.x + d.x * p.y; };
    size_t i = 0;
    while (i < members_.size()) {
      const TextChar* start = members_[i];
      const float base = across(start->origin);
      // The floor of 1 keeps the baseline tolerance from vanishing for tiny or zero sizes.
      const float size = std::max(text_.styles[start->style].size, 1.0f);
      float u0 = INFINITY, u1 = -INFINITY, v0 = INFINITY, v1 = -INFINITY;
      size_t j = i;
      for (; j < members_.size(); ++j) {
        const TextChar* ch = members_[j];
        // Measured against the first character of the run, so small shifts cannot add up
        // unnoticed. At size 10 the tolerance is 2, and a superscript raised by 3 starts a new
        // quad.
        if (std::fabs(across(ch->origin) - base) > 0.2f * size)
          break;
        for (Point p : {ch->ul, ch->ur, ch->ll, ch->lr}) {
          u0 = std::min(u0, along(p));
          u1 = std::max(u1, along(p));
          v0 = std::min(v0, across(p));
          v1 = std::max(v1, across(p));
        }
      }
      // Without this step i would not move and the outer loop would not end.
      if (j == i)
        ++j; // a character off its own baseline (NaN): a piece of its own
      // Undoes along and across, which is exact when dir has length 1.
      const auto at = [&](float u, float v) { return Point{u * d.x - v * d.y, u * d.y + v * d.x}; };
      list_.quads.push_back(toUser(at(u0, v0), at(u1, v0), at(u0, v1), at(u1, v1)));
      i = j;
    }
  }

  const PageText& text_;
  WordList& list_;
  const bool positions_;
  const TextLine* line_ = nullptr;
  bool open_ = false;
  size_t first_ = 0;
  int length_ = 0;
  std::vector<const TextChar*> members_; // the character of each unit of the open word
  std::vector<TextChar> shared_;         // the line's characters with ligatures shared out
};

} // namespace

std::shared_ptr<WordList> buildWordList(const PageText& text, DDDoc doc, int pageObjNum,
                                        bool positions)
{
  auto list = std::make_shared<WordList>();
  list->doc = doc;
  list->pageObjNum = pageObjNum;
  list->positions = positions;
  list->styles = text.styles;
  // One unit per character but for the rare surrogate pairs: grown once.
  size_t chars = 0;
  for (const TextLine& line : text.lines)
    chars += line.chars.size();
  list->units.reserve(chars);
  Builder builder(text, *list, positions);
  for (size_t index : readingOrder(text.lines))
    builder.addLine(text.lines[index]);
  // Taken after the last line, since growth of words would move the records. Nothing may be
  // appended to words after this.
  list->handles.reserve(list->words.size());
  for (auto& w : list->words)
    list->handles.push_back(&w);
  return list;
}

} // namespace folvane::text
