// Key equivalents: the matcher over a menu, and the application filter that
// leaves the keys a focused editor needs to that editor.
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenuKeyEquivalent.h"
#include "MenuTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace menu_test;

namespace {

// Presses keys against a small menu built for each test and reads what happened from gCalls, a log
// that the attached procedures append to as they run. press() gives a key event straight to the
// matcher, while the last test sends keys to real widgets and lets the application filter reach
// the same matcher through a hook. The log outlives a test, so SetUp empties it and tests empty it
// again between phases.
class KeyEquivalents : public testing::Test {
protected:
  void SetUp() override
  {
    gCalls.clear();
    menu = DVMenuNew("Menu", "Keys", nullptr);
  }
  void TearDown() override { DVMenuRelease(menu); }

  // The caller gets a borrowed pointer: the release drops the reference from DVMenuItemNew, and
  // the menu's own reference keeps the item alive. Index 9999 lies past the end, so the item is
  // appended. The name doubles as client data, which is why the log reads "execute:first".
  _t_DVMenuItem add(_t_DVMenu to, const char* name, int8_t key, int16_t flags)
  {
    _t_DVMenuItem item = DVMenuItemNew(name, name, nullptr, 0, key, flags, nullptr, nullptr);
    DVMenuItemSetExecuteProc(item, &execute, const_cast<char*>(name));
    DVMenuAddMenuItem(to, item, 9999);
    DVMenuItemRelease(item);
    return item;
  }

  bool press(Qt::Key key, Qt::KeyboardModifiers modifiers)
  {
    const QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return YSMenuPerformKeyEquivalent(menu, event);
  }

  _t_DVMenu menu = nullptr;
};

TEST_F(KeyEquivalents, FirstEnabledMatchAtAnyDepthRunsOnce)
{
  // 'S' with flags 4 and 's' with flags 5 are the same chord, Ctrl+Shift+S: a capital letter
  // brings Shift with it, otherwise the flag value 1 adds it.
  _t_DVMenuItem first = add(menu, "first", 'S', 4);
  DVMenuItemSetComputeEnabledProc(first, &answerFalse, const_cast<char*>("first"));
  _t_DVMenu sub = DVMenuNew("Sub", "Sub", nullptr);
  _t_DVMenuItem hidden = add(sub, "hidden", 's', 5);
  DVMenuItemSetComputeVisibleProc(hidden, &answerFalse, const_cast<char*>("hidden"));
  add(sub, "second", 's', 5);
  _t_DVMenuItem holder = DVMenuItemNew("Sub", "Sub", sub, 0, 0, 0, nullptr, nullptr);
  DVMenuAddMenuItem(menu, holder, 9999);
  DVMenuItemRelease(holder);
  DVMenuRelease(sub);
  add(menu, "third", 'S', 4);

  gCalls.clear();
  EXPECT_TRUE(press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier));
  // The search asks first, is refused, goes down into Sub past the hidden item and stops at
  // second. The third item has the same chord but is not reached.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"false:first", "false:hidden", "execute:second"}));

  gCalls.clear();
  EXPECT_FALSE(press(Qt::Key_S, Qt::ControlModifier)) << "Shift belongs to the chord";
  EXPECT_FALSE(press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
  // An item whose chord differs is not even asked whether it is enabled, so the log stays empty.
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(KeyEquivalents, NavigationKeysAndDeleteMatchTheirShortcutCodes)
{
  add(menu, "delete", '.', 0);
  add(menu, "left", 0x25, 4);
  EXPECT_TRUE(press(Qt::Key_Delete, Qt::NoModifier));
  EXPECT_TRUE(press(Qt::Key_Left, Qt::ControlModifier));
  // The code '.' stands for the Delete key, so the real period key must not run the item.
  EXPECT_FALSE(press(Qt::Key_Period, Qt::NoModifier));
  EXPECT_FALSE(press(Qt::Key_Left, Qt::NoModifier));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"execute:delete", "execute:left"}));
}

// A window with a line edit and a plain focusable view.
struct Window {
  Window()
  {
    auto* layout = new QVBoxLayout(&window);
    edit = new QLineEdit;
    view = new QWidget;
    view->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(edit);
    layout->addWidget(view);
    window.show();
    // setFocus gives a widget the keyboard focus once its window is the active one.
    QApplication::setActiveWindow(&window);
  }
  QWidget window;
  QLineEdit* edit;
  QWidget* view;
};

// Counts the key presses a widget receives.
class KeyCounter final : public QObject {
public:
  int presses = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::KeyPress)
      ++presses;
    return false;
  }
};

TEST_F(KeyEquivalents, FilterLeavesAFocusedEditorItsKeysAndEatsHandledOnes)
{
  add(menu, "copy", 'c', 4);
  add(menu, "delete", '.', 0);
  add(menu, "probe", 'K', 4);
  // Whatever hook was installed before is set aside here and restored by putBack() at the end. The
  // test's own hook captures this fixture, so it has to be taken out before the fixture goes.
  const std::function<void()> putBack = YSKeyEquivalentHooks::performInActiveFrame.withdraw();
  YSKeyEquivalentHooks::performInActiveFrame.install(
      [this](const QKeyEvent& event) { return YSMenuPerformKeyEquivalent(menu, event); });
  YSKeyEquivalentFilter filter;
  qApp->installEventFilter(&filter);
  Window w;

  w.edit->setFocus();
  w.edit->setText(QStringLiteral("abc"));
  // The selection gives both keys something to act on: Delete then erases "abc", and the empty
  // text proves that the key reached the editor.
  w.edit->selectAll();
  QTest::keyClick(w.edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(w.edit, Qt::Key_Delete);
  EXPECT_TRUE(gCalls.empty()) << "the line edit takes copy and delete";
  EXPECT_TRUE(w.edit->text().isEmpty());
  QTest::keyClick(w.edit, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(gCalls, std::vector<std::string>{"execute:probe"});

  gCalls.clear();
  KeyCounter counter;
  // Qt runs filters on the application before those on the receiving widget, so a key the menu
  // handled is gone before this counter could see it.
  w.view->installEventFilter(&counter);
  w.view->setFocus();
  QTest::keyClick(w.view, Qt::Key_Delete);
  EXPECT_EQ(gCalls, std::vector<std::string>{"execute:delete"});
  EXPECT_EQ(counter.presses, 0) << "the handled key does not reach the view";
  QTest::keyClick(w.view, Qt::Key_X);
  EXPECT_EQ(counter.presses, 1);
  qApp->removeEventFilter(&filter);
  YSKeyEquivalentHooks::performInActiveFrame.take();
  putBack();
}

} // namespace
