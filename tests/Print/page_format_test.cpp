// The page-handling panels of the print dialog, typed into with real keys.
#include "Print/PageFormatBooklet.h"
#include "Print/PageFormatMultiple.h"
#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Changes final : PrintDataDelegate {
  int count = 0;
  void OnPrintDataChanged(QObject*) override { ++count; }
};

void retype(QLineEdit& field, const QString& keys)
{
  QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&field, keys);
}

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
  const Case cases[] = {
      {"ten pages", pages(10), 3},
      {"one page", pages(1), 1},
      {"descending range", pages(10, "9-4"), 2},
      {"repeats", pages(3, "1-3,1-3,1-3"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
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
  for (int style = 0; style <= PageFormatMultiple::kCustomStyle; ++style) {
    SCOPED_TRACE(style);
    panel->listPagesPerSheet->setCurrentIndex(style);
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
