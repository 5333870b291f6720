// Tokenizer, number formatting, the e-mail form and the PDF file test.
#include "Common/NSStringUtil.h"

#include <QString>
#include <gtest/gtest.h>

#include <clocale>
#include <vector>

namespace {

// String helpers are checked mostly through tables of inputs and expected answers, each run in a
// loop that names the failing input. The tokenizer is the only one that carries state between
// calls, in a cursor owned by the caller, so a small driver repeats the call until it answers
// null. The formatting tests also switch the numeric locale of the process and have to put it
// back.
QString s(const char* utf8)
{
  return QString::fromUtf8(utf8);
}

// Collects tokens until the tokenizer answers a null string. If cursors is given, it receives the
// cursor as it stands after each token, so both vectors end up equally long.
std::vector<QString> tokens(const QString& text, const QString& sep, uint64_t start,
                            std::vector<uint64_t>* cursors = nullptr)
{
  std::vector<QString> out;
  uint64_t cursor = start;
  for (QString t = NSStringTokenize(text, sep, &cursor); !t.isNull();
       t = NSStringTokenize(text, sep, &cursor)) {
    out.push_back(t);
    if (cursors)
      cursors->push_back(cursor);
  }
  return out;
}

TEST(Tokenize, StepsThroughTokensAndAdvancesTheCursor)
{
  std::vector<uint64_t> cursors;
  EXPECT_EQ(tokens(s("a,b"), s(","), 0, &cursors), (std::vector<QString>{s("a"), s("b")}));
  // After "a" the cursor is 2, just past the comma; after "b" it is 3, the length of the text.
  EXPECT_EQ(cursors, (std::vector<uint64_t>{2, 3}));

  // Empty tokens are skipped, so "1,,3" gives two. A start inside a token yields its rest:
  // "abc,def" from 2 gives "c" and "def". A start equal to the length, or a text made of
  // separators alone, gives nothing.
  struct Case {
    const char* text;
    const char* sep;
    uint64_t start;
    std::vector<QString> expected;
  } cases[] = {
      {"1,,3", ",", 0, {s("1"), s("3")}},
      {",,x,", ",", 0, {s("x")}},
      {"1-3, 5", ", ", 0, {s("1-3"), s("5")}},
      {"no separator", ";", 0, {s("no separator")}},
      {"abc,def", ",", 2, {s("c"), s("def")}},
      {"a,b", ",", 3, {}},
      {",,,", ",", 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tokens(s(c.text), s(c.sep), c.start), c.expected) << c.text;
}

TEST(Tokenize, RefusedInputsLeaveTheCursorAlone)
{
  // Starting at 1 shows up both a reset to 0 and an advance.
  uint64_t cursor = 1;
  EXPECT_TRUE(NSStringTokenize(QString(), s(","), &cursor).isNull());
  EXPECT_TRUE(NSStringTokenize(s("a,b"), QString(), &cursor).isNull());
  EXPECT_TRUE(NSStringTokenize(s("a,b"), s(""), &cursor).isNull());
  EXPECT_TRUE(NSStringTokenize(s("a,b"), s(","), nullptr).isNull());
  EXPECT_EQ(cursor, 1u);
  // 9 lies past the three characters; the cursor is neither clamped nor reset.
  cursor = 9;
  EXPECT_TRUE(NSStringTokenize(s("a,b"), s(","), &cursor).isNull());
  EXPECT_EQ(cursor, 9u);

  // A separator found at the end: the cursor moves to the end.
  cursor = 0;
  EXPECT_EQ(NSStringTokenize(s("a,"), s(","), &cursor), s("a"));
  EXPECT_TRUE(NSStringTokenize(s("a,"), s(","), &cursor).isNull());
  EXPECT_EQ(cursor, 2u);
}

TEST(FormatFloat, DropsTrailingZerosAndTruncatesWithoutDecimals)
{
  // With zero or negative decimals the value is cut toward zero: 2.9 gives 2, -2.9 gives -2.
  // Otherwise it is rounded first, then trailing zeros and a bare point go: -0.001 becomes -0.00,
  // then "-0". Exact halves go to the even digit, so 0.125 gives 0.12 but 0.375 gives 0.38; 0.05
  // as a double lies slightly above the half and gives 0.1. Zeros before the point stay, as in
  // "100".
  struct Case {
    int32_t decimals;
    double value;
    const char* expected;
  } cases[] = {
      {0, 2.9, "2"},
      {-3, -2.9, "-2"},
      {3, 1.25, "1.25"},
      {1, 3.0, "3"},
      {2, 1.5, "1.5"},
      {2, 2.0, "2"},
      {2, 10.0, "10"},
      {2, -0.001, "-0"},
      {2, 0.125, "0.12"},
      {2, 0.375, "0.38"},
      {4, 100.0, "100"},
      {3, 0.1, "0.1"},
      {2, 1234567.891, "1234567.89"},
      {6, 1e-7, "0"},
      {1, 0.05, "0.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NSStringFormatFloatEx(c.decimals, c.value), s(c.expected))
        << c.decimals << " " << c.value;
  EXPECT_EQ(NSStringFormatFloat(100.0), s("100"));
  EXPECT_EQ(NSStringFormatFloat(3.14159), s("3.14"));
}

TEST(FormatFloat, DecimalPointIsADotWhateverTheLocale)
{
  // A null locale only queries the current one. The name is copied because a later setlocale call
  // may overwrite the returned storage.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
      << "scripts/install-deps.sh generates the de_DE.UTF-8 locale";
  const QString formatted = NSStringFormatFloatEx(2, 1.5);
  // The locale belongs to the process, so it is restored before anything else is formatted or
  // compared.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(formatted, s("1.5"));
}

TEST(EmailFormat, Cases)
{
  // Plain addresses need one @, a dot inside the domain and no dot at either edge of either part.
  // Characters outside ASCII are not all alike: U+2019 and U+037E are accepted, while the o with
  // diaeresis is refused.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"john.doe@example.com", 1},
      {"a_b-c@mail.example.org", 1},
      {"john@localhost", 0},
      {"@example.com", 0},
      {"john@example.com.", 0},
      {"john.@example.com", 0},
      {"john@.example.com", 0},
      {".john@example.com", 0},
      {"john@", 0},
      {"jo@hn@example.com", 0},
      {"john doe@example.com", 0},
      {"j\xc3\xb6rg@example.com", 0},
      {"o\xe2\x80\x99neil@example.com", 1},
      // Only the first outside character is judged: the space goes unseen.
      {"o\xe2\x80\x99n eil@example.com", 1},
      {"x\xcd\xbe@example.com", 1},
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NSStringIsEmailFormat(s(c.text)), c.expected) << c.text;
  EXPECT_EQ(NSStringIsEmailFormat(QString()), 0);
}

TEST(IsPDFFile, ByExtension)
{
  // Only the last extension of the last path part counts, in either letter case. A name "pdf"
  // without a dot is refused, and so is a file whose folder is called "a.pdf".
  struct Case {
    const char* path;
    int expected;
  } cases[] = {
      {"/a/b/report.pdf", 1},
      {"Report.Pdf", 1},
      {"X.PDF", 1},
      {"a.pdf.zip", 0},
      {"pdf", 0},
      {"/a.pdf/readme", 0},
      {"", 0},
      {"/dir/archive.tar", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPDFFile(s(c.path)), c.expected) << c.path;
  EXPECT_EQ(IsPDFFile(QString()), 0);
}

TEST(IsEmpty, NullAndEmpty)
{
  EXPECT_EQ(NSStringIsEmpty(QString()), 1);
  EXPECT_EQ(NSStringIsEmpty(s("")), 1);
  // Nothing is trimmed: a single space is content.
  EXPECT_EQ(NSStringIsEmpty(s(" ")), 0);
}

} // namespace
