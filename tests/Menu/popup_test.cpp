// Pop-up menus answer only what was chosen in them; visible menus are
// validated from the model each time they show.
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuHelper.h"
#include "Menu/YSMenuItem.h"
#include "MenuTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace menu_test;

namespace {

// Opens real pop-up menus and checks which item DVMenuDoPopUp answers, then checks a QMenu built
// from the same model. DVMenuDoPopUp does not return until the pop-up closes, so a test first
// queues its key presses with whenPopupOpens() and they run inside that loop. Rows are found by
// title through actionTitled(), which cuts the text at the tab that sets off a shortcut. Items log
// their runs in gCalls.
QAction* actionTitled(QMenu* menu, const QString& title)
{
  for (QAction* action : menu->actions()) {
    if (action->text().section(QLatin1Char('\t'), 0, 0) == title)
      return action;
  }
  return nullptr;
}

// Runs step against the pop-up once it is open, from inside its loop.
void whenPopupOpens(std::function<void(QMenu*)> step)
{
  // A timer of 0 ms fires once an event loop runs, so it has to be set before the call that opens
  // the pop-up.
  QTimer::singleShot(0, [step] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    step(popup);
  });
}

void choose(QMenu* popup, const QString& title)
{
  QAction* action = actionTitled(popup, title);
  ASSERT_NE(action, nullptr) << title.toStdString();
  // Return runs the active row, so the choice takes the path of a user at the keyboard instead of
  // triggering the action directly.
  popup->setActiveAction(action);
  QTest::keyClick(popup, Qt::Key_Return);
}

class PopUp : public testing::Test {
protected:
  void SetUp() override
  {
    gCalls.clear();
    menu = DVMenuNew("Context", "Context", nullptr);
    a = add(menu, "A");
    add(menu, "B");
    sub = DVMenuNew("Sub", "Sub", nullptr);
    add(sub, "C");
    _t_DVMenuItem holder = DVMenuItemNew("Sub", "Sub", sub, 0, 0, 0, nullptr, nullptr);
    DVMenuAddMenuItem(menu, holder, 9999);
    DVMenuItemRelease(holder);
    // The holder item keeps the submenu alive, and sub stays usable as a borrowed pointer until
    // menu is released.
    DVMenuRelease(sub);
  }
  void TearDown() override { DVMenuRelease(menu); }

  static _t_DVMenuItem add(_t_DVMenu to, const char* name)
  {
    _t_DVMenuItem item = DVMenuItemNew(name, name, nullptr, 0, 0, 0, nullptr, nullptr);
    DVMenuItemSetExecuteProc(item, &execute, const_cast<char*>(name));
    DVMenuAddMenuItem(to, item, 9999);
    DVMenuItemRelease(item);
    return item;
  }

  _t_DVMenu menu = nullptr;
  _t_DVMenu sub = nullptr;
  _t_DVMenuItem a = nullptr;
};

TEST_F(PopUp, AnswersOnlyTheItemChosenInThisPopUp)
{
  // An item run earlier from the same menu is no answer for a dismissal.
  DVMenuItemExecute(a);
  ASSERT_EQ(menu->getExecuteItem(), a);
  bool wasOpen = false;
  whenPopupOpens([&](QMenu* popup) {
    wasOpen = DVMenuIsPopup() != 0;
    QTest::keyClick(popup, Qt::Key_Escape);
  });
  // The menu still records A from the direct run, so an answer taken from that record alone would
  // be wrong here.
  EXPECT_EQ(DVMenuDoPopUp(menu, 10, 10, 0, 0), nullptr);
  EXPECT_TRUE(wasOpen);
  EXPECT_FALSE(DVMenuIsPopup());

  whenPopupOpens([](QMenu* popup) { choose(popup, QStringLiteral("B")); });
  _t_DVMenuItem chosen = DVMenuDoPopUp(menu, 10, 10, 0, 0);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->title(), QStringLiteral("B"));

  // From a submenu: the item chosen there, not what the top menu recorded.
  whenPopupOpens([](QMenu* popup) {
    popup->setActiveAction(actionTitled(popup, QStringLiteral("Sub")));
    // The next step is queued before the Right key opens the submenu. When it runs, the active
    // pop-up is the submenu and not the menu that opened it.
    whenPopupOpens([](QMenu* submenu) { choose(submenu, QStringLiteral("C")); });
    QTest::keyClick(popup, Qt::Key_Right);
  });
  chosen = DVMenuDoPopUp(menu, 10, 10, 0, 0);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->title(), QStringLiteral("C"));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"execute:A", "execute:B", "execute:C"}));
}

TEST_F(PopUp, ClosingThePopUpAnswersNothing)
{
  whenPopupOpens([](QMenu*) { DVClosePopupMenu(); });
  EXPECT_EQ(DVMenuDoPopUp(menu, 10, 10, 0, 0), nullptr);
  EXPECT_EQ(DVMenuDoPopUp(nullptr, 10, 10, 0, 0), nullptr);
  DVClosePopupMenu(); // none open: nothing
  // Closing from code runs no item, just like Escape.
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(PopUp, VisibleMenusAreFilledAndValidatedEachTimeTheyShow)
{
  _t_DVMenuItem hidden = add(menu, "Hidden");
  DVMenuItemSetComputeVisibleProc(hidden, &answerFalse, nullptr);
  DVMenuItemSetComputeEnabledProc(a, &answerFalse, nullptr);
  _t_DVMenuItem keyed = DVMenuItemNew("Keyed", "Keyed", nullptr, 0, 'S', 4, nullptr, nullptr);
  DVMenuItemSetComputeMarkedProc(keyed, &answerTrue, nullptr);
  DVMenuAddMenuItem(menu, keyed, 9999);
  DVMenuItemRelease(keyed);

  std::unique_ptr<QMenu> shown(YSMenuHelper::shared().buildMenu(menu));
  // Sending the signal by hand fills and validates the menu without putting it on the screen.
  QMetaObject::invokeMethod(shown.get(), "aboutToShow");
  EXPECT_EQ(actionTitled(shown.get(), QStringLiteral("Hidden")), nullptr);
  QAction* first = actionTitled(shown.get(), QStringLiteral("A"));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->isEnabled());
  QAction* keyAction = actionTitled(shown.get(), QStringLiteral("Keyed"));
  ASSERT_NE(keyAction, nullptr);
  EXPECT_TRUE(keyAction->isChecked());
  // The key is 'S' with flags 4, Ctrl+Shift+S. As a Qt shortcut it could run the item on a second
  // path beside the key equivalent matcher.
  EXPECT_TRUE(keyAction->shortcut().isEmpty()) << "viewer keys are never Qt shortcuts";
  EXPECT_EQ(keyAction->objectName(), QStringLiteral("Keyed"));

  // The next show asks again.
  DVMenuItemSetComputeEnabledProc(a, nullptr, nullptr);
  QMetaObject::invokeMethod(shown.get(), "aboutToShow");
  // The action is looked up again instead of using first, because filling the menu anew may
  // replace its actions.
  EXPECT_TRUE(actionTitled(shown.get(), QStringLiteral("A"))->isEnabled());
  gCalls.clear();
  actionTitled(shown.get(), QStringLiteral("B"))->trigger();
  EXPECT_EQ(gCalls, std::vector<std::string>{"execute:B"});
}

} // namespace
