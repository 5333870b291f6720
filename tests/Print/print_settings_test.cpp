/*
 * Sends print records through PrintDataUtil's save and load and checks what the application's
 * preference store keeps, resets or corrects on the way. The store is shared state, so the fixture
 * clears its print section around each test. A record must be marked as filled from the
 * preferences before a save writes anything; loading sets that mark itself. Values are also put
 * into the store directly, to see how loading treats ones no save would produce. Two separate
 * tests at the end need no store: one checks the draw flags for each kind of content, the other
 * that a copied record keeps its own sheets.
 */
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/YSPrefStore.h"
#include "Print/PaperLayout.h"
#include "Print/PrintDataUtil.h"
#include "Print/PrintInfo.h"
#include "Print/PrintPrivate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The store's full key names are this section, a dot and the key, which is what the key filters
// below look for.
constexpr char kSection[] = "PRINTSETTING";

// Every test starts and ends without stored print settings.
class PrintSettingsTest : public testing::Test {
protected:
  void SetUp() override { DVAppRemovePref(kSection); }
  void TearDown() override { DVAppRemovePref(kSection); }

  // The fallback is a number no test stores, so a missing key cannot pass for a saved value.
  static int32_t stored(const char* key) { return DVAppGetPrefInt(kSection, key, -12345); }
  // Starts from a fresh record, so nothing from an earlier load can show through.
  static PrintInfo read()
  {
    PrintInfo info;
    PrintDataUtil::GetPrintInfo(info);
    return info;
  }
};

TEST_F(PrintSettingsTest, NothingStoredReadsTheDefaultsOfTheStore)
{
  const PrintInfo info = read();
  EXPECT_TRUE(info.fromPrefs);
  EXPECT_EQ(info.rangeType, 0);
  EXPECT_TRUE(info.collate);
  EXPECT_FALSE(info.reverse);
  EXPECT_EQ(info.content, 0);
  EXPECT_EQ(info.zoomType, 1); // fit to paper, not the record's actual size
  EXPECT_TRUE(info.autoRotateCenter);
  EXPECT_EQ(info.imageDpi, 300);
  EXPECT_EQ(info.tileOverlap, 0.0f);
  EXPECT_EQ(info.sheetCols, 2);
  EXPECT_EQ(info.sheetRows, 1);
  EXPECT_EQ(info.pageSizeType, 0);
}

TEST_F(PrintSettingsTest, ASavedRecordReadsBackWithTheRangeScaleCopiesAndOrientationReset)
{
  // The values differ from what an empty store reads as, so a field that is dropped on the way
  // shows up.
  PrintInfo saved;
  saved.fromPrefs = true;
  saved.rangeType = 3;
  saved.subset = 2;
  saved.copies = 5;
  saved.collate = false;
  saved.reverse = true;
  saved.content = 2;
  saved.zoomType = 5;
  saved.autoRotateCenter = false;
  saved.tileScale = 250;
  saved.tileOverlap = 0.75f;
  saved.cutMarks = 2;
  saved.tileLabels = true;
  saved.sheetStyle = 5;
  saved.printAsImage = true;
  saved.imageDpi = 600;
  saved.removeMargin = true;
  saved.printToFile = true;
  saved.tileOnlyLargePage = true;
  saved.bookletBinding = 3;
  saved.bookletSubset = 2;
  saved.printBorder = true;
  saved.sizeByPdf = true;
  saved.pageOrder = 3;
  saved.sheetCols = 7;
  saved.sheetRows = 9;
  saved.pageSizeType = 2;
  saved.customScale = 2.5f;
  saved.orientation = 2;
  PrintDataUtil::SavePrintInfo(saved);

  // The range type and the tile scale do reach the store; it is loading that resets them, as the
  // checks on info show.
  EXPECT_EQ(stored("PAGERANGE"), 3);
  EXPECT_EQ(stored("ZOOMTPSCALE"), 250);
  EXPECT_EQ(stored("PRINTASIMAGEDPI"), 600);

  // Filled before loading to tell the two kinds of field apart: the page count, ranges and booklet
  // sheets must survive, while the current page goes back to 0.
  PrintInfo info;
  info.pageCount = 12;
  info.ranges = {{1, 4}};
  info.bookletSheetFrom = 2;
  info.bookletSheetTo = 3;
  info.curPage = 6;
  PrintDataUtil::GetPrintInfo(info);
  // Reset whatever was saved.
  EXPECT_EQ(info.rangeType, 0);
  EXPECT_EQ(info.subset, 0);
  EXPECT_EQ(info.copies, 1);
  EXPECT_EQ(info.tileScale, 100);
  EXPECT_EQ(info.customScale, 1.0f);
  EXPECT_EQ(info.orientation, 1);
  EXPECT_EQ(info.curPage, 0);
  // Read back.
  EXPECT_FALSE(info.collate);
  EXPECT_TRUE(info.reverse);
  EXPECT_EQ(info.content, 2);
  EXPECT_EQ(info.zoomType, 5);
  EXPECT_FALSE(info.autoRotateCenter);
  EXPECT_FLOAT_EQ(info.tileOverlap, 0.75f);
  EXPECT_EQ(info.cutMarks, 2);
  EXPECT_TRUE(info.tileLabels);
  EXPECT_EQ(info.sheetStyle, 5);
  EXPECT_TRUE(info.printAsImage);
  EXPECT_EQ(info.imageDpi, 600);
  EXPECT_TRUE(info.removeMargin);
  EXPECT_TRUE(info.printToFile);
  EXPECT_TRUE(info.tileOnlyLargePage);
  EXPECT_EQ(info.bookletBinding, 3);
  EXPECT_EQ(info.bookletSubset, 2);
  EXPECT_TRUE(info.printBorder);
  EXPECT_TRUE(info.sizeByPdf);
  EXPECT_EQ(info.pageOrder, 3);
  EXPECT_EQ(info.sheetCols, 7);
  EXPECT_EQ(info.sheetRows, 9);
  EXPECT_EQ(info.pageSizeType, 2);
  // Left to the caller.
  EXPECT_EQ(info.pageCount, 12);
  ASSERT_EQ(info.ranges.size(), 1u);
  EXPECT_EQ(info.bookletSheetFrom, 2);
  EXPECT_EQ(info.bookletSheetTo, 3);
}

// Both limits are themselves allowed. A value outside is replaced, not moved to the nearer limit:
// 1201 reads as 300, not 1200.
TEST_F(PrintSettingsTest, AResolutionOutside72To1200ReadsAs300)
{
  const struct {
    int32_t stored;
    int32_t read;
  } cases[] = {{71, 300}, {72, 72}, {1200, 1200}, {1201, 300}, {-5, 300}, {600, 600}};
  for (const auto& c : cases) {
    DVAppSetPrefInt(kSection, "PRINTASIMAGEDPI", c.stored);
    EXPECT_EQ(read().imageDpi, c.read) << c.stored;
  }
}

TEST_F(PrintSettingsTest, TheResolutionIsWrittenOnlyWhenPrintingAsImage)
{
  // Stored beforehand, so that a save which skips the key can be told from one that writes it.
  DVAppSetPrefInt(kSection, "PRINTASIMAGEDPI", 150);
  PrintInfo info;
  info.fromPrefs = true;
  info.imageDpi = 600;
  PrintDataUtil::SavePrintInfo(info);
  EXPECT_EQ(stored("PRINTASIMAGEDPI"), 150);
  info.printAsImage = true;
  PrintDataUtil::SavePrintInfo(info);
  EXPECT_EQ(stored("PRINTASIMAGEDPI"), 600);
}

TEST_F(PrintSettingsTest, AnOverlapOfZeroIsWrittenSoTheOldOneDoesNotReturn)
{
  PrintInfo info;
  info.fromPrefs = true;
  info.tileOverlap = 0.5f;
  PrintDataUtil::SavePrintInfo(info);
  // Shows that 0.5 really is in the store; otherwise the 0 read later would prove nothing.
  EXPECT_FLOAT_EQ(read().tileOverlap, 0.5f);
  info.tileOverlap = 0.0f;
  PrintDataUtil::SavePrintInfo(info);
  EXPECT_EQ(read().tileOverlap, 0.0f);
}

TEST_F(PrintSettingsTest, ARecordNotFilledFromThePreferencesIsNeverWritten)
{
  PrintInfo info;
  // Changed from the defaults so that there is something to save; fromPrefs stays false, and that
  // alone must hold the save back.
  info.zoomType = 4;
  info.printAsImage = true;
  PrintDataUtil::SavePrintInfo(info);
  EXPECT_TRUE(YSPrefStore::application().keys().filter(QStringLiteral("PRINTSETTING.")).isEmpty());
}

TEST_F(PrintSettingsTest, AllTwentyFourKeysAreWritten)
{
  PrintInfo info;
  info.fromPrefs = true;
  // Without this the resolution key would be left out and the count would fall short of 24. A new
  // setting has to raise the number here.
  info.printAsImage = true;
  PrintDataUtil::SavePrintInfo(info);
  EXPECT_EQ(YSPrefStore::application().keys().filter(QStringLiteral("PRINTSETTING.")).size(), 24);
}

// Stored values the dialog cannot make must not reach the layout: a grid of
// 0 would divide by zero, an overlap above 2 inches would block OK.
TEST_F(PrintSettingsTest, StoredValuesOutOfRangeAreHeldToWhatTheDialogCanShow)
{
  // Two treatments are mixed here. A choice that does not exist falls back to its default, so zoom
  // type 12 reads as 1, while the grid counts are held to 1 to 99, so 500 reads as 99 and -3 as 1.
  const struct {
    const char* key;
    int32_t stored;
    // A pointer to the member lets one loop check different fields of the record.
    int32_t PrintInfo::*field;
    int32_t read;
  } cases[] = {
      {"ZOOMTYPE2", 12, &PrintInfo::zoomType, 1},
      {"ZOOMTYPE2", -1, &PrintInfo::zoomType, 1},
      {"ZOOMTYPE2", 7, &PrintInfo::zoomType, 7},
      {"CONTENT", 5, &PrintInfo::content, 0},
      {"ZOOMSHEETSTYLE", 6, &PrintInfo::sheetStyle, 0},
      {"ZOOMSHEETSTYLE", 5, &PrintInfo::sheetStyle, 5},
      {"PRINTCOL", 0, &PrintInfo::sheetCols, 1},
      {"PRINTCOL", -3, &PrintInfo::sheetCols, 1},
      {"PRINTROW", 500, &PrintInfo::sheetRows, 99},
      {"PRINTROW", 99, &PrintInfo::sheetRows, 99},
      {"ZOOMPAGEORDER", 4, &PrintInfo::pageOrder, 0},
      {"BOOKLETBIND", 7, &PrintInfo::bookletBinding, 0},
      {"BOOKLETSUBSET", -1, &PrintInfo::bookletSubset, 0},
      {"BOOKLETSUBSET", 3, &PrintInfo::bookletSubset, 0},
      {"PAGESIZETYPE", 4, &PrintInfo::pageSizeType, 0},
      {"PAGESIZETYPE", 3, &PrintInfo::pageSizeType, 3},
  };
  for (const auto& c : cases) {
    // Removes the previous row's key, so each value is read on its own.
    DVAppRemovePref(kSection);
    DVAppSetPrefInt(kSection, c.key, c.stored);
    EXPECT_EQ(read().*c.field, c.read) << c.key << " " << c.stored;
  }

  const struct {
    double stored;
    float read;
  } overlaps[] = {{3.5, 2.0f}, {-1.0, 0.0f}, {1.25, 1.25f}};
  // The overlap is moved to the nearer limit of 0 to 2 inches: 3.5 reads as 2 and -1 as 0.
  for (const auto& c : overlaps) {
    DVAppSetPrefDouble(kSection, "ZOOMTPOVERLAP", c.stored);
    EXPECT_FLOAT_EQ(read().tileOverlap, c.read) << c.stored;
  }
}

TEST_F(PrintSettingsTest, AValueThatIsNotANumberReadsAsTheDefault)
{
  // Both strings would be valid settings if they were converted. Reading the defaults instead
  // shows that the stored type counts, not the text.
  DVAppSetPrefString(kSection, "ZOOMTYPE2", "4");
  DVAppSetPrefString(kSection, "COLLATE", "0");
  const PrintInfo info = read();
  EXPECT_EQ(info.zoomType, 1);
  EXPECT_TRUE(info.collate);
}

TEST_F(PrintSettingsTest, TheNumericLocaleBeforeASaveIsInForceAfterIt)
{
  // Copied into a string, because a later setlocale call may overwrite the buffer it returns.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  PrintInfo info;
  info.fromPrefs = true;
  info.tileOverlap = 0.5f;
  PrintDataUtil::SavePrintInfo(info);
  const std::string after = std::setlocale(LC_NUMERIC, nullptr);
  // The decimal comma does not reach the stored number.
  const float overlap = read().tileOverlap;
  // The locale belongs to the whole process, so it is put back before the results are checked.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(after, "de_DE.UTF-8");
  EXPECT_FLOAT_EQ(overlap, 0.5f);
}

TEST(PrintContentTest, EachContentPassesItsDrawFlags)
{
  EXPECT_EQ(PrintDataUtil::GetPrintContentType(0), 0x100C000);
  EXPECT_EQ(PrintDataUtil::GetPrintContentType(1), 0x4000);
  EXPECT_EQ(PrintDataUtil::GetPrintContentType(2), 0x5000);
  // A kind of content that is not known, here 3 and -1, gets the same flags as 1.
  EXPECT_EQ(PrintDataUtil::GetPrintContentType(3), 0x4000);
  EXPECT_EQ(PrintDataUtil::GetPrintContentType(-1), 0x4000);
  EXPECT_TRUE(PrintPrivate::UseSuiteStyle());
}

TEST(PrintInfoTest, ACopiedRecordOwnsItsSheets)
{
  PrintInfo info;
  info.pageCount = 5;
  PrintDataUtil::UpdatePaperLayout(info);
  PrintInfo copy = info;
  // Laying out and then clearing the original must not reach the copy, which keeps its five sheets
  // with page index 4 on the last.
  info.pageCount = 2;
  PrintDataUtil::UpdatePaperLayout(info);
  info.paperLayout.Clear();
  ASSERT_EQ(copy.paperLayout.PaperCount(), 5);
  EXPECT_EQ(copy.paperLayout.Paper(4).pages[0], 4);
  // Assignment replaces the five sheets with the original's empty layout; it does not add to them.
  copy = info;
  EXPECT_EQ(copy.paperLayout.PaperCount(), 0);
}

} // namespace
