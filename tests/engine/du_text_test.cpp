// DUText: round trips through every format (surrogate pairs included), BOM
// and terminator handling, invalid input, host encodings, PDF text bytes.
#include "EngineTestEnv.h"

#include <folvane/dutext16.h>
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Gives the code of the EngineError raised by f, or 0 when f returns normally.
DUErrorCode raisedBy(auto&& f)
{
  try {
    f();
  } catch (const folvane::EngineError& e) {
    return e.code();
  }
  return 0;
}

// Lets a unique_ptr destroy a text at the end of its scope. The wrapped text must not be handed to
// an owner that takes it over.
struct TextDeleter {
  void operator()(_t_DUTextRec* t) const { DUTextDestroy(t); }
};
using Text = std::unique_ptr<_t_DUTextRec, TextDeleter>;

// The length passed on is in bytes whatever the format, and zero bytes inside b count like any
// others.
Text fromUnicode(const Bytes& b, int32_t format)
{
  return Text(DUTextFromSizedUnicode(b.data(), format, static_cast<int32_t>(b.size())));
}

// Bytes per code unit: 1 for UTF-8, 4 for UTF-32, and 2 for both orders of UTF-16.
size_t unitSize(int32_t format)
{
  return format == DU_UTF8 ? 1 : (format == DU_UTF32HOST ? 4 : 2);
}

// The copy in `format` without its terminator (checked to be there).
Bytes unicodeOf(DUText t, int32_t format)
{
  // Length in the format: ask the engine-owned form and scan for the zero unit.
  const auto* p = static_cast<const char*>(DUTextGetUnicode(t, format));
  const size_t u = unitSize(format);
  // Steps by whole units, because a single zero byte is no end in the wider formats: "A" in UTF-16
  // already contains one. The scan stops at the first zero unit, so it suits only texts without
  // U+0000 inside.
  size_t n = 0;
  while (Bytes(p + n, u) != Bytes(u, '\0'))
    n += u;
  // The copy is the caller's and is freed below, while p stays with the engine and must not be
  // freed.
  auto* copy = static_cast<char*>(DUTextGetUnicodeCopy(t, format));
  const Bytes result(copy, n);
  EXPECT_EQ(Bytes(copy + n, u), Bytes(u, '\0')) << "terminator";
  EXPECT_EQ(Bytes(p, n), result) << "engine-owned form equals the copy";
  DUfree(copy);
  return result;
}

Bytes utf8Of(DUText t)
{
  return unicodeOf(t, DU_UTF8);
}

// The host formats store their units in the machine's byte order, so the expected bytes are chosen
// by it.
const bool kLittle = std::endian::native == std::endian::little;

// "A€𝄞ж" in each format; 𝄞 is U+1D11E (a surrogate pair in UTF-16).
Bytes sample(int32_t format)
{
  // The wide forms contain zero bytes, so they are built with explicit lengths; a plain literal
  // would stop at the first zero. The surrogate pair comes from 0x1D11E - 0x10000 = 0xD11E, whose
  // top ten bits 0x34 give D834 and whose low ten bits 0x11E give DD1E.
  switch (format) {
  case DU_UTF16BE:
    return Bytes("\x00\x41\x20\xAC\xD8\x34\xDD\x1E\x04\x36", 10);
  case DU_UTF16HOST:
    return kLittle ? Bytes("\x41\x00\xAC\x20\x34\xD8\x1E\xDD\x36\x04", 10)
                   : Bytes("\x00\x41\x20\xAC\xD8\x34\xDD\x1E\x04\x36", 10);
  case DU_UTF8:
    return "A\xE2\x82\xAC\xF0\x9D\x84\x9E\xD0\xB6";
  default:
    return kLittle ? Bytes("\x41\0\0\0\xAC\x20\0\0\x1E\xD1\x01\0\x36\x04\0\0", 16)
                   : Bytes("\0\0\0\x41\0\0\x20\xAC\0\x01\xD1\x1E\0\0\x04\x36", 16);
  }
}

TEST(DuText, EveryFormatRoundTripsThroughEveryOther)
{
  // Relies on the four format constants being 0 to 3, which makes 16 conversions, each format to
  // itself included.
  for (int32_t from = 0; from <= 3; ++from) {
    const Text t = fromUnicode(sample(from), from);
    EXPECT_FALSE(DUTextIsEmpty(t.get()));
    for (int32_t to = 0; to <= 3; ++to)
      EXPECT_EQ(unicodeOf(t.get(), to), sample(to)) << "from " << from << " to " << to;
  }
}

TEST(DuText, TrailingNulsInsideTheCountAndALeadingBomAreDropped)
{
  // Terminators counted into the length are dropped however many there are, and input made up of
  // nothing else gives an empty text. In the last case the mark stands after "A", so it is kept as
  // the character U+FEFF.
  const struct {
    int32_t format;
    Bytes in;
    Bytes utf8;
  } cases[] = {
      {DU_UTF16BE, Bytes("\xFE\xFF\x00\x41\x00\x00", 6), "A"},
      {DU_UTF16BE, Bytes("\x00\x41\x00\x00\x00\x00", 6), "A"},
      {DU_UTF16BE, Bytes("\x00\x00", 2), ""},
      {DU_UTF16HOST, kLittle ? Bytes("\xFF\xFE\x41\x00\x00\x00", 6) : Bytes("\xFE\xFF\x00\x41\x00\x00", 6), "A"},
      {DU_UTF8, Bytes("\xEF\xBB\xBF" "A\0\0", 6), "A"},
      {DU_UTF32HOST, kLittle ? Bytes("\xFF\xFE\0\0\x41\0\0\0\0\0\0\0", 12) : Bytes("\0\0\xFE\xFF\0\0\0\x41\0\0\0\0", 12), "A"},
      {DU_UTF16BE, Bytes("\x00\x41\xFE\xFF", 4), "A\xEF\xBB\xBF"}, // only a leading BOM goes
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf8Of(fromUnicode(c.in, c.format).get()), c.utf8) << c.format << " " << c.in.size();
}

TEST(DuText, InvalidSequencesBecomeReplacementCharacters)
{
  const Bytes fffd = "\xEF\xBF\xBD";
  // The number of replacements follows the longest valid start. E2 82 could begin a character, so
  // the two bytes give one mark. After ED the byte A0 is not allowed, so each of the three bytes
  // gives its own. A valid unit after a broken one is kept, as the "A" after the lone D834 shows.
  // 0x110000 is the first value past the Unicode range.
  const struct {
    int32_t format;
    Bytes in;
    Bytes utf8;
  } cases[] = {
      {DU_UTF8, "\xC3", fffd},                          // truncated
      {DU_UTF8, "\xE2\x82" "A", fffd + "A"},            // truncated, maximal subpart
      {DU_UTF8, "\xC0\xAF", fffd + fffd},               // overlong
      {DU_UTF8, "\xED\xA0\x80", fffd + fffd + fffd},    // encoded surrogate
      {DU_UTF8, "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
      {DU_UTF8, "\xFF" "b", fffd + "b"},
      {DU_UTF16BE, Bytes("\xD8\x34\x00\x41", 4), fffd + "A"}, // lone high surrogate
      {DU_UTF16BE, Bytes("\xDD\x1E", 2), fffd},               // lone low surrogate
      {DU_UTF16BE, Bytes("\x00\x41\x42", 3), "A" + fffd},     // half a unit
      {DU_UTF32HOST, kLittle ? Bytes("\x00\x00\x11\x00", 4) : Bytes("\x00\x11\x00\x00", 4), fffd},
      {DU_UTF32HOST, kLittle ? Bytes("\x00\xD8\x00\x00", 4) : Bytes("\x00\x00\xD8\x00", 4), fffd},
  };
  // The message carries the index of the case, since the broken input itself would print badly.
  for (const auto& c : cases)
    EXPECT_EQ(utf8Of(fromUnicode(c.in, c.format).get()), c.utf8) << c.format << " case " << &c - cases;
}

TEST(DuText, BadArgumentsRaise)
{
  // 4 is the first value past the valid formats; -1 below tests the other end.
  EXPECT_EQ(raisedBy([] { fromUnicode("A", 4); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([] { DUTextFromSizedUnicode(nullptr, DU_UTF8, 3); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([] { DUTextFromEncoded(nullptr, DU_HOST_UTF8); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([] { DUTextFromEncoded("x", 7); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([] { DUTextGetUnicode(nullptr, DU_UTF8); }), DU_ERR_BAD_PARAMETER);
  const Text t(DUTextNew());
  EXPECT_EQ(raisedBy([&] { DUTextGetUnicodeCopy(t.get(), -1); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([&] { DUTextGetEncoded(t.get(), 0); }), DU_ERR_BAD_PARAMETER);
  DUTextDestroy(nullptr);
}

TEST(DuText, EmptyTextAnswersOnlyTheTerminator)
{
  const Text t(DUTextNew());
  EXPECT_TRUE(DUTextIsEmpty(t.get()));
  // An empty text still has a form in every format, made up of the terminator alone, so callers
  // need no special case.
  for (int32_t f = 0; f <= 3; ++f)
    EXPECT_EQ(unicodeOf(t.get(), f), "");
  EXPECT_STREQ(DUTextGetEncoded(t.get(), DU_HOST_WINDOWS1252), "");
}

TEST(DuText, HostEncodings)
{
  const Text cp(DUTextFromEncoded("\x80\x93\xE9\x9F", DU_HOST_WINDOWS1252));
  EXPECT_EQ(utf8Of(cp.get()), "\xE2\x82\xAC\xE2\x80\x9C\xC3\xA9\xC5\xB8"); // €“éŸ
  EXPECT_STREQ(DUTextGetEncoded(cp.get(), DU_HOST_WINDOWS1252), "\x80\x93\xE9\x9F");
  EXPECT_EQ(DUTextGetBestEncoding(cp.get(), DU_HOST_WINDOWS1252), DU_HOST_WINDOWS1252);

  // One "?" per character the encoding cannot hold, surrogate pairs included.
  const Text wide(fromUnicode(sample(DU_UTF8), DU_UTF8));
  // The euro sign exists in this encoding as 0x80. The last two characters do not, and the one
  // that takes a surrogate pair in UTF-16 still gives a single "?".
  EXPECT_STREQ(DUTextGetEncoded(wide.get(), DU_HOST_WINDOWS1252), "A\x80??");
  EXPECT_STREQ(DUTextGetEncoded(wide.get(), DU_HOST_UTF8), sample(DU_UTF8).c_str());
  // The preferred encoding is answered only if it can hold the whole text; otherwise the answer is
  // UTF-8.
  EXPECT_EQ(DUTextGetBestEncoding(wide.get(), DU_HOST_WINDOWS1252), DU_HOST_UTF8);
  EXPECT_EQ(DUTextGetBestEncoding(wide.get(), DU_HOST_UTF8), DU_HOST_UTF8);
  char* copy = DUTextGetEncodedCopy(wide.get(), DU_HOST_WINDOWS1252);
  EXPECT_STREQ(copy, "A\x80??");
  DUfree(copy);

  // The length of 3 takes in the zero byte, which is dropped from the text as in the Unicode
  // forms.
  const Text sized(DUTextFromSizedEncoded("ab\0", 3, DU_HOST_UTF8));
  EXPECT_EQ(utf8Of(sized.get()), "ab");
  EXPECT_EQ(DUScriptToHostEncoding(0), DU_HOST_UTF8);
  EXPECT_EQ(DUScriptToHostEncoding(25), DU_HOST_UTF8);
}

TEST(DuText, EngineOwnedFormsFollowChanges)
{
  const Text t(fromUnicode("old", DU_UTF8));
  EXPECT_STREQ(static_cast<const char*>(DUTextGetUnicode(t.get(), DU_UTF8)), "old");
  EXPECT_STREQ(DUTextGetEncoded(t.get(), DU_HOST_UTF8), "old");
  DUTextSetSizedUnicode(t.get(), "new!", DU_UTF8, 4);
  // The form is asked for again after the change; a pointer fetched before it must not be relied
  // on. The 4 bytes of "new!" were passed without their terminator.
  EXPECT_STREQ(static_cast<const char*>(DUTextGetUnicode(t.get(), DU_UTF8)), "new!");
  EXPECT_STREQ(DUTextGetEncoded(t.get(), DU_HOST_UTF8), "new!");
  const Text other(DUTextNew());
  DUTextCopy(other.get(), t.get());
  EXPECT_EQ(utf8Of(other.get()), "new!");
  // Copying a text onto itself must keep its content, so the target cannot be emptied before the
  // source is read.
  DUTextCopy(other.get(), other.get());
  EXPECT_EQ(utf8Of(other.get()), "new!");
}

// The PDF text bytes answered for a text given as UTF-8, and back.
TEST(DuText, PdfTextBytesChoosePdfDocEncodingOrUtf16)
{
  // A single character without a one-byte code moves the whole text to UTF-16BE with a leading FE
  // FF: for "a" plus a soft hyphen, the "a" also grows to 00 61.
  const struct {
    Bytes utf8;
    Bytes pdf;
  } cases[] = {
      {"Hello\n", "Hello\n"},
      {"\xE2\x82\xAC\xE2\x80\xA2\xEF\xAC\x81\xE2\x80\x94", "\xA0\x80\x93\x84"}, // € • ﬁ —
      {"\xCB\x98\xC5\x81\xC3\xA9", "\x18\x95\xE9"},                             // ˘ Ł é
      {"\xD0\xB6", Bytes("\xFE\xFF\x04\x36", 4)},                                // ж
      {"a\xC2\xAD", Bytes("\xFE\xFF\x00\x61\x00\xAD", 6)},                       // soft hyphen: no code
      {"\xF0\x9D\x84\x9E", Bytes("\xFE\xFF\xD8\x34\xDD\x1E", 6)},                // 𝄞
  };
  for (const auto& c : cases) {
    const Text t(fromUnicode(c.utf8, DU_UTF8));
    int32_t length = -1;
    char* bytes = DUTextGetDDTextCopy(t.get(), &length);
    // Stops the test on a wrong length, because the lines below read that many bytes from the
    // buffer.
    ASSERT_EQ(length, static_cast<int32_t>(c.pdf.size())) << c.utf8;
    EXPECT_EQ(Bytes(bytes, length), c.pdf);
    // Two zero bytes follow the counted ones, enough to end the UTF-16 form, where one zero byte
    // could be half of a unit.
    EXPECT_EQ(Bytes(bytes + length, 2), Bytes(2, '\0'));
    const Text back(DUTextFromSizedDDText(bytes, length));
    EXPECT_EQ(utf8Of(back.get()), c.utf8);
    // With no length given, the end has to be found by unit: in FE FF 00 61 00 AD a search for a
    // zero byte would stop before the "a".
    const Text backNul(DUTextFromDDText(bytes)); // NUL-terminated form
    EXPECT_EQ(utf8Of(backNul.get()), c.utf8);
    DUfree(bytes);
  }
  const Text empty(DUTextNew());
  int32_t length = -1;
  char* bytes = DUTextGetDDTextCopy(empty.get(), &length);
  // An empty text still gives a buffer that has to be freed, with length 0.
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(length, 0);
  DUfree(bytes);
}

// Host-order units straight to PDF text bytes answer what the same units
// answer through a text: trailing zero units and a leading mark go, lone
// surrogates become U+FFFD, and the encoding is chosen alike.
TEST(DuText, UnitsGiveThePdfTextBytesOfTheirText)
{
  using namespace std::string_literals;
  // The s suffix keeps zero units that an ordinary literal would end at, as in the "ab" followed
  // by two zeros and in the lone zero.
  const std::u16string cases[] = {
      u"",        u"Hello",    u"\u20AC\u2022 \u00E9", u"\u0436x", u"a\u00AD", u"\U0001D11E",
      u"ab\0\0"s, u"\uFEFFab", u"\uFEFF\uFEFF",        u"\0"s,
  };
  // These arrays hold exactly three units and no terminator, so they are added below with an
  // explicit length.
  const char16_t lone[][3] = {{u'a', 0xD834, u'b'}, {0xDD1E, u'x', u'y'}, {u'x', u'y', 0xD834}};
  std::vector<std::u16string> all(std::begin(cases), std::end(cases));
  // Longer than the stream's blocks, narrow and wide, the wide one chosen by
  // its last unit.
  all.push_back(std::u16string(70000, u'x') + u"\u00E9");
  all.push_back(std::u16string(40000, u'\u0436'));
  // The last unit alone decides for UTF-16, so the length and the first bytes, FE FF, are right
  // only if all 70001 units are examined before anything is given out.
  all.push_back(std::u16string(70000, u'x') + u"\u0436");
  // Taken before the lone surrogates are appended, so a smaller index marks well-formed text in
  // the loop below.
  const size_t wellFormedCount = all.size();
  for (const auto& l : lone)
    all.emplace_back(l, 3);
  for (const std::u16string& units : all) {
    // Here the length is in bytes, hence the factor 2; the two unit functions below take the
    // number of units.
    const Text text(
        DUTextFromSizedUnicode(units.data(), DU_UTF16HOST, static_cast<int32_t>(units.size() * 2)));
    int32_t expectedLength = -1, length = -1;
    char* expected = DUTextGetDDTextCopy(text.get(), &expectedLength);
    char* bytes = DUUnicodeGetDDTextCopy(reinterpret_cast<const uint16_t*>(units.data()),
                                         static_cast<int32_t>(units.size()), &length);
    ASSERT_EQ(length, expectedLength) << utf8Of(text.get());
    // The two extra bytes bring the terminating zeros into the comparison.
    EXPECT_EQ(Bytes(bytes, size_t(length) + 2), Bytes(expected, size_t(length) + 2));
    // The stream gives the same bytes; lone surrogates are left to the copy.
    int32_t streamLength = -1;
    DUStm stm = DUUnicodeDDTextStmOpen(reinterpret_cast<const uint16_t*>(units.data()),
                                       static_cast<int32_t>(units.size()), &streamLength);
    // The index comes from the element's address, which works because units is a reference into
    // the vector and not a copy.
    if (&units - all.data() >= std::ptrdiff_t(wellFormedCount)) {
      EXPECT_EQ(stm, nullptr);
    } else {
      ASSERT_NE(stm, nullptr);
      EXPECT_EQ(streamLength, length);
      const std::string streamed = tessarin::test::readAllAndClose(stm, 5000);
      EXPECT_EQ(Bytes(streamed.data(), streamed.size()), Bytes(expected, size_t(length)));
    }
    DUfree(bytes);
    DUfree(expected);
  }
  int32_t streamLength = 0;
  EXPECT_EQ(raisedBy([&] { DUUnicodeDDTextStmOpen(nullptr, 1, &streamLength); }),
            DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([] { DUUnicodeGetDDTextCopy(nullptr, 1, nullptr); }), DU_ERR_BAD_PARAMETER);
  const uint16_t one = 'a';
  EXPECT_EQ(raisedBy([&] { DUUnicodeGetDDTextCopy(&one, -1, nullptr); }), DU_ERR_BAD_PARAMETER);
}

TEST(DuText, EveryDefinedPdfDocByteRoundTrips)
{
  // Byte 0 is left out because it acts as a terminator. A single byte is also too short for a
  // marker, so 0xFE and 0xEF are read as ordinary characters.
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const Text t(DUTextFromSizedDDText(&byte, 1));
    int32_t length = 0;
    char* bytes = DUTextGetDDTextCopy(t.get(), &length);
    // An undefined code has no character to return to, so only its reading is checked.
    if (b == 0x7F || b == 0x9F || b == 0xAD) { // undefined codes read as U+FFFD
      EXPECT_EQ(utf8Of(t.get()), "\xEF\xBF\xBD") << b;
    } else {
      EXPECT_EQ(Bytes(bytes, length), Bytes(1, byte)) << b;
    }
    DUfree(bytes);
  }
  // Spot checks against ISO 32000-1 Table D.2.
  const struct {
    unsigned char byte;
    const char* utf8;
  } table[] = {{0x18, "\xCB\x98"}, {0x1F, "\xCB\x9C"}, {0x80, "\xE2\x80\xA2"},
               {0x8A, "\xE2\x88\x92"}, {0x93, "\xEF\xAC\x81"}, {0x9E, "\xC5\xBE"},
               {0xA0, "\xE2\x82\xAC"}, {0xA1, "\xC2\xA1"}, {0xFF, "\xC3\xBF"}};
  // A round trip alone would still pass if two codes were swapped in both directions; fixed pairs
  // catch that.
  for (const auto& e : table) {
    const char byte = static_cast<char>(e.byte);
    EXPECT_EQ(utf8Of(Text(DUTextFromSizedDDText(&byte, 1)).get()), e.utf8) << int(e.byte);
  }
}

TEST(DuText, PdfTextMarkersAndTerminators)
{
  // The first zero byte belongs to the "A" (00 41), so the text ends only at a whole zero unit.
  EXPECT_EQ(utf8Of(Text(DUTextFromDDText("\xFE\xFF\x00\x41\x00\x42\x00\x00\x00")).get()), "AB");
  EXPECT_EQ(utf8Of(Text(DUTextFromDDText("\xEF\xBB\xBF\xC3\xA9")).get()), "\xC3\xA9");
  // U+0100 ends in a zero byte of its own. Trimming by bytes would damage it; trimming by units
  // removes only the final 00 00.
  EXPECT_EQ(utf8Of(Text(DUTextFromSizedDDText("\xFE\xFF\x01\x00\x00\x00", 6)).get()), "\xC4\x80");
  EXPECT_EQ(raisedBy([] { DUTextFromDDText(nullptr); }), DU_ERR_BAD_PARAMETER);
}

} // namespace
