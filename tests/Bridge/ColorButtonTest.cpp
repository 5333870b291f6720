// The colour button and its palette: the palette's size and colours, the
// no-colour cell only where supported, how often a choice sends the action,
// the unknown-colour look, and the shared colour panel that remembers the
// button that opened it.
#include "Common/YSColorButton.h"
#include "Common/YSColorPaletteView.h"
#include "Common/YSColorPopover.h"
#include "Common/YSColorPopoverViewController.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A button counting its actions, with its palette made.
struct Fixture {
  Fixture()
  {
    // Counts each send of the action, so a test can tell one send from two.
    QObject::connect(&button, &YSColorButton::colorAction, [this] { ++actions; });
    button.resize(44, 24);
    button.preparePopover();
  }
  YSColorPaletteView* palette() const
  {
    return button.popover()->contentViewController()->paletteView();
  }
  // A press on the palette's cell.
  void click(int cell)
  {
    // Cells run row by row, eight to a row. Cell 9 is column 1, row 1, and with cells of 20 the
    // point is (30, 30), well inside the cell.
    const QPointF at(YSColorPaletteView::kCellSize * (cell % 8) + 10,
                     YSColorPaletteView::kCellSize * (cell / 8) + 10);
    // The move goes first, as a real pointer reaches a cell before it presses there. Both events
    // are sent, not posted, so the palette has handled them by the time click() returns.
    QMouseEvent move(QEvent::MouseMove, at, palette()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(palette(), &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, palette()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(palette(), &press);
  }

  YSColorButton button;
  int actions = 0;
};

// Renders the widget afresh on each call, so the colour shows its state at that moment. The
// coordinates count pixels of the rendered image.
QColor pixel(QWidget& widget, int x, int y)
{
  return widget.grab().toImage().pixelColor(x, y);
}

TEST(ColorPalette, IsFiveRowsOfEightWithTheFixedColours)
{
  Fixture f;
  YSColorPaletteView* palette = f.palette();
  EXPECT_EQ(palette->size(), QSize(160, 100));
  EXPECT_EQ(palette->col(), 8);
  EXPECT_EQ(palette->row(), 5);
  // Five rows of eight make 40 cells but only 39 colours: cell 0 is the no-colour cell, so cell n
  // finds its colour at index n - 1.
  ASSERT_EQ(palette->colors().size(), 39u);
  const struct {
    int cell;
    QRgb rgb;
  } samples[] = {{1, 0x000000}, {7, 0x333333}, {9, 0xFF6600}, {22, 0x808080}, {39, 0xFFFFFF}};
  for (const auto& s : samples)
    EXPECT_EQ(palette->colors()[size_t(s.cell - 1)], QColor::fromRgb(0xFF000000u | s.rgb))
        << s.cell;
  // The cell's inside shows its colour: cell 9 sits at (20, 20).
  EXPECT_EQ(pixel(*palette, 30, 30), QColor(0xFF, 0x66, 0x00));
}

TEST(ColorPalette, NoColourCellCountsOnlyWhereSupportedAndAChoiceSendsOnceOrTwice)
{
  struct Case {
    bool supportNoColor;
    bool continuous;
    int cell;
    int actions;
    // Compared only where an action is expected; otherwise the button must still show the unknown
    // look it started with.
    unsigned display;
  };
  const Case cases[] = {
      {false, false, 0, 0, YSColorButton::kShowColor},  // never reported
      {true, false, 0, 1, YSColorButton::kShowNoColor}, // no colour chosen
      {false, false, 9, 1, YSColorButton::kShowColor},
      {false, true, 9, 2, YSColorButton::kShowColor}, // the panel's setter sends too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.supportNoColor << c.continuous << c.cell);
    Fixture f;
    f.button.setSupportNoColor(c.supportNoColor);
    f.button.setContinuousColorPanel(c.continuous);
    // Starting from the unknown look makes a choice visible in display(). Setting that look sends
    // no action, so the count still begins at 0.
    f.button.setColor(YSColorButton::kShowUnknown, QColor());
    f.button.popover()->show();
    f.click(c.cell);
    // The condition reads as (supportNoColor || cell) ? cell : -1. Only the first case, cell 0
    // without support, expects -1; with support the same cell gives index 0.
    EXPECT_EQ(f.palette()->index(), c.supportNoColor || c.cell ? c.cell : -1);
    EXPECT_EQ(f.actions, c.actions);
    EXPECT_EQ(f.button.display(), c.actions ? c.display : unsigned(YSColorButton::kShowUnknown));
    // The popover closes on a choice that was sent and stays open when the press was ignored.
    EXPECT_EQ(f.button.popover()->isVisible(), c.actions == 0);
    if (c.cell == 9)
      EXPECT_EQ(f.button.color(), QColor(0xFF, 0x66, 0x00));
  }
}

TEST(ColorButton, UnknownTypeShowsItsImageOrTheNoColourLookAndSendsNothing)
{
  Fixture f;
  f.button.setColor(YSColorButton::kShowColor, Qt::blue);
  // Setting a real colour this way sends one action. The later checks expect the count to stay at
  // 1, which proves that neither the unknown type nor its image sends another.
  ASSERT_EQ(f.actions, 1);
  // Inside the well at (10, 12): blue, then the no-colour white, then the
  // unknown-colour image.
  EXPECT_EQ(pixel(f.button, 10, 12), QColor(Qt::blue));
  // The red given along with the unknown type must not be drawn: with no image set, the well turns
  // white.
  f.button.setColor(YSColorButton::kShowUnknown, Qt::red);
  EXPECT_EQ(f.actions, 1);
  EXPECT_EQ(f.button.display(), unsigned(YSColorButton::kShowUnknown));
  EXPECT_EQ(pixel(f.button, 10, 12), QColor(Qt::white));
  QImage green(4, 4, QImage::Format_RGB32);
  green.fill(Qt::green);
  f.button.setUnknownImage(green);
  EXPECT_EQ(pixel(f.button, 22, 12), QColor(Qt::green));
  EXPECT_EQ(f.actions, 1);
}

TEST(ColorButton, DisabledIconButtonDrawsItsIconAtHalfOpacityWithTheColourBar)
{
  Fixture f;
  QImage icon(24, 24, QImage::Format_ARGB32);
  icon.fill(Qt::black);
  f.button.resize(24, 24);
  f.button.setIcon(icon);
  f.button.setColor(YSColorButton::kShowColor, Qt::red);
  // The icon is opaque black, so its lightness is near 0 while enabled. Blended at half opacity
  // with a lighter background it rises well above 60, so the two limits need no exact background
  // colour.
  EXPECT_LT(pixel(f.button, 2, 2).lightness(), 10);
  f.button.setEnabled(false);
  const QImage drawn = f.button.grab().toImage();
  EXPECT_GT(drawn.pixelColor(2, 2).lightness(), 60) << "the icon at half opacity";
  // The bar: 15 x 4 at (5, 24 - 3 - 4).
  EXPECT_EQ(drawn.pixelColor(10, 19), QColor(Qt::red));
}

TEST(ColorButton, TheFocusRingFollowsTheBoundsTwoPointsInside)
{
  KeyboardNavigationWindow window;
  auto* box = new QVBoxLayout(&window);
  // The layout hands the button to the window as its child, so the window deletes it.
  auto* button = new YSColorButton;
  button->setFixedSize(44, 24);
  box->addWidget(button);
  window.show();
  window.activateWindow();
  // A widget gets keyboard focus only while its window is active, so without this wait the ring
  // could be missing for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button->setFocus();
  window.setNavigationEnabled(true);
  const QImage drawn = button->grab().toImage();
  const QColor ring = button->palette().color(QPalette::Highlight);
  // Samples the middle row, with x scaled from widget units to image pixels. The three channel
  // differences are summed and must stay below 60, which leaves room for blending at the ring's
  // edge.
  const auto isRing = [&](int x) {
    const QColor at = drawn.pixelColor(int(x * drawn.devicePixelRatio()), drawn.height() / 2);
    return qAbs(at.red() - ring.red()) + qAbs(at.green() - ring.green()) +
               qAbs(at.blue() - ring.blue()) <
           60;
  };
  EXPECT_TRUE(isRing(0));
  // The ring covers the outermost column, while three units in the button's own drawing shows
  // again.
  EXPECT_FALSE(isRing(3));
}

TEST(ColorButton, MoreColoursOpensOneSharedPanelThatReportsToItsLastButton)
{
  Fixture first, second;
  first.button.setColor(Qt::yellow); // counts as a change until activated
  first.button.popover()->show();
  first.button.popover()->contentViewController()->moreColorsButton()->click();
  EXPECT_FALSE(first.button.popover()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the panel is not modal";
  QColorDialog* shown = nullptr;
  // The panel is found among the application's top-level windows; only a visible dialog counts,
  // since a hidden one may exist as well.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && dialog->isVisible())
      shown = dialog;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->currentColor(), QColor(Qt::yellow));
  EXPECT_FALSE(first.button.colorChanged()) << "taking the well's colour is no change";
  EXPECT_EQ(first.actions, 0);

  // The colour reaches the button at once, but the action waits until the button lets go of the
  // panel.
  shown->setCurrentColor(Qt::cyan);
  EXPECT_EQ(first.button.color(), QColor(Qt::cyan));
  EXPECT_EQ(first.actions, 0) << "without a continuous panel: one action when let go";

  // Opening the panel for the second button ends the first one's hold on it, which sends the first
  // button's pending action. From here on, changes go to the second button alone.
  second.button.showColorPanel();
  EXPECT_EQ(first.actions, 1) << "the panel moved on to another button";
  shown->setCurrentColor(Qt::magenta);
  EXPECT_EQ(second.button.color(), QColor(Qt::magenta));
  EXPECT_EQ(first.button.color(), QColor(Qt::cyan));
  // Hiding the panel also counts as letting go, so the second button now sends its single action.
  shown->hide();
  EXPECT_EQ(second.actions, 1);
}

} // namespace
