// Tool button views: sizes per mode, label lines, validation from the
// button's procedures, clicks and menus.
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "MenuTestSupport.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolButton.h"
#include "UIToolbar/YSToolButtonView.h"

#include <folvane/du.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace menu_test;

namespace {

// Tests the widget that shows a tool button, built from a mode number, an optional label switch
// and the button. Size and label lines are read from a fresh view, while validate asks the
// button's procedures again and moves their answers into the widget's state. Clicks are made-up
// mouse events sent straight to the view, and the commands they start leave their trace in gCalls.
// The fixture makes one button per test and holds a menu only when giveMenu was called; both are
// given back at the end, the button first.
class ButtonViews : public testing::Test {
protected:
  void SetUp() override
  {
    gCalls.clear();
    button = DVToolButtonNew(DUAtomFromString("ViewProbe"), nullptr, 1, 0);
  }
  void TearDown() override
  {
    DVToolButtonDestroy(button);
    if (menu)
      DVMenuRelease(menu);
  }
  // Gives the button a menu with one entry that logs "execute:entry". The item can be released
  // once added, because the menu keeps it. The fixture's own reference stays in menu, so a second
  // call needs the first menu released beforehand.
  void giveMenu()
  {
    menu = DVMenuNew("Drop", "Drop", nullptr);
    _t_DVMenuItem item = DVMenuItemNew("Entry", "Entry", nullptr, 0, 0, 0, nullptr, nullptr);
    DVMenuItemSetExecuteProc(item, &execute, const_cast<char*>("entry"));
    DVMenuAddMenuItem(menu, item, 9999);
    DVMenuItemRelease(item);
    DVToolButtonSetMenu(button, menu);
  }
  void setLabel(const char* label) { button->setLabelString(QString::fromUtf8(label)); }
  // Sends a left press and a release one tick later at the same point. sendEvent delivers at once,
  // so whatever the click starts has run when this returns. The stamp matters because the view
  // compares it with the end of its last command.
  static void click(QWidget& view, QPoint at, quint64 stamp)
  {
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(stamp);
    QApplication::sendEvent(&view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(stamp + 1);
    QApplication::sendEvent(&view, &release);
  }

  _t_DVToolButton button = nullptr;
  _t_DVMenu menu = nullptr;
};

TEST_F(ButtonViews, SizesFollowTheModeAndTheMenuArrow)
{
  struct Case {
    unsigned mode;
    bool withMenu;
    QSize size;
  };
  // A menu arrow widens the view and leaves its height alone: from 44 to 55 in mode 0, from 22 to
  // 39 in mode 3.
  const Case cases[] = {
      {0, false, {44, 44}}, {0, true, {55, 44}},  {1, true, {49, 32}},
      {3, true, {39, 22}},  {3, false, {22, 22}}, {2, false, {21, 22}},
  };
  for (const Case& c : cases) {
    DVToolButtonSetMenu(button, nullptr);
    if (c.withMenu)
      giveMenu();
    YSToolButtonView view(c.mode, button);
    EXPECT_EQ(view.size(), c.size) << "mode " << c.mode << " menu " << c.withMenu;
    if (menu) {
      DVToolButtonSetMenu(button, nullptr);
      DVMenuRelease(menu);
      // Keeps TearDown from releasing the same menu again when the last row has been handled.
      menu = nullptr;
    }
  }
}

TEST_F(ButtonViews, LabelSplitsAtTheSpaceThatMakesTheNarrowestTwoLines)
{
  struct Case {
    const char* label;
    const char* line1;
    const char* line2;
  };
  // The second label has three spaces. Splitting at the first or last leaves a line of three
  // words, while the middle one gives two equal lines, the narrowest result. A label with no space
  // stays whole on the first line.
  const Case cases[] = {
      {"Hand Tool", "Hand", "Tool"},
      {"ww ww ww ww", "ww ww", "ww ww"},
      {"Supercalifragilistic", "Supercalifragilistic", ""},
  };
  for (const Case& c : cases) {
    setLabel(c.label);
    YSToolButtonView view(0, true, button);
    EXPECT_EQ(view.labelLine1(), QString::fromUtf8(c.line1)) << c.label;
    EXPECT_EQ(view.labelLine2(), QString::fromUtf8(c.line2)) << c.label;
    // The height is the same for one line as for two: 75, against 44 for this mode without a
    // label.
    EXPECT_EQ(view.height(), 75) << c.label;
  }
  // A long word is never cut: the view grows instead.
  YSToolButtonView wide(0, true, button);
  EXPECT_GT(wide.width(), 44);
  // Small modes never show a label.
  for (unsigned mode : {1u, 3u}) {
    YSToolButtonView small(mode, true, button);
    EXPECT_FALSE(small.showLabel()) << mode;
    EXPECT_TRUE(small.labelLine1().isEmpty()) << mode;
  }
}

TEST_F(ButtonViews, ValidateTakesStateFromTheProceduresAndARaiseIsNo)
{
  YSToolButtonView view(0, button);
  DVToolButtonSetComputeMarkedProc(button, &answerTrue, nullptr);
  view.validate();
  EXPECT_TRUE(view.isEnabled());
  EXPECT_TRUE(view.marked());

  DVToolButtonSetComputeVisibleProc(button, &answerFalse, nullptr);
  DVToolButtonSetComputeEnabledProc(button, &answerFalse, const_cast<char*>("enabled"));
  gCalls.clear();
  view.validate();
  EXPECT_TRUE(view.isHidden());
  EXPECT_TRUE(view.isEnabled()) << "hidden views keep their state";
  // Visibility is asked first, and a no ends the validation. The single entry has an empty tag, so
  // it is from the visible procedure; the enabled one would have logged "false:enabled".
  EXPECT_EQ(gCalls, std::vector<std::string>{"false:"});

  // With no visible procedure the view shows again, so validate goes on to ask the two that raise.
  DVToolButtonSetComputeVisibleProc(button, nullptr, nullptr);
  DVToolButtonSetComputeEnabledProc(button, &answerRaise, nullptr);
  DVToolButtonSetComputeMarkedProc(button, &answerRaise, nullptr);
  view.validate();
  EXPECT_FALSE(view.isHidden());
  EXPECT_FALSE(view.isEnabled());
  EXPECT_FALSE(view.marked());

  DVToolButtonSetHelpText(button, "Rotate");
  view.validate();
  EXPECT_EQ(view.toolTip(), QStringLiteral("Rotate"));
}

// Sends a nested click to the view while the command runs.
YSToolButtonView* gNestedView = nullptr;
// Stands for a user clicking while the command is still running: both events are delivered inside
// the outer release. A view that acted on them would call this function again without end. A null
// gNestedView turns the inner click off.
void executeAndClickAgain(void*)
{
  gCalls.push_back("execute:");
  if (gNestedView) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gNestedView, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(gNestedView, &release);
  }
}

TEST_F(ButtonViews, RunsOnReleaseInsideAndDropsClicksMadeWhileItRan)
{
  YSToolButtonView view(0, button);
  gNestedView = &view;
  DVToolButtonSetExecuteProc(button, &executeAndClickAgain, nullptr);
  click(view, QPoint(5, 5), 1000);
  // One entry, so the click sent from inside the command was dropped.
  EXPECT_EQ(gCalls, std::vector<std::string>{"execute:"});
  // Stamped before the command ended: dropped.
  click(view, QPoint(5, 5), 1000);
  EXPECT_EQ(gCalls.size(), 1u);
  // Released outside: nothing.
  click(view, QPoint(60, 5), 5000);
  EXPECT_EQ(gCalls.size(), 1u);
  // This stamp lies after the first command's end, so the click counts. Its own nested click is
  // dropped again, which makes the total 2 and not 3.
  click(view, QPoint(5, 5), 6000);
  EXPECT_EQ(gCalls.size(), 2u);
  gNestedView = nullptr;

  // A raising command ends quietly in the view.
  DVToolButtonSetExecuteProc(button, &executeRaise, nullptr);
  click(view, QPoint(5, 5), 9000);
  EXPECT_EQ(gCalls.back(), "executeRaise:");
  // Disabled: nothing runs.
  DVToolButtonSetComputeEnabledProc(button, &answerFalse, nullptr);
  view.validate();
  // Cleared after validate, which has itself asked the enabled procedure and logged an entry.
  gCalls.clear();
  click(view, QPoint(5, 5), 12000);
  view.activate();
  // The click and the activate call together ask the enabled procedure once, and neither reaches
  // the command.
  EXPECT_EQ(gCalls, std::vector<std::string>{"false:"});
}

TEST_F(ButtonViews, MenuOpensOnPressAndItsChoiceRuns)
{
  giveMenu();
  DVToolButtonSetExecuteProc(button, &execute, const_cast<char*>("button"));
  YSToolButtonView view(0, button);
  // Must be queued before the press is sent, because that call comes back only when the menu has
  // closed. The timer fires while the menu is open, picks its first entry and confirms with
  // Return.
  QTimer::singleShot(0, [] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    popup->setActiveAction(popup->actions().value(0));
    QTest::keyClick(popup, Qt::Key_Return);
  });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &press);
  // The chosen entry ran, and the button's own command, tagged "button", did not.
  EXPECT_EQ(gCalls, std::vector<std::string>{"execute:entry"});
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &release);
  EXPECT_EQ(gCalls.size(), 1u) << "a button with a menu does not run on release";
}

TEST_F(ButtonViews, DrawsEveryModeWithoutAButtonToo)
{
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  DVToolButtonSetIcon(button, &icon);
  setLabel("Two Words");
  giveMenu();
  for (unsigned mode : {0u, 1u, 2u, 3u}) {
    YSToolButtonView view(mode, true, button);
    EXPECT_FALSE(view.grab().isNull()) << mode;
  }
  // A view without a button takes the plain mode 0 size, and must accept validate and painting
  // with nothing to ask.
  YSToolButtonView empty;
  EXPECT_EQ(empty.size(), QSize(44, 44));
  empty.validate();
  EXPECT_FALSE(empty.grab().isNull());
}

} // namespace
