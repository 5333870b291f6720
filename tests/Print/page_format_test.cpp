// The page-handling panels of the print dialog, typed into with real keys.
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "Print/PageFormatBooklet.h"
#include "Print/PageFormatMultiple.h"
#include "Print/PageFormatPoster.h"
#include "Print/PageFormatSize.h"
#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"
#include "Print/SettingWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts the change notices a panel sends, so a test can tell that an edit was reported as well as
// stored. The sender is ignored.
struct Changes final : PrintDataDelegate {
  int count = 0;
  void OnPrintDataChanged(QObject*) override { ++count; }
};

// Ctrl+A selects the old text, so the first key replaces it. The rest is typed key by key, and the
// panel sees each partial entry: "150" passes through "1" and "15" before it is out of range.
void retype(QLineEdit& field, const QString& keys)
{
  QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&field, keys);
}

// A range text is parsed against count. A parse failure is recorded but does not stop the calling
// test.
PrintInfo pages(int32_t count, const char* ranges = nullptr)
{
  PrintInfo info;
  info.pageCount = count;
  if (ranges) {
    info.rangeType = PrintInfo::kCustomRanges;
    EXPECT_TRUE(PrintDataUtil::ParseRanges(ranges, info.ranges, count));
  }
  return info;
}

} // namespace

TEST(PageFormatBooklet, TheSheetRangeStaysWithinTheSheetsOfThePagesToPrint)
{
  struct Case {
    const char* name;
    PrintInfo info;
    int32_t sheets;
  };
  // A sheet holds four pages, two on each side, so the last sheet is the number of pages to print
  // divided by four, rounded up. Ten pages need 3 sheets and the six pages of 9-4 need 2. Repeats
  // count: 1-3 given three times is nine pages and needs 3.
  const Case cases[] = {
      {"ten pages", pages(10), 3},
      {"one page", pages(1), 1},
      {"descending range", pages(10, "9-4"), 2},
      {"repeats", pages(3, "1-3,1-3,1-3"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The panel writes into its record, so each round works on a copy of the const case. Record
    // and delegate are declared before the panel and so outlive it.
    PrintInfo info = c.info;
    Changes changes;
    std::unique_ptr<PageFormatBooklet> panel(PageFormatBooklet::create(&info, &changes));
    panel->InitPrintData();
    EXPECT_EQ(info.bookletSheetFrom, 1);
    EXPECT_EQ(info.bookletSheetTo, c.sheets);
    // Typed past the last sheet: held at it.
    retype(*panel->editSheetsTo, QStringLiteral("99"));
    EXPECT_EQ(panel->editSheetsTo->text(), QString::number(c.sheets));
    EXPECT_EQ(info.bookletSheetTo, c.sheets);
    EXPECT_GT(changes.count, 0);
  }
}

TEST(PageFormatBooklet, AFirstSheetAfterTheLastStartsAgainFromOne)
{
  PrintInfo info = pages(10);
  Changes changes;
  std::unique_ptr<PageFormatBooklet> panel(PageFormatBooklet::create(&info, &changes));
  panel->InitPrintData();
  retype(*panel->editSheetsTo, QStringLiteral("2"));
  // A first sheet of 3 lies after the last sheet, 2, and would leave an empty range. It goes back
  // to 1 in both record and field, and the last sheet is not raised to meet it.
  retype(*panel->editSheetsFrom, QStringLiteral("3"));
  EXPECT_EQ(info.bookletSheetFrom, 1);
  EXPECT_EQ(info.bookletSheetTo, 2);
  EXPECT_EQ(panel->editSheetsFrom->text(), QStringLiteral("1"));
}

TEST(PageFormatBooklet, NewRangesReclampTheSheetsWhenTheBookletIsShownAgain)
{
  PrintInfo info = pages(10);
  Changes changes;
  std::unique_ptr<PageFormatBooklet> panel(PageFormatBooklet::create(&info, &changes));
  panel->InitPrintData();
  panel->Deactivated();
  // The ranges change while the panel is inactive, so Activated has to clamp again: pages 1-4 fit
  // on one sheet, and the last sheet drops from 3 to 1.
  info.rangeType = PrintInfo::kCustomRanges;
  ASSERT_TRUE(PrintDataUtil::ParseRanges("1-4", info.ranges, 10));
  panel->Activated();
  EXPECT_EQ(info.bookletSheetFrom, 1);
  EXPECT_EQ(info.bookletSheetTo, 1);
  EXPECT_EQ(panel->editSheetsTo->text(), QStringLiteral("1"));
}

TEST(PageFormatMultiple, RowsAndColumnsAreTypedOnlyForTheCustomChoice)
{
  PrintInfo info = pages(10);
  Changes changes;
  std::unique_ptr<PageFormatMultiple> panel(PageFormatMultiple::create(&info, &changes));
  // The custom style comes last, so the loop ends with the row and column fields enabled for the
  // typing below.
  for (int style = 0; style <= PageFormatMultiple::kCustomStyle; ++style) {
    SCOPED_TRACE(style);
    panel->listPagesPerSheet->setCurrentIndex(style);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // sent by hand.
    emit panel->listPagesPerSheet->activated(style);
    EXPECT_EQ(info.sheetStyle, style);
    const bool custom = style == PageFormatMultiple::kCustomStyle;
    EXPECT_EQ(panel->editPagesRows->isEnabled(), custom);
    EXPECT_EQ(panel->editPagesCols->isEnabled(), custom);
  }
  // Held within 1 to 99 while typed.
  retype(*panel->editPagesRows, QStringLiteral("150"));
  retype(*panel->editPagesCols, QStringLiteral("0"));
  EXPECT_EQ(info.sheetRows, 99);
  EXPECT_EQ(info.sheetCols, 1);
  // Another choice leaves them as they were.
  panel->listPagesPerSheet->setCurrentIndex(1);
  emit panel->listPagesPerSheet->activated(1);
  panel->GatherEditingValue();
  EXPECT_EQ(info.sheetRows, 99);
  EXPECT_EQ(info.sheetCols, 1);
  EXPECT_EQ(info.sheetStyle, 1);
}

TEST(PageFormatPoster, TheOverlapShowsAndClampsInThePageUnit)
{
  struct Case {
    intptr_t units;
    const char* unitKey;
    const char* shown; // a stored half inch
    const char* typed;
    const char* clamped;
    float stored; // inches
  };
  // The overlap is stored in inches and is at most 2. At 72 points to the inch, half an inch shows
  // as 36 and a typed 200 is cut to 144, while 60 mm is cut to 50.8. The entries 1.5 inches and
  // 2.54 cm are within the limit and stay as typed.
  const Case cases[] = {
      {0, "IDS_PRINT_POINTS", "36", "200", "144", 2.0f},
      {1, "IDS_PRINT_INCH", "0.5", "1.5", "1.5", 1.5f},
      {2, "IDS_PRINT_MM", "12.70", "60", "50.8", 2.0f},
      {3, "IDS_PRINT_CM", "1.27", "2.54", "2.54", 1.0f},
      // Not a unit: inches.
      {7, "IDS_PRINT_INCH", "0.5", "3", "2", 2.0f},
  };
  // The unit is an application preference, not part of the record, so it is put back at the end
  // for the tests that follow.
  const intptr_t saved = DVAppGetPreference(kDVPrefPageUnits);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    DVAppSetPreference(kDVPrefPageUnits, c.units);
    PrintInfo info = pages(1);
    info.tileOverlap = 0.5f;
    Changes changes;
    std::unique_ptr<PageFormatPoster> panel(PageFormatPoster::create(&info, &changes));
    EXPECT_EQ(panel->editOverlap->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(panel->labelOverlapUnit->text(), SettingWidgets::localized(c.unitKey));
    retype(*panel->editOverlap, QString::fromLatin1(c.typed));
    EXPECT_EQ(panel->editOverlap->text(), QString::fromLatin1(c.clamped));
    EXPECT_FLOAT_EQ(info.tileOverlap, c.stored);
    EXPECT_GT(changes.count, 0);
  }
  DVAppSetPreference(kDVPrefPageUnits, saved);
}

TEST(PageFormatPoster, AScaleOfZeroBecomesOnePercent)
{
  PrintInfo info = pages(1);
  Changes changes;
  std::unique_ptr<PageFormatPoster> poster(PageFormatPoster::create(&info, &changes));
  // The poster stores its scale as a whole percentage. The size panel below stores a fraction, so
  // there 150 becomes 1.5 and the lowest scale, 1 percent, is 0.01.
  retype(*poster->editTileScale, QStringLiteral("0"));
  EXPECT_EQ(info.tileScale, 1);
  retype(*poster->editTileScale, QStringLiteral("250"));
  EXPECT_EQ(info.tileScale, 250);

  std::unique_ptr<PageFormatSize> size(PageFormatSize::create(&info, &changes));
  size->radioCustomSize->click();
  retype(*size->editCustomSize, QStringLiteral("0"));
  EXPECT_FLOAT_EQ(info.customScale, 0.01f);
  retype(*size->editCustomSize, QStringLiteral("150"));
  EXPECT_FLOAT_EQ(info.customScale, 1.5f);
}

TEST(PageFormatSize, EachChoiceSetsTheZoomAndOnlyCustomTakesAScale)
{
  PrintInfo info = pages(1);
  Changes changes;
  std::unique_ptr<PageFormatSize> panel(PageFormatSize::create(&info, &changes));
  struct Case {
    QRadioButton* radio;
    int32_t zoomType;
  };
  const Case cases[] = {{panel->radioFitPaper, 1},
                        {panel->radioShrinkOverSizedPages, 2},
                        {panel->radioCustomSize, 6},
                        {panel->radioActualSize, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoomType);
    c.radio->click();
    EXPECT_EQ(info.zoomType, c.zoomType);
    for (const Case& other : cases)
      EXPECT_EQ(other.radio->isChecked(), other.radio == c.radio);
    EXPECT_EQ(panel->editCustomSize->isEnabled(), c.zoomType == 6);
  }
  panel->chkRemoveMargins->click();
  EXPECT_TRUE(info.removeMargin);
  // Four radio clicks and one check box click give five notices. Choosing a radio button also
  // unchecks another, and that must not be reported as a second change.
  EXPECT_EQ(changes.count, 5);
}
