// DUText: UTF-16 inside; formats 0 UTF-16BE, 1 UTF-16 host,
// 2 UTF-8, 3 UTF-32 host; host encodings 2 UTF-8, 1 Windows-1252; PDF text
// bytes (FE FF + UTF-16BE, EF BB BF + UTF-8, else PDFDocEncoding). Pure: no
// engine context needed.
#include "du/Text.h"

#include "du/PdfDocEncoding.h"

#include <folvane/du.h>
#include <folvane/dutext16.h>
#include <folvane/errors.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

void _t_DUTextRec::set(std::u16string u)
{
  units = std::move(u);
  unicodeCached.fill(false);
  encodedCached.fill(false);
  for (auto& s : unicodeCache)
    s.clear();
  for (auto& s : encodedCache)
    s.clear();
}

namespace folvane::du {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kHostLittle = std::endian::native == std::endian::little;

void appendCodePoint(std::u16string& out, char32_t cp)
{
  if (cp >= 0xD800 && cp <= 0xDFFF)
    cp = kReplacement;
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else if (cp <= 0x10FFFF) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(kReplacement));
  }
}

// Calls fn(codePoint) for each character of valid-or-not UTF-16 (a lone
// surrogate reads as U+FFFD).
template <class Fn> void forEachCodePoint(std::u16string_view units, Fn&& fn)
{
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      fn(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      fn(kReplacement);
    } else {
      fn(char32_t(u));
    }
  }
}

// Replaces lone surrogates in decoded UTF-16 with U+FFFD.
std::u16string repairSurrogates(std::u16string units)
{
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      units[i] = static_cast<char16_t>(kReplacement);
    }
  }
  return units;
}

std::u16string decodeUtf16(const unsigned char* p, size_t n, bool bigEndian)
{
  std::u16string units;
  units.reserve(n / 2 + 1);
  for (size_t i = 0; i + 1 < n; i += 2)
    units.push_back(bigEndian ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]));
  const bool oddTail = n % 2 != 0 && p[n - 1] != 0; // a half unit is invalid unless zero
  if (!oddTail)
    while (!units.empty() && units.back() == 0)
      units.pop_back();
  if (!units.empty() && units.front() == 0xFEFF)
    units.erase(0, 1);
  if (oddTail)
    units.push_back(static_cast<char16_t>(kReplacement));
  return repairSurrogates(std::move(units));
}

std::u16string decodeUtf32Host(const unsigned char* p, size_t n)
{
  std::vector<char32_t> cps;
  cps.reserve(n / 4);
  for (size_t i = 0; i + 3 < n; i += 4) {
    char32_t c;
    std::memcpy(&c, p + i, 4);
    cps.push_back(c);
  }
  bool oddTail = false;
  for (size_t i = n - n % 4; i < n; ++i)
    oddTail = oddTail || p[i] != 0;
  if (!oddTail)
    while (!cps.empty() && cps.back() == 0)
      cps.pop_back();
  size_t start = !cps.empty() && cps.front() == 0xFEFF ? 1 : 0;
  std::u16string out;
  out.reserve(cps.size());
  for (size_t i = start; i < cps.size(); ++i)
    appendCodePoint(out, cps[i]);
  if (oddTail)
    out.push_back(static_cast<char16_t>(kReplacement));
  return out;
}

// Windows-1252 0x80-0x9F; the five undefined codes keep their C1 value
// (as WHATWG does), so every byte round-trips.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool cp1252Byte(char16_t u, unsigned char* out)
{
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
    *out = static_cast<unsigned char>(u);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == u) {
      *out = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

void requireFormat(int32_t format)
{
  if (format < DU_UTF16BE || format > DU_UTF32HOST)
    DURaise(DU_ERR_BAD_PARAMETER);
}

void requireHostEncoding(int32_t encoding)
{
  if (encoding != DU_HOST_UTF8 && encoding != DU_HOST_WINDOWS1252)
    DURaise(DU_ERR_BAD_PARAMETER);
}

size_t unitSize(int32_t format)
{
  return format == DU_UTF8 ? 1 : (format == DU_UTF32HOST ? 4 : 2);
}

// A DUmalloc copy of bytes followed by `zeros` zero bytes.
char* mallocCopy(const std::string& bytes, size_t zeros)
{
  auto* p = static_cast<char*>(DUmalloc(bytes.size() + zeros));
  if (!p)
    DURaise(DU_ERR_NO_MEMORY);
  std::memcpy(p, bytes.data(), bytes.size());
  std::memset(p + bytes.size(), 0, zeros);
  return p;
}

std::u16string decodeHost(std::string_view bytes, int32_t encoding)
{
  requireHostEncoding(encoding);
  return encoding == DU_HOST_UTF8 ? decodeUtf8(bytes) : decodeWindows1252(bytes);
}

std::string_view withoutTrailingNuls(std::string_view s)
{
  while (!s.empty() && s.back() == '\0')
    s.remove_suffix(1);
  return s;
}

// Runs f and turns std::bad_alloc into the engine's out-of-memory raise.
template <class F> auto guarded(F&& f) -> decltype(f())
{
  try {
    return f();
  } catch (const std::bad_alloc&) {
    DURaise(DU_ERR_NO_MEMORY);
  }
}

// PDFDocEncoding when every unit has a code there, else FE FF + UTF-16BE;
// two zero bytes follow the counted bytes.
char* pdfTextCopy(std::u16string_view units, int32_t* lengthOut)
{
  // Text that PDFDocEncoding holds is written straight into the answer:
  // large values are not held twice.
  if (units.size() <= 0x7FFFFFF0u) {
    auto* p = static_cast<char*>(DUmalloc(units.size() + 2));
    if (!p)
      DURaise(DU_ERR_NO_MEMORY);
    const size_t i = unicodeRunToPdfDoc(units, p);
    if (i == units.size()) {
      p[i] = p[i + 1] = 0;
      if (lengthOut)
        *lengthOut = static_cast<int32_t>(i);
      return p;
    }
    DUfree(p);
  }
  const std::string bytes = guarded([&] { return encodePdfText(units); });
  if (bytes.size() > 0x7FFFFFF0u)
    DURaise(DU_ERR_NO_MEMORY);
  char* copy = mallocCopy(bytes, 2);
  if (lengthOut)
    *lengthOut = static_cast<int32_t>(bytes.size());
  return copy;
}

} // namespace

// True when every surrogate is half of a pair.
bool wellFormedUnits(std::u16string_view units)
{
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u < 0xD800 || u > 0xDFFF)
      continue;
    if (u > 0xDBFF || i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
      return false;
    ++i;
  }
  return true;
}

std::u16string_view hostUnits(const uint16_t* units, int32_t count)
{
  std::u16string_view view(reinterpret_cast<const char16_t*>(units), size_t(count));
  // As the host-order decoder reads them: trailing zero units, then a
  // leading byte order mark, go.
  while (!view.empty() && view.back() == 0)
    view.remove_suffix(1);
  if (!view.empty() && view.front() == 0xFEFF)
    view.remove_prefix(1);
  return view;
}

_t_DUTextRec* textRecord(DUText text)
{
  if (!text || text->magic != _t_DUTextRec::kMagic)
    DURaise(DU_ERR_BAD_PARAMETER);
  return text;
}

DUText newText(std::u16string units)
{
  return guarded([&] {
    auto* t = new _t_DUTextRec;
    t->units = std::move(units);
    return t;
  });
}

std::u16string decodeUtf8(std::string_view bytes)
{
  bytes = withoutTrailingNuls(bytes);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    bytes.remove_prefix(3);
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  std::u16string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      // A run of ASCII widens in one step: large values are mostly ASCII.
      size_t end = i + 1;
      while (end < n && s[end] < 0x80)
        ++end;
      const size_t at = out.size();
      out.resize(at + (end - i));
      std::copy(s + i, s + end, out.begin() + ptrdiff_t(at));
      i = end;
      continue;
    }
    int need;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the first continuation byte
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0)
        lo = 0xA0; // no overlong forms
      if (b == 0xED)
        hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0)
        lo = 0x90;
      if (b == 0xF4)
        hi = 0x8F; // nothing above U+10FFFF
    } else {
      out.push_back(static_cast<char16_t>(kReplacement));
      ++i;
      continue;
    }
    // Maximal subpart: a truncated sequence becomes one U+FFFD.
    size_t j = i + 1;
    int got = 0;
    while (got < need && j < n && s[j] >= lo && s[j] <= hi) {
      cp = cp << 6 | (s[j] & 0x3F);
      ++j;
      ++got;
      lo = 0x80;
      hi = 0xBF;
    }
    appendCodePoint(out, got == need ? cp : kReplacement);
    i = j;
  }
  return out;
}

std::u16string decodeWindows1252(std::string_view bytes)
{
  bytes = withoutTrailingNuls(bytes);
  std::u16string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return out;
}

std::u16string decodeUnicode(const void* bytes, size_t byteCount, int32_t format)
{
  requireFormat(format);
  const auto* p = static_cast<const unsigned char*>(bytes);
  if (byteCount == 0)
    return {};
  switch (format) {
  case DU_UTF16BE:
    return decodeUtf16(p, byteCount, true);
  case DU_UTF16HOST:
    return decodeUtf16(p, byteCount, !kHostLittle);
  case DU_UTF8:
    return decodeUtf8(std::string_view(static_cast<const char*>(bytes), byteCount));
  default:
    return decodeUtf32Host(p, byteCount);
  }
}

std::u16string decodePdfText(std::string_view bytes)
{
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
    return decodeUtf16(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, bytes.size() - 2,
                       true);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    return decodeUtf8(bytes.substr(3));
  bytes = withoutTrailingNuls(bytes);
  std::u16string out;
  out.reserve(bytes.size());
  for (const char ch : bytes)
    out.push_back(pdfDocToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

std::string encodeUtf8(std::u16string_view units)
{
  std::string out;
  out.reserve(units.size());
  // An all-ASCII start narrows in one step.
  size_t ascii = 0;
  while (ascii < units.size() && units[ascii] < 0x80)
    ++ascii;
  out.resize(ascii);
  std::copy(units.begin(), units.begin() + ptrdiff_t(ascii), out.begin());
  units.remove_prefix(ascii);
  forEachCodePoint(units, [&](char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  });
  return out;
}

std::string encodeUnicode(std::u16string_view units, int32_t format)
{
  requireFormat(format);
  std::string out;
  switch (format) {
  case DU_UTF16BE:
  case DU_UTF16HOST: {
    const bool big = format == DU_UTF16BE || !kHostLittle;
    out.reserve(units.size() * 2);
    for (const char16_t u : units) {
      const char hiByte = static_cast<char>(u >> 8), loByte = static_cast<char>(u & 0xFF);
      out.push_back(big ? hiByte : loByte);
      out.push_back(big ? loByte : hiByte);
    }
    return out;
  }
  case DU_UTF8:
    return encodeUtf8(units);
  default:
    out.reserve(units.size() * 4);
    forEachCodePoint(units, [&](char32_t c) {
      char b[4];
      std::memcpy(b, &c, 4);
      out.append(b, 4);
    });
    return out;
  }
}

std::string encodeWindows1252(std::u16string_view units, bool* lossless)
{
  std::string out;
  bool all = true;
  forEachCodePoint(units, [&](char32_t c) {
    unsigned char b = '?';
    if (c > 0xFFFF || !cp1252Byte(static_cast<char16_t>(c), &b)) {
      b = '?';
      all = false;
    }
    out.push_back(static_cast<char>(b));
  });
  if (lossless)
    *lossless = all;
  return out;
}

std::string encodePdfText(std::u16string_view units)
{
  std::string out(units.size(), '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    unsigned char b;
    if (!unicodeToPdfDoc(units[i], &b)) {
      std::string().swap(out);
      std::string wide = "\xFE\xFF";
      wide += encodeUnicode(units, DU_UTF16BE);
      return wide;
    }
    out[i] = static_cast<char>(b);
  }
  return out;
}

std::string textToUtf8(DUText text)
{
  return guarded([&] { return encodeUtf8(textRecord(text)->units); });
}

} // namespace folvane::du

using namespace folvane::du;

namespace {

// Raises 0x40000002 for a null pointer with a non-zero count or a negative count.
void requireBytes(const void* bytes, int32_t count)
{
  if (count < 0 || (count > 0 && !bytes))
    DURaise(DU_ERR_BAD_PARAMETER);
}

} // namespace

extern "C" {

// Owned: release with DUTextDestroy.
DUText DUTextNew(void)
{
  return newText({});
}

// Null is fine. A text owned by a cabinet raises 0x40000002 (the cabinet
// destroys it).
void DUTextDestroy(DUText text)
{
  if (!text)
    return;
  _t_DUTextRec* t = textRecord(text);
  if (t->ownedByCabinet)
    DURaise(DU_ERR_BAD_PARAMETER);
  t->magic = 0;
  delete t;
}

// Owned: release with DUTextDestroy. Trailing NUL units inside the count and
// a leading BOM are dropped; invalid sequences become U+FFFD. An unknown
// format, a negative count or null bytes with a count raise 0x40000002.
DUText DUTextFromSizedUnicode(const void* bytes, int32_t format, int32_t byteCount)
{
  requireBytes(bytes, byteCount);
  return newText(guarded([&] { return decodeUnicode(bytes, size_t(byteCount), format); }));
}

void DUTextSetSizedUnicode(DUText text, const void* bytes, int32_t format, int32_t byteCount)
{
  _t_DUTextRec* t = textRecord(text);
  requireBytes(bytes, byteCount);
  t->set(guarded([&] { return decodeUnicode(bytes, size_t(byteCount), format); }));
}

// Owned: free with DUfree; the contents in `format` followed by one zero unit.
void* DUTextGetUnicodeCopy(DUText text, int32_t format)
{
  _t_DUTextRec* t = textRecord(text);
  const std::string bytes = guarded([&] { return encodeUnicode(t->units, format); });
  return mallocCopy(bytes, unitSize(format));
}

// Borrowed until the text changes or is destroyed; followed by one zero unit.
const void* DUTextGetUnicode(DUText text, int32_t format)
{
  _t_DUTextRec* t = textRecord(text);
  requireFormat(format);
  if (!t->unicodeCached[format]) {
    guarded([&] {
      t->unicodeCache[format] = encodeUnicode(t->units, format);
      t->unicodeCache[format].append(unitSize(format), '\0');
      return 0;
    });
    t->unicodeCached[format] = true;
  }
  return t->unicodeCache[format].data();
}

// Owned. Null bytes or an unknown encoding raise 0x40000002.
DUText DUTextFromEncoded(const char* bytes, int32_t hostEncoding)
{
  if (!bytes)
    DURaise(DU_ERR_BAD_PARAMETER);
  return newText(guarded([&] { return decodeHost(bytes, hostEncoding); }));
}

DUText DUTextFromSizedEncoded(const char* bytes, int32_t length, int32_t hostEncoding)
{
  if (!bytes)
    DURaise(DU_ERR_BAD_PARAMETER);
  requireBytes(bytes, length);
  return newText(
      guarded([&] { return decodeHost(std::string_view(bytes, size_t(length)), hostEncoding); }));
}

// Borrowed until the text changes or is destroyed; NUL-terminated;
// characters the encoding cannot hold become "?".
const char* DUTextGetEncoded(DUText text, int32_t hostEncoding)
{
  _t_DUTextRec* t = textRecord(text);
  requireHostEncoding(hostEncoding);
  if (!t->encodedCached[hostEncoding]) {
    t->encodedCache[hostEncoding] = guarded([&] {
      return hostEncoding == DU_HOST_UTF8 ? encodeUtf8(t->units) : encodeWindows1252(t->units);
    });
    t->encodedCached[hostEncoding] = true;
  }
  return t->encodedCache[hostEncoding].c_str();
}

// Owned: free with DUfree.
char* DUTextGetEncodedCopy(DUText text, int32_t hostEncoding)
{
  const char* s = DUTextGetEncoded(text, hostEncoding);
  return mallocCopy(textRecord(text)->encodedCache[hostEncoding].substr(0, std::strlen(s)), 1);
}

// `proposed` when it can hold every character, else 2 (UTF-8).
int32_t DUTextGetBestEncoding(DUText text, int32_t proposed)
{
  _t_DUTextRec* t = textRecord(text);
  if (proposed == DU_HOST_UTF8)
    return DU_HOST_UTF8;
  if (proposed == DU_HOST_WINDOWS1252) {
    bool lossless = false;
    guarded([&] { return encodeWindows1252(t->units, &lossless); });
    if (lossless)
      return DU_HOST_WINDOWS1252;
  }
  return DU_HOST_UTF8;
}

// 2 (UTF-8) for every script.
int32_t DUScriptToHostEncoding(int32_t)
{
  return DU_HOST_UTF8;
}

// PDF text bytes: FE FF -> UTF-16BE, EF BB BF -> UTF-8, else PDFDocEncoding.
DUText DUTextFromSizedDDText(const char* bytes, int32_t length)
{
  requireBytes(bytes, length);
  return newText(
      guarded([&] { return decodePdfText(std::string_view(bytes ? bytes : "", size_t(length))); }));
}

// NUL-terminated PDF text bytes; a UTF-16BE string ends at the first 00 00 unit.
DUText DUTextFromDDText(const char* bytes)
{
  if (!bytes)
    DURaise(DU_ERR_BAD_PARAMETER);
  size_t n;
  if (bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    n = 2;
    while (bytes[n] != 0 || bytes[n + 1] != 0)
      n += 2;
  } else {
    n = std::strlen(bytes);
  }
  return newText(guarded([&] { return decodePdfText(std::string_view(bytes, n)); }));
}

// Owned: free with DUfree. PDFDocEncoding when every character has a code
// there, else FE FF + UTF-16BE; two zero bytes follow the counted bytes. An
// empty text answers length 0. lengthOut may be null.
char* DUTextGetDDTextCopy(DUText text, int32_t* lengthOut)
{
  return pdfTextCopy(textRecord(text)->units, lengthOut);
}

// The units are read where they lie: a large value is not held twice more.
char* DUUnicodeGetDDTextCopy(const uint16_t* units, int32_t count, int32_t* lengthOut)
{
  requireBytes(units, count);
  // The script side hands out the characters of a UTF-16 string: they are
  // char16_t objects seen through uint16_t.
  const std::u16string_view view = hostUnits(units, count);
  if (!wellFormedUnits(view))
    return pdfTextCopy(guarded([&] { return repairSurrogates(std::u16string(view)); }), lengthOut);
  return pdfTextCopy(view, lengthOut);
}

// Replaces dst's contents with src's.
void DUTextCopy(DUText dst, DUText src)
{
  _t_DUTextRec* d = textRecord(dst);
  _t_DUTextRec* s = textRecord(src);
  if (d != s)
    d->set(guarded([&] { return s->units; }));
}

DUBool DUTextIsEmpty(DUText text)
{
  return textRecord(text)->units.empty() ? 1 : 0;
}

} // extern "C"
