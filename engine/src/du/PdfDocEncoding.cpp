// PDFDocEncoding tables (ISO 32000-1 Table D.2). Our own table: bytes
// 0x18-0x1F and 0x80-0xA0 differ from Latin-1; 0x7F, 0x9F, 0xAD are undefined.
#include "du/PdfDocEncoding.h"

#include <algorithm>
#include <array>

namespace folvane::du {
namespace {

constexpr char16_t kUndefined = 0xFFFD;

// 0x18 .. 0x1F
constexpr char16_t kAccents[8] = {
    0x02D8, // breve
    0x02C7, // caron
    0x02C6, // circumflex
    0x02D9, // dotaccent
    0x02DD, // hungarumlaut
    0x02DB, // ogonek
    0x02DA, // ring
    0x02DC, // tilde
};

// 0x80 .. 0xA0
constexpr char16_t kHigh[33] = {
    0x2022, // 80 bullet
    0x2020, // 81 dagger
    0x2021, // 82 daggerdbl
    0x2026, // 83 ellipsis
    0x2014, // 84 emdash
    0x2013, // 85 endash
    0x0192, // 86 florin
    0x2044, // 87 fraction
    0x2039, // 88 guilsinglleft
    0x203A, // 89 guilsinglright
    0x2212, // 8A minus
    0x2030, // 8B perthousand
    0x201E, // 8C quotedblbase
    0x201C, // 8D quotedblleft
    0x201D, // 8E quotedblright
    0x2018, // 8F quoteleft
    0x2019, // 90 quoteright
    0x201A, // 91 quotesinglbase
    0x2122, // 92 trademark
    0xFB01, // 93 fi
    0xFB02, // 94 fl
    0x0141, // 95 Lslash
    0x0152, // 96 OE
    0x0160, // 97 Scaron
    0x0178, // 98 Ydieresis
    0x017D, // 99 Zcaron
    0x0131, // 9A dotlessi
    0x0142, // 9B lslash
    0x0153, // 9C oe
    0x0161, // 9D scaron
    0x017E, // 9E zcaron
    kUndefined, // 9F undefined
    0x20AC, // A0 Euro
};

constexpr std::array<char16_t, 256> makeDecodeTable()
{
  std::array<char16_t, 256> t{};
  for (int i = 0; i < 256; ++i)
    t[i] = static_cast<char16_t>(i);
  for (int i = 0; i < 8; ++i)
    t[0x18 + i] = kAccents[i];
  t[0x7F] = kUndefined;
  for (int i = 0; i < 33; ++i)
    t[0x80 + i] = kHigh[i];
  t[0xAD] = kUndefined;
  return t;
}

constexpr std::array<char16_t, 256> kDecode = makeDecodeTable();

} // namespace

char16_t pdfDocToUnicode(unsigned char byte)
{
  return kDecode[byte];
}

bool unicodeToPdfDoc(char16_t unit, unsigned char* byteOut)
{
  if (unit == kUndefined)
    return false;
  // Identity range: every byte whose character is itself.
  if (unit < 0x100 && kDecode[unit] == unit) {
    *byteOut = static_cast<unsigned char>(unit);
    return true;
  }
  for (int i = 0; i < 8; ++i) {
    if (kAccents[i] == unit) {
      *byteOut = static_cast<unsigned char>(0x18 + i);
      return true;
    }
  }
  for (int i = 0; i < 33; ++i) {
    if (kHigh[i] == unit) {
      *byteOut = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

size_t unicodeRunToPdfDoc(std::u16string_view units, char* out)
{
  size_t i = 0;
  unsigned char b = 0;
  while (i < units.size()) {
    // Printable ASCII is itself in PDFDocEncoding: a run of it is narrowed
    // as a whole, with no table walk. Written as whole-run loops so that
    // they vectorise.
    const size_t end = std::min(units.size(), i + 64);
    unsigned outside = 0;
    for (size_t k = i; k < end; ++k)
      outside |= unsigned(uint16_t(units[k] - 0x20) > 0x5E);
    if (!outside) {
      for (size_t k = i; k < end; ++k)
        out[k] = static_cast<char>(units[k]);
      i = end;
      continue;
    }
    for (; i < end; ++i) {
      if (!unicodeToPdfDoc(units[i], &b))
        return i;
      out[i] = static_cast<char>(b);
    }
  }
  return i;
}

} // namespace folvane::du
