// The start screen's small widgets: file sizes, the hover table's exit
// timer, inset buttons, the tab header and the palette.
#include "UIStartView/YCustomButtonCell.h"
#include "UIStartView/YFileListUtils.h"
#include "UIStartView/YMouseTrackingTableView.h"
#include "UIStartView/YSColors.h"
#include "UIStartView/YTabHeaderControl.h"
#include "UIStartView/YTabItemController.h"

#include <QApplication>
#include <QDate>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each boundary is tested from both sides. 1023.5 * 1024 is 1048064, so that size already reads
// "1.0MB", while one byte less rounds to "1023.5KB"; the step from MB to GB works the same way at
// 1073217536. GB is the largest unit, so the biggest 64-bit value stays in it and must not
// overflow.
TEST(FileSize, UnitsChangeAtHalfAUnitBelowTheNext)
{
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {{0, "0B"},
               {1023, "1023B"},
               {1024, "1.0KB"},
               {1048063, "1023.5KB"},
               {1048064, "1.0MB"},
               {1073217535, "1023.5MB"},
               {1073217536, "1.0GB"},
               {5368709120, "5.0GB"},
               {UINT64_MAX, "17179869184.0GB"}};
  for (const auto& c : cases)
    EXPECT_EQ(YFileListUtils::formatFileSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// The medium style: abbreviated month name, no weekday, the locale's order.
TEST(FileListDate, MediumDatesHaveAShortMonthAndNoWeekday)
{
  // The single-digit day shows that no leading zero is added, and the four locales differ in
  // order, punctuation and abbreviation. The locale is passed in, so the default one plays no
  // part.
  const struct {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* text;
  } cases[] = {{QLocale::English, QLocale::UnitedStates, "Jan 5, 2026"},
               {QLocale::English, QLocale::UnitedKingdom, "5 Jan 2026"},
               {QLocale::German, QLocale::Germany, "5. Jan. 2026"},
               {QLocale::French, QLocale::France, "5 janv. 2026"}};
  for (const auto& c : cases) {
    const QLocale locale(c.language, c.territory);
    EXPECT_EQ(YFileListUtils::mediumDateString(QDate(2026, 1, 5), locale).toStdString(), c.text)
        << locale.name().toStdString();
  }
}

// Keeps each report as a pair of new row and previous row, where -1 stands for no row.
struct MoveRecorder final : YMouseTrackingTableViewDelegate {
  void tableViewOnMouseMovedToRow(YMouseTrackingTableView*, int row, int previous,
                                  const QPoint&) override
  {
    moves.append({row, previous});
  }
  QList<QPair<int, int>> moves;
};

class HoverTable : public testing::Test {
protected:
  void SetUp() override
  {
    // Four rows of 50 pixels fit in the 300-pixel table without scrolling, so a viewport y divided
    // by 50 gives the row: 60 is row 1, 110 is row 2 and 160 is row 3.
    model.setRowCount(4);
    model.setColumnCount(1);
    table.setModel(&model);
    table.verticalHeader()->setDefaultSectionSize(50);
    table.resize(300, 300);
    table.setMouseTrakingDelegate(&recorder);
    // The table asks this function for the cursor position, in global coordinates. The tests can
    // so place the pointer without moving the real one.
    table.setCursorPositionSource([this] { return table.viewport()->mapToGlobal(pointer); });
    table.show();
  }
  void moveTo(QPoint point)
  {
    // Set before the event is sent, so that the event and the position source agree while it is
    // handled.
    pointer = point;
    QMouseEvent move(QEvent::MouseMove, point, table.viewport()->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table.viewport(), &move);
  }

  QStandardItemModel model;
  YMouseTrackingTableView table;
  MoveRecorder recorder;
  QPoint pointer;
};

TEST_F(HoverTable, LeavingThroughACoveringButtonIsReportedByTheNextTick)
{
  moveTo(QPoint(10, 60));
  EXPECT_EQ(table.mouseInRow(), 1);
  // The pointer goes onto a button over row 1: the viewport sees it leave
  // while the pointer still stands over the row.
  QPushButton cover(table.viewport());
  // The button spans y 55 to 85, inside row 1's range of 50 to 99.
  cover.setGeometry(200, 55, 80, 30);
  QEvent leave(QEvent::Leave);
  // `pointer` is left at (10, 60), so the position source still answers with a point in row 1
  // although the viewport has been told of a leave.
  QApplication::sendEvent(table.viewport(), &leave);
  ASSERT_NE(table.mouseExitTimer(), nullptr);
  EXPECT_EQ(table.mouseExitTimer()->interval(), 100);
  EXPECT_TRUE(table.mouseExitTimer()->isActive());
  // Calling the handler directly stands in for a tick of the 100 ms timer. It compares the row
  // under the pointer with the remembered one and reports only a difference.
  table.onMouseExitTimer();
  EXPECT_EQ(recorder.moves.size(), 2) << "same row: nothing told";

  pointer = QPoint(-20, -20);
  table.onMouseExitTimer();
  ASSERT_EQ(recorder.moves.size(), 3);
  // Outside the viewport there is no row, so the report is -1 with row 1 as the previous one. The
  // move after it then starts from -1.
  EXPECT_EQ(recorder.moves.last(), qMakePair(-1, 1));
  // The next pointer event over the table stops it.
  moveTo(QPoint(10, 110));
  EXPECT_EQ(recorder.moves.last(), qMakePair(2, -1));
  EXPECT_EQ(table.mouseExitTimer(), nullptr);
}

// No mouse event follows the change, so the table itself has to drop a remembered row that no
// longer exists: row 3 is gone once only rows 0 and 1 remain.
TEST_F(HoverTable, RowsThatShrinkUnderThePointerAreForgotten)
{
  moveTo(QPoint(10, 160));
  EXPECT_EQ(table.mouseInRow(), 3);
  model.setRowCount(2);
  // Lets any update posted by the row change run before the check.
  QApplication::processEvents();
  EXPECT_EQ(table.mouseInRow(), -1);
}

// With no insets set, the custom rectangles must equal the base ones for an image beside the title
// and for one below it, and the size hint must equal that of a plain QPushButton with the same
// text.
TEST(CustomButton, ZeroInsetsLayOutLikeAPlainButton)
{
  QPushButton plain(QStringLiteral("Open a file"));
  YCustomButtonCell custom;
  custom.setText(plain.text());
  EXPECT_EQ(custom.sizeHint(), plain.sizeHint());
  const QRectF bounds(0, 0, 120, 30);
  for (auto position :
       {YCustomButtonCell::ImagePosition::Left, YCustomButtonCell::ImagePosition::Below}) {
    custom.setImagePosition(position);
    EXPECT_EQ(custom.titleRectForBounds(bounds), custom.baseTitleRectForBounds(bounds));
    EXPECT_EQ(custom.imageRectForBounds(bounds), custom.baseImageRectForBounds(bounds));
  }
}

TEST(CustomButton, InsetsMoveThePartsAndGrowTheSizeOnTheImagesSide)
{
  YCustomButtonCell button;
  button.setText(QStringLiteral("Recent"));
  // Taken before the insets are set, as the size hint includes them afterwards.
  const QSize base = button.sizeHint();
  const QRectF bounds(0, 0, 200, 40);
  button.setEdgeEnsets(QMarginsF(10, 4, 20, 6)); // left, top, right, bottom
  button.setImageTitleSpace(5);
  const QRectF title = button.baseTitleRectForBounds(bounds);
  const struct {
    YCustomButtonCell::ImagePosition position;
    QRectF title;
    QSize size;
  } cases[] = {
      {YCustomButtonCell::ImagePosition::Left,
       QRectF(title.x() + 15, title.y() + 4, title.width() - 35, title.height() - 10),
       base + QSize(35, 10)},
      {YCustomButtonCell::ImagePosition::Trailing,
       QRectF(title.x() - 25, title.y() + 4, title.width() - 35, title.height() - 10),
       base + QSize(35, 10)},
      {YCustomButtonCell::ImagePosition::Above,
       QRectF(title.x() + 10, title.y() + 9, title.width() - 30, title.height() - 15),
       base + QSize(30, 15)},
      {YCustomButtonCell::ImagePosition::Below,
       QRectF(title.x() + 10, title.y() - 11, title.width() - 30, title.height() - 15),
       base + QSize(30, 15)},
      {YCustomButtonCell::ImagePosition::ImageOnly, title, base + QSize(30, 10)},
  };
  for (const auto& c : cases) {
    button.setImagePosition(c.position);
    EXPECT_EQ(button.titleRectForBounds(bounds), c.title) << int(c.position);
    EXPECT_EQ(button.sizeHint(), c.size) << int(c.position);
  }
}

// Records the indexes told to the delegate, so an empty list shows that a selection was made
// quietly.
struct TabRecorder final : YTabHeaderControlDelegate {
  void tabHeaderControlOnTabItemSelected(YTabHeaderControl*, int index) override
  {
    selected.append(index);
  }
  QList<int> selected;
};

TEST(TabHeader, ClicksSelectAndTellCodeSelectsQuietly)
{
  YTabHeaderControl header;
  TabRecorder recorder;
  header.setTabHeaderDelegate(&recorder);
  header.addTabItem(QStringLiteral("Recent"));
  header.addTabItem(QStringLiteral("Dropbox"));
  // Adding tabs selects none of them; the caller has to choose the first one.
  EXPECT_EQ(header.selectedIndex(), -1);
  header.selectTabItem(0);
  EXPECT_TRUE(recorder.selected.isEmpty());
  // The selected tab's button is disabled, so it can't be clicked a second time.
  EXPECT_FALSE(header.tabItems()[0]->tabButton()->isEnabled());
  // The header is never shown in this test, so isVisible would be false for every child. isHidden
  // tells whether the hint itself was hidden.
  EXPECT_FALSE(header.tabItems()[0]->tabSelectedHintView()->isHidden());

  header.tabItems()[1]->tabButton()->click();
  EXPECT_EQ(recorder.selected, QList<int>{1});
  EXPECT_TRUE(header.tabItems()[0]->tabButton()->isEnabled());
  EXPECT_TRUE(header.tabItems()[0]->tabSelectedHintView()->isHidden());
  EXPECT_TRUE(header.tabItems()[1]->selected());

  // Inserting before the selection keeps the same tab selected.
  header.insertTabItem(QStringLiteral("OneDrive"), 0);
  // Dropbox was at index 1 and the insertion at 0 shifts it to 2, so the stored index has to move
  // with it.
  EXPECT_EQ(header.selectedIndex(), 2);
  EXPECT_EQ(header.tabItems()[2]->name(), QStringLiteral("Dropbox"));
  header.removeTabItemAtIndex(2);
  // Removing the selected tab leaves none selected; the selection doesn't pass to a neighbour.
  EXPECT_EQ(header.selectedIndex(), -1);
}

// In each pair the first colour is the light value and the second the dark one. The comparison is
// exact, so a deliberate change of colour has to be made here as well.
TEST(Palette, NamedColoursKeepTheirLightAndDarkValues)
{
  EXPECT_EQ(YSColors::startTableHighlightColor(),
            YSNamedColor(QColor(210, 235, 232), QColor(81, 116, 111)));
  EXPECT_EQ(YSColors::startTableSecondFontColor(),
            YSNamedColor(QColor(113, 113, 113), QColor(200, 200, 200)));
  EXPECT_EQ(YSColors::startRecentTabHeaderDisabledFontColor(),
            YSNamedColor(QColor(0, 0, 0), QColor(255, 255, 255)));
}

} // namespace
