// DUText: Unicode text held as UTF-16, and the
// converters the rest of the engine shares.
#pragma once

#include <folvane/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct _t_DUTextRec {
  static constexpr uint32_t kMagic = 0x54585431; // "TXT1"
  uint32_t magic = kMagic;
  bool ownedByCabinet = false; // a cabinet destroys it; DUTextDestroy refuses
  std::u16string units; // valid UTF-16 (decoders replace lone surrogates)
  // Engine-owned answers of DUTextGetUnicode / DUTextGetEncoded, per format
  // and per encoding; cleared whenever the units change.
  std::array<std::string, 4> unicodeCache;
  std::array<bool, 4> unicodeCached{};
  std::array<std::string, 3> encodedCache;
  std::array<bool, 3> encodedCached{};

  void set(std::u16string u);
};

namespace folvane::du {

// The record behind a text handle; raises 0x40000002 for null or a handle
// that is not a live text.
_t_DUTextRec* textRecord(DUText text);
// A new text holding the units (owned: DUTextDestroy).
DUText newText(std::u16string units);

// Decoders. Trailing NUL units inside the count are dropped, then a leading
// byte-order mark; invalid sequences become U+FFFD.
std::u16string decodeUnicode(const void* bytes, size_t byteCount, int32_t format);
std::u16string decodeUtf8(std::string_view bytes);
std::u16string decodeWindows1252(std::string_view bytes);
std::u16string decodePdfText(std::string_view bytes);

// Encoders (no terminator added).
std::string encodeUnicode(std::u16string_view units, int32_t format);
std::string encodeUtf8(std::u16string_view units);
// Unrepresentable characters become "?"; *lossless (when given) tells
// whether every character had a code.
std::string encodeWindows1252(std::u16string_view units, bool* lossless = nullptr);
// PDFDocEncoding when every character has a code there, else FE FF + UTF-16BE.
std::string encodePdfText(std::u16string_view units);
// The units of a UTF-16 host-order value as its decoder reads them:
// trailing zero units, then a leading byte order mark, dropped.
std::u16string_view hostUnits(const uint16_t* units, int32_t count);
// True when every surrogate is half of a pair.
bool wellFormedUnits(std::u16string_view units);

// Convenience for the engine: a text's contents as UTF-8.
std::string textToUtf8(DUText text);

} // namespace folvane::du
