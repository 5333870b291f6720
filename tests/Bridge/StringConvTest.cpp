// Engine text, paths, atoms and object-layer strings to and from platform
// strings and UTF-8 byte strings.
#include "Common/StringConv.h"
#include "Common/TString.h"

#include <folvane/folvane.h>

#include <QString>
#include <gtest/gtest.h>

namespace {

// Sends strings into engine handles or object-layer strings and reads them back, so that a loss in
// either direction shows as a difference. The test that creates a text, path or document also
// releases it, after the last read. The ByteStrings tests need no engine and run small tables over
// std::string. kMixed covers UTF-8 sequences of one to four bytes, and its last character takes
// two UTF-16 units in a QString.
const QString kMixed = QStringLiteral("Gr\u00fc\u00dfe \u4e16\u754c \U0001F600");

TEST(StringConv, TextRoundTripsThroughEngineText)
{
  DUText text = ASTextFromString(kMixed);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(NSStringFromASText(text), kMixed);
  EXPECT_EQ(ASTextGetTString(text), kMixed.toStdString());
  DUTextDestroy(text);

  // The byte array from toUtf8 lives only until the end of this statement, so the text must not
  // depend on its buffer when it is read next.
  DUText fromBytes = ASTextFromTString(kMixed.toUtf8().constData());
  EXPECT_EQ(NSStringFromASText(fromBytes), kMixed);
  DUTextDestroy(fromBytes);
}

TEST(StringConv, EngineErrorsGiveEmptyNeverNullStrings)
{
  // The engine refuses null handles; the conversions answer "".
  const QString fromText = NSStringFromASText(nullptr);
  const QString fromPath = NSStringFromASPath(nullptr, nullptr);
  const QString fromFile = NSStringFromASFile(nullptr);
  const QString fromDoc = NSStringFromPDDoc(nullptr);
  const QString fromWord = NSStringFromPDWord(nullptr);
  const QString fromCos = NSStringFromCosString(DabObj{});
  // A null QString also counts as empty, so isEmpty alone could not tell the two apart; isNull is
  // what proves the promised "" result.
  for (const QString* s : {&fromText, &fromPath, &fromFile, &fromDoc, &fromWord, &fromCos}) {
    EXPECT_TRUE(s->isEmpty());
    EXPECT_FALSE(s->isNull());
  }
}

TEST(StringConv, NullPlatformStringsNeverReachTheEngine)
{
  EXPECT_EQ(ASTextFromString(QString()), nullptr);
  EXPECT_EQ(ASPathNameFromString(QString()), nullptr);

  DUText text = ASTextFromString(QStringLiteral("keep"));
  // A refused set returns 0 and leaves the old content in place, which the read of "keep" below
  // confirms.
  EXPECT_EQ(ASTextSetString(text, QString()), 0);
  EXPECT_EQ(ASTextSetString(nullptr, QStringLiteral("x")), 0);
  EXPECT_EQ(NSStringFromASText(text), QStringLiteral("keep"));
  // The terminating zero counted here is not part of the text.
  EXPECT_EQ(ASTextSetString(text, QStringLiteral("abc")), 1);
  EXPECT_EQ(NSStringFromASText(text), QStringLiteral("abc"));
  DUTextDestroy(text);

  // An empty string is a real, empty text.
  DUText empty = ASTextFromString(QStringLiteral(""));
  // QStringLiteral("") is empty but not null, so it takes the normal path and yields a handle that
  // has to be destroyed, unlike QString() above.
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(DUTextIsEmpty(empty));
  DUTextDestroy(empty);
}

TEST(StringConv, PathNameRoundTrips)
{
  // Nothing creates this file; the conversion works on the path text alone, here with a space and
  // a non-ASCII letter.
  const QString path = QStringLiteral("/tmp/f\u00f6lder with space/a.pdf");
  DUPathName name = ASPathNameFromString(path);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(NSStringFromASPath(nullptr, name), path);
  DUFileSysReleasePath(nullptr, name);
}

TEST(StringConv, AtomsConvertBothWays)
{
  // The bytes C3 A9 are the UTF-8 form of U+00E9, so the atom's text has to be decoded as UTF-8
  // and not byte by byte.
  EXPECT_EQ(NSStringFromASAtom(DUAtomFromString("R\xc3\xa9sum\xc3\xa9")),
            QStringLiteral("R\u00e9sum\u00e9"));
  EXPECT_EQ(ASAtomFromTString("Annot"), DUAtomFromString("Annot"));
}

TEST(StringConv, ObjectLayerStringsRoundTrip)
{
  DDDoc doc = DDDocCreate();
  ASSERT_NE(doc, nullptr);
  DabDoc dabDoc = DDDocGetDabDoc(doc);

  const DabObj string = CosStringFromString(dabDoc, kMixed);
  EXPECT_EQ(DabObjGetType(string), 5);
  EXPECT_EQ(NSStringFromCosString(string), kMixed);
  EXPECT_EQ(GetCosStringValue(string), kMixed.toStdString());

  const DabObj plain = CosStringFromTString(dabDoc, "plain");
  EXPECT_EQ(GetCosStringValue(plain), "plain");

  // Not a string: empty results, no raise reaches the test.
  const DabObj number = DabNewInteger(dabDoc, 0, 4);
  EXPECT_EQ(GetCosStringValue(number), "");
  EXPECT_EQ(NSStringFromCosString(number), QStringLiteral(""));

  // Without a document the result is an object with both fields zero, not an exception.
  const DabObj failed = CosStringFromString(nullptr, QStringLiteral("x"));
  EXPECT_EQ(failed.a, 0u);
  EXPECT_EQ(failed.b, 0u);
  DDDocClose(doc);
}

TEST(ByteStrings, StringReplaceLeavesNoOccurrence)
{
  // In the first row, removing "ab" from "aabb" joins the outer letters into a new "ab", which
  // must go too; a single pass would stop there. A search text longer than the input changes
  // nothing.
  struct Case {
    std::string text, find, put, expected;
  } cases[] = {
      {"aabb", "ab", "", ""},   {"2024:01:02 10:20", ":", "", "20240102 1020"},
      {"ab", "abc", "x", "ab"}, {"a-b-c", "-", "+", "a+b+c"},
      {"", "x", "y", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    StringReplace(text, c.find.c_str(), c.put.c_str());
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(ByteStrings, StrPathCombine)
{
  // A separator is added only where the path does not already end in one. An empty path gets one
  // as well, so "" and "c.pdf" give the absolute "/c.pdf".
  struct Case {
    std::string path, name, expected;
  } cases[] = {
      {"/a/b", "c.pdf", "/a/b/c.pdf"},
      {"/a/b/", "c.pdf", "/a/b/c.pdf"},
      {"", "c.pdf", "/c.pdf"},
      {"/", "c", "/c"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    StrPathCombine(path, c.name.c_str());
    EXPECT_EQ(path, c.expected) << c.path;
  }
}

// For unequal lengths the result is no ordering, so it cannot serve to sort such strings. The last
// pair has equal lengths, so there the differing second bytes decide.
TEST(ByteStrings, CompareNoCase)
{
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {"Hello", "hELLO", 0}, {"abc", "abd", -1},  {"abd", "ABC", 1},
      {"", "", 0},           {"AbC1", "aBc1", 0},
  };
  for (const Case& c : cases) {
    const int32_t r = Util_CompareNoCase(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so the table fixes only the sign and not the size of the
    // difference.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
  // Different lengths answer 1 whatever the contents.
  EXPECT_EQ(Util_CompareNoCase("a", "bb"), 1);
  EXPECT_EQ(Util_CompareNoCase("zz", "a"), 1);
  // Only ASCII letters fold.
  EXPECT_NE(Util_CompareNoCase("\xc3\x84", "\xc3\xa4"), 0);
}

} // namespace
