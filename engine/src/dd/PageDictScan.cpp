#include "dd/PageDictScan.h"

#include "core/Limits.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

namespace folvane::dd {
namespace {

bool isWhite(char c)
{
  return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelim(char c)
{
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

bool isRegular(char c)
{
  return !isWhite(c) && !isDelim(c);
}

bool numberLike(std::string_view w)
{
  return !w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '+' ||
                        w[0] == '-' || w[0] == '.');
}

// Only the plain forms ([+-]digits[.digits]); MuPDF's lexer takes odder ones
// that the full parser then settles.
bool parseNumber(std::string_view w, float* value, bool* isInt)
{
  size_t i = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
  size_t digits = 0, dots = 0;
  for (size_t k = i; k < w.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(w[k])))
      ++digits;
    else if (w[k] == '.')
      ++dots;
    else
      return false;
  }
  if (digits == 0 || dots > 1 || (dots == 0 && digits > 9))
    return false;
  *isInt = dots == 0;
  if (*isInt) {
    int v = 0;
    std::from_chars(w.data() + i, w.data() + w.size(), v);
    *value = static_cast<float>(w[0] == '-' ? -v : v);
  } else {
    *value = fz_atof(std::string(w).c_str());
  }
  return true;
}

struct Value {
  enum Kind { Name, Number, Keyword, Array, Other, Ref };
  Kind kind = Other;
  std::string_view text; // the name without its slash, the word, the array's inside
};

class Cursor {
public:
  Cursor(const char* p, const char* end) : p_(p), end_(end) {}

  ScanResult status() const { return status_; }
  bool ok() const { return status_ == ScanResult::Done; }
  bool atEnd() const { return p_ >= end_; }
  char peek() const { return *p_; }
  bool startsWith(std::string_view s) const
  {
    return static_cast<size_t>(end_ - p_) >= s.size() && std::string_view(p_, s.size()) == s;
  }
  void advance(size_t n) { p_ += n; }
  void fail(ScanResult why)
  {
    if (status_ == ScanResult::Done)
      status_ = why;
  }

  void skipSpace()
  {
    while (p_ < end_) {
      if (isWhite(*p_)) {
        ++p_;
      } else if (*p_ == '%') {
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r')
          ++p_;
      } else {
        break;
      }
    }
    if (p_ >= end_)
      fail(ScanResult::Truncated);
  }

  // A run of regular characters; one cut by the end of the bytes is truncated.
  std::string_view word()
  {
    const char* start = p_;
    while (p_ < end_ && isRegular(*p_))
      ++p_;
    if (p_ >= end_)
      fail(ScanResult::Truncated);
    return {start, static_cast<size_t>(p_ - start)};
  }

  // Any one value, nested ones whole; a reference inside a container reads
  // as three values, which is fine for skipping. Containers are followed by
  // counting, not recursion; nesting past the structure depth is left to the
  // full parser, which refuses it too.
  void skipValue()
  {
    // The closers of the open containers, innermost last: ']' or '>'.
    char closers[core::kMaxStructureDepth];
    int open = 0;
    do {
      skipSpace();
      if (!ok())
        return;
      if (open > 0 && startsWith(closers[open - 1] == ']' ? "]" : ">>")) {
        p_ += closers[--open] == ']' ? 1 : 2;
        continue;
      }
      const char c = *p_;
      if (c == '[' || startsWith("<<")) {
        if (open == core::kMaxStructureDepth) {
          fail(ScanResult::Unsettled);
          return;
        }
        closers[open++] = c == '[' ? ']' : '>';
        p_ += c == '[' ? 1 : 2;
      } else if (c == '/') {
        ++p_;
        word();
      } else if (c == '(') {
        skipString();
      } else if (c == '<') {
        const char* close = std::find(p_, end_, '>');
        if (close == end_)
          fail(ScanResult::Truncated);
        p_ = close + 1;
      } else if (isRegular(c)) {
        word();
      } else {
        fail(ScanResult::Unsettled);
      }
    } while (open > 0 && ok());
  }

  // One value at the dictionary's own level, a reference recognised.
  Value topValue()
  {
    Value v;
    skipSpace();
    if (!ok())
      return v;
    const char c = *p_;
    if (c == '/') {
      ++p_;
      v.kind = Value::Name;
      v.text = word();
    } else if (c == '[') {
      const char* start = p_ + 1;
      skipValue();
      v.kind = Value::Array;
      v.text = {start, static_cast<size_t>(std::max(p_ - 1 - start, std::ptrdiff_t(0)))};
    } else if (isRegular(c)) {
      v.text = word();
      v.kind = numberLike(v.text) ? Value::Number : Value::Keyword;
      if (v.kind == Value::Keyword && v.text != "null" && v.text != "true" && v.text != "false")
        fail(ScanResult::Unsettled);
      if (v.kind == Value::Number && ok()) {
        // "n g R": the next key starts with a slash, so a digit here is a
        // generation number.
        skipSpace();
        if (ok() && std::isdigit(static_cast<unsigned char>(*p_))) {
          word();
          skipSpace();
          if (ok() && word() == "R")
            v.kind = Value::Ref;
          else
            fail(ScanResult::Unsettled);
        }
      }
    } else {
      skipValue();
    }
    return v;
  }

private:
  void skipString()
  {
    int depth = 0;
    for (; p_ < end_; ++p_) {
      if (*p_ == '\\') {
        ++p_;
      } else if (*p_ == '(') {
        ++depth;
      } else if (*p_ == ')' && --depth == 0) {
        ++p_;
        return;
      }
    }
    fail(ScanResult::Truncated);
  }

  const char* p_;
  const char* end_;
  ScanResult status_ = ScanResult::Done;
};

// A box array: its first four entries must be plain numbers; fewer than four
// entries is not a rectangle.
ScanResult readRect(std::string_view inside, ScannedRect* out)
{
  Cursor c(inside.data(), inside.data() + inside.size());
  float v[4] = {0, 0, 0, 0};
  int n = 0;
  for (;;) {
    // The inside of a closed array ends where it ends: not truncated.
    while (!c.atEnd() && (isWhite(c.peek()) || c.peek() == '%'))
      c.skipSpace();
    if (c.atEnd())
      break;
    if (isRegular(c.peek())) {
      Cursor probe = c;
      std::string_view w = probe.word();
      // The word may end exactly at the array's end.
      c.advance(w.size());
      bool isInt = false;
      if (w == "R" || (n < 4 && !parseNumber(w, &v[n], &isInt)))
        return ScanResult::Unsettled;
    } else {
      if (n < 4)
        return ScanResult::Unsettled;
      c.skipValue();
      if (c.status() == ScanResult::Unsettled)
        return ScanResult::Unsettled;
    }
    ++n;
  }
  if (n < 4) {
    out->kind = ScannedRect::Bad;
    return ScanResult::Done;
  }
  out->kind = ScannedRect::Rect;
  out->r[0] = std::min(v[0], v[2]);
  out->r[1] = std::min(v[1], v[3]);
  out->r[2] = std::max(v[0], v[2]);
  out->r[3] = std::max(v[1], v[3]);
  return ScanResult::Done;
}

ScanResult readBox(const Value& v, ScannedRect* out)
{
  *out = {};
  switch (v.kind) {
  case Value::Ref:
    return ScanResult::Unsettled;
  case Value::Array:
    return readRect(v.text, out);
  case Value::Keyword:
    if (v.text == "null")
      return ScanResult::Done;
    [[fallthrough]];
  default:
    out->kind = ScannedRect::Bad;
    return ScanResult::Done;
  }
}

} // namespace

ScanResult scanPageDict(const char* bytes, size_t len, int num, ScannedPage* out)
{
  *out = {};
  Cursor c(bytes, bytes + len);
  c.skipSpace();
  const std::string_view objNum = c.word();
  c.skipSpace();
  const std::string_view gen = c.word();
  c.skipSpace();
  const std::string_view keyword = c.word();
  c.skipSpace();
  if (!c.ok())
    return c.status();
  if (objNum != std::to_string(num) || gen.empty() || keyword != "obj" || !c.startsWith("<<"))
    return ScanResult::Unsettled;
  c.advance(2);
  for (;;) {
    c.skipSpace();
    if (!c.ok())
      return c.status();
    if (c.startsWith(">>"))
      return ScanResult::Done;
    if (c.peek() != '/')
      return ScanResult::Unsettled;
    c.advance(1);
    const std::string_view key = c.word();
    if (key.find('#') != std::string_view::npos)
      return ScanResult::Unsettled;
    const Value v = c.topValue();
    if (!c.ok())
      return c.status();
    ScanResult r = ScanResult::Done;
    bool isInt = false;
    if (key == "Type") {
      if (v.kind == Value::Ref || (v.kind == Value::Name && v.text.find('#') != v.text.npos))
        return ScanResult::Unsettled;
      out->isPage = v.kind == Value::Name && v.text == "Page";
    } else if (key == "Kids") {
      out->hasKids = true;
    } else if (key == "MediaBox") {
      r = readBox(v, &out->media);
    } else if (key == "CropBox") {
      r = readBox(v, &out->crop);
    } else if (key == "Rotate") {
      float f = 0;
      if (v.kind == Value::Ref || (v.kind == Value::Number && !parseNumber(v.text, &f, &isInt)) ||
          (v.kind == Value::Number && !isInt))
        return ScanResult::Unsettled;
      // null inherits; any other value that is no number reads as 0.
      out->hasRotate = !(v.kind == Value::Keyword && v.text == "null");
      out->rotate = static_cast<int>(f);
    } else if (key == "UserUnit") {
      if (v.kind == Value::Ref ||
          (v.kind == Value::Number && !parseNumber(v.text, &out->unit, &isInt)))
        return ScanResult::Unsettled;
      out->hasUnit = v.kind == Value::Number;
    }
    if (r != ScanResult::Done)
      return r;
  }
}

} // namespace folvane::dd
