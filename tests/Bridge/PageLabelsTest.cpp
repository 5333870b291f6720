// Page labels read from, turned into and written back to real documents.
#include "BridgeTestEnv.h"

#include "Common/YSPageLabels.h"
#include "Fixtures.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tessarin::test::PageSpec;

// Small PDFs are built with a given page label tree in their catalog, then opened to check how
// YSPageLabels turns ranges into one text per page, finds a page from typed text and writes
// changed ranges back. Page indexes passed in start at 0, while getPageNum answers page numbers
// from 1. After a change the tests call update() before they read labels again. The fixture keeps
// the opened documents and closes them at teardown, and the switch for logical page numbers is
// static, so it is cleared there too.
DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

class PageLabelsTest : public testing::Test {
protected:
  // Writes a document of default pages and opens it; catalog is raw PDF text for the catalog
  // dictionary. The counter gives each document of a test its own file name. The fixture closes
  // the result, so callers must not.
  DDDoc open(int pages, const std::string& catalog = "")
  {
    const std::string path =
        tessarin::test::bridgeScratchFolder("labels") + "/doc" + std::to_string(++count_) + ".pdf";
    tessarin::test::makePdf(path, std::vector<PageSpec>(static_cast<std::size_t>(pages)), catalog);
    DDDoc doc = tessarin::test::openDoc(path);
    docs_.push_back(doc);
    return doc;
  }
  void TearDown() override
  {
    // The procedure is static and would otherwise turn labels off for later tests.
    YSPageLabels::setLogicalPageNumbersProc(nullptr);
    for (DDDoc doc : docs_)
      DDDocClose(doc);
  }
  QStringList labels(const YSPageLabels& labels, int pages)
  {
    QStringList out;
    for (int page = 0; page < pages; ++page)
      out.append(labels.getLabelText(page));
    return out;
  }

private:
  int count_ = 0;
  std::vector<DDDoc> docs_;
};

// Pairs of a start index and a range: lower-case Roman from page index 0, then decimal from index
// 3, counting from 5 behind "A-". Index 4 therefore reads "A-6".
const char* const kRomanThenPrefixed =
    "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D /St 5 /P (A-) >>] >>";

TEST_F(PageLabelsTest, ReadsRangesIntoLabelsAndBack)
{
  YSPageLabels pageLabels(open(6, kRomanThenPrefixed));
  EXPECT_EQ(labels(pageLabels, 6), (QStringList{"i", "ii", "iii", "A-5", "A-6", "A-7"}));
  EXPECT_TRUE(pageLabels.isExistPageLabel());
  // The label is followed by the page number in parentheses: index 4 is page 5.
  EXPECT_EQ(pageLabels.getLastPageLabelText(4), QStringLiteral("A-6 (5)"));

  // "6" is no label here, so it is taken as a page number; "7" exceeds the six pages. "3a" is
  // refused although it begins with a digit.
  struct Case {
    const char* text;
    bool found;
    int32_t page;
  } cases[] = {{"iii", true, 3}, {"A-7", true, 6}, {"6", true, 6}, {"7", false, 0},
               {"0", false, 0},  {"3a", false, 0}, {"", false, 0}};
  for (const Case& c : cases) {
    int32_t page = 0;
    EXPECT_EQ(pageLabels.getPageNum(QString::fromLatin1(c.text), &page), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(page, c.page) << c.text;
    }
  }

  // A number that names no page is still written out.
  int32_t beyond = 0;
  EXPECT_FALSE(pageLabels.getPageNum(QStringLiteral("7"), &beyond));
  EXPECT_EQ(beyond, 7);

  // With logical page numbers off, labels are page numbers.
  YSPageLabels::setLogicalPageNumbersProc([] { return false; });
  EXPECT_EQ(pageLabels.getLabelText(0), QStringLiteral("1"));
  EXPECT_FALSE(pageLabels.isExistPageLabel());
}

TEST_F(PageLabelsTest, WithoutLabelsPagesAreNumbers)
{
  YSPageLabels pageLabels(open(3));
  EXPECT_TRUE(pageLabels.array().empty());
  EXPECT_EQ(labels(pageLabels, 3), (QStringList{"1", "2", "3"}));
  EXPECT_FALSE(pageLabels.isExistPageLabel());
  int32_t page = 0;
  EXPECT_TRUE(pageLabels.getPageNum(QStringLiteral("3"), &page));
  EXPECT_FALSE(pageLabels.getPageNum(QStringLiteral("4"), &page));
}

TEST_F(PageLabelsTest, ACatalogClaimingMorePagesIsHeldToTheDocument)
{
  // The second range starts past the last page; a style-less range shows
  // its prefix alone.
  YSPageLabels pageLabels(
      open(2, "/PageLabels << /Nums [0 << /P (Cover) >> 1 << /S /D >> 40 << /S /R >>] >>"));
  // Of the three listed ranges, the one starting at 40 adds nothing to a document of two pages.
  ASSERT_EQ(pageLabels.array().size(), 2u);
  EXPECT_EQ(labels(pageLabels, 2), (QStringList{"Cover", "1"}));
}

TEST_F(PageLabelsTest, RangesOutOfOrderRepeatedOrHugeGiveOneEntryPerPage)
{
  // Ranges keyed 0 a thousand times once made a copy per range and page.
  std::string repeated;
  for (int i = 0; i < 1000; ++i)
    repeated += "0 << /S /D >> ";
  const std::string prefix(1000, 'p');
  YSPageLabels pageLabels(
      open(6, "/PageLabels << /Nums [3 << /S /D >> 0 << /S /r >> " + repeated +
                  "5 << /S /R /St 2147483000 >> 1 << /S /D /St 2147483647 /P (" + prefix +
                  ") >> 3 << /S /A >>] >>"));
  // The starts that count are 0, 1, 3 and 5, yet the array holds one entry per page, however many
  // ranges are listed.
  ASSERT_EQ(pageLabels.array().size(), 6u);
  const QStringList shown = labels(pageLabels, 6);
  // The first listed of equal starts counts; a start near the largest
  // number saturates.
  EXPECT_EQ(shown[0], QStringLiteral("i"));
  // The prefix of 1000 characters is cut to 256. The start is already the largest 32-bit number,
  // so the next page repeats it instead of overflowing.
  EXPECT_EQ(shown[1], QString(256, QLatin1Char('p')) + QStringLiteral("2147483647"));
  EXPECT_EQ(shown[2], shown[1]);
  // Index 3 is listed first as decimal and later as letters; the first one wins, giving 1 and 2.
  EXPECT_EQ(shown.mid(3, 2), (QStringList{"1", "2"}));
  // Written in full, 2147483000 would need over two million M's, so the length of the numeral is
  // bounded.
  EXPECT_LE(shown[5].size(), 120);
  EXPECT_TRUE(shown[5].startsWith(QString(99, QLatin1Char('M'))));
  int32_t page = 0;
  EXPECT_TRUE(pageLabels.getPageNum(QStringLiteral("2"), &page));
  // "2" is the label at index 4, so the answer is page 5 and not page 2: labels go before page
  // numbers.
  EXPECT_EQ(page, 5);
}

TEST_F(PageLabelsTest, NumbersInEachStyle)
{
  // Letters repeat after each 26: 52 is ZZ, and 53 = 2 * 26 + 1 is three a's. Thousands simply
  // repeat M, so 4000 is MMMM. Zero in Roman and an empty style both give an empty text.
  struct Case {
    int32_t n;
    const char* style;
    const char* text;
  } cases[] = {{49, "R", "XLIX"}, {99, "R", "XCIX"}, {1999, "R", "MCMXCIX"}, {4000, "R", "MMMM"},
               {14, "r", "xiv"},  {0, "R", ""},      {27, "A", "AA"},        {52, "A", "ZZ"},
               {53, "a", "aaa"},  {26, "A", "Z"},    {7, "D", "7"},          {7, "", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(GetLabelText(c.n, atom(c.style)), QString::fromLatin1(c.text)) << c.n << c.style;
  // 5000 would need 193 letters, as 4999 / 26 is 192; the result is cut at 99.
  EXPECT_EQ(DeciToCharacter(5000).size(), 99);
  // A smaller numeral before a larger one is subtracted even in irregular forms: IL is 50 - 1, and
  // mim is 1000 + (1000 - 1). A foreign character makes the whole value 0.
  EXPECT_EQ(RomeToDeci(QStringLiteral("IL")), 49);
  EXPECT_EQ(RomeToDeci(QStringLiteral("mim")), 1999);
  EXPECT_EQ(RomeToDeci(QStringLiteral("X1")), 0);
}

TEST_F(PageLabelsTest, ATypedIrregularNumeralStillFindsItsPage)
{
  YSPageLabels pageLabels(open(60, "/PageLabels << /Nums [0 << /S /R >>] >>"));
  int32_t page = 0;
  ASSERT_TRUE(pageLabels.getPageNum(QStringLiteral("XLIX"), &page));
  EXPECT_EQ(page, 49);
  // Cleared so that the 49 from the lookup before cannot satisfy the next check.
  page = 0;
  // Page 49 is labelled XLIX, so "IL" equals no label text and can only be found by its value.
  ASSERT_TRUE(pageLabels.getPageNum(QStringLiteral("IL"), &page));
  EXPECT_EQ(page, 49);
}

TEST_F(PageLabelsTest, NumberingPagesOfADocumentWithoutLabelsWritesThreeRanges)
{
  DDDoc doc = open(10);
  YSPageLabels pageLabels(doc);
  YSPageLabelInfo range;
  // Both ends are page indexes and inclusive: 2 to 4 covers three pages.
  range.from = 2;
  range.to = 4;
  range.style = atom("R");
  pageLabels.updatePageLabels(range);

  // Read straight from the catalog before update(), which shows that the change went into the
  // document itself. Nums is flat, a start followed by its dictionary, so six elements are three
  // ranges, starting at 0, 2 and 5.
  const DabObj nums = DabDictGet(DabDictGet(DabDocGetRoot(doc), atom("PageLabels")), atom("Nums"));
  ASSERT_EQ(DabArrayLength(nums), 6);
  EXPECT_EQ(DabIntegerValue(DabArrayGet(nums, 0)), 0);
  EXPECT_EQ(DabIntegerValue(DabArrayGet(nums, 2)), 2);
  EXPECT_EQ(DabIntegerValue(DabArrayGet(nums, 4)), 5);
  pageLabels.update();
  // The tail goes on with 3, the number after "2", as if the renumbered pages had not been
  // counted.
  EXPECT_EQ(labels(pageLabels, 10),
            (QStringList{"1", "2", "I", "II", "III", "3", "4", "5", "6", "7"}));
}

TEST_F(PageLabelsTest, ARangeInsideAnotherSplitsItAndTheTailContinues)
{
  YSPageLabels pageLabels(open(8, "/PageLabels << /Nums [0 << /S /D >>] >>"));
  YSPageLabelInfo range;
  range.from = 3;
  range.to = 4;
  range.style = atom("a");
  pageLabels.updatePageLabels(range);
  pageLabels.update();
  EXPECT_EQ(labels(pageLabels, 8), (QStringList{"1", "2", "3", "a", "b", "4", "5", "6"}));

  // Extending the previous numbering over pages 3 and 4.
  pageLabels.extendNumbering(3, 4);
  pageLabels.update();
  EXPECT_EQ(labels(pageLabels, 8), (QStringList{"1", "2", "3", "4", "5", "4", "5", "6"}));
}

} // namespace
