// The viewer menu functions over the C API: procedures and their answers,
// shortcuts, positions, titles, lookups by name, null handles, clones.
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/KeyEquivalent.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuItem.h"
#include "MenuTestSupport.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>

#include <QString>

#include <gtest/gtest.h>

#include <cstring>

using namespace menu_test;

namespace {

// Drives menus, menu items and tool buttons through their C functions and now and then looks at
// the objects behind the handles. Procedures get a tag from data() as client data and log it in
// gCalls with their answer, so one comparison shows which of them ran and in what order. Handles
// are reference counted: a menu takes its own reference to an added item, so tests release theirs
// early and go on using the pointer while the menu lives. What an Acquire or Clone function
// returns has to be released as well.
void* data(const char* tag)
{
  return const_cast<char*>(tag);
}

// The name comes first here because lookups use it, while DVMenuItemNew takes the title first. The
// caller owns the returned reference.
_t_DVMenuItem newItem(const char* name, const char* title = "Item", int8_t key = 0,
                      int16_t flags = 0, _t_DVMenu submenu = nullptr)
{
  return DVMenuItemNew(title, name, submenu, 0, key, flags, nullptr, nullptr);
}

// Item names are atoms, which compare by value as they are; the text is needed just where a clone
// has changed the name.
QString nameOf(_t_DVMenuItem item)
{
  return QString::fromUtf8(DUAtomGetString(DVMenuItemGetName(item)));
}

class MenuApi : public testing::Test {
protected:
  void SetUp() override { gCalls.clear(); }
};

TEST_F(MenuApi, ProceduresAnswerByTheirLowByteAndARaiseIsNo)
{
  struct Case {
    const char* what;
    DVComputeStateProc proc;
    // The answers expected when the same procedure is set for all three questions. Without a
    // procedure an item is enabled and visible but not marked.
    bool enabled, marked, visible;
  };
  const Case cases[] = {
      {"missing", nullptr, true, false, true},
      {"false", &answerFalse, false, false, false},
      {"true", &answerTrue, true, true, true},
      {"raising", &answerRaise, false, false, false},
      {"high byte only", &answerHighByte, false, false, false},
  };
  // A raise inside a procedure counts as a no instead of reaching the caller. So does an answer
  // whose set bits all lie above the low byte, although it is not zero as a whole.
  for (const Case& c : cases) {
    _t_DVMenuItem item = newItem("Cmd");
    DVMenuItemSetComputeEnabledProc(item, c.proc, nullptr);
    DVMenuItemSetComputeMarkedProc(item, c.proc, nullptr);
    DVMenuItemSetComputeVisibleProc(item, c.proc, nullptr);
    EXPECT_EQ(DVMenuItemIsEnabled(item) != 0, c.enabled) << c.what;
    EXPECT_EQ(DVMenuItemIsMarked(item) != 0, c.marked) << c.what;
    EXPECT_EQ(DVMenuItemIsVisible(item) != 0, c.visible) << c.what;
    DVMenuItemRelease(item);
  }
}

TEST_F(MenuApi, HiddenItemIsNotAskedForMarkOrEnabledState)
{
  _t_DVMenuItem item = newItem("Cmd");
  DVMenuItemSetComputeVisibleProc(item, &answerFalse, data("visible"));
  DVMenuItemSetComputeMarkedProc(item, &answerTrue, data("marked"));
  DVMenuItemSetComputeEnabledProc(item, &answerTrue, data("enabled"));
  // Validation asks for visibility first and stops at a no, so the procedures for mark and enabled
  // state, which may be costly or depend on visible state, are not run.
  EXPECT_FALSE(item->validate());
  EXPECT_TRUE(item->isHidden());
  EXPECT_EQ(gCalls, std::vector<std::string>{"false:visible"});

  gCalls.clear();
  DVMenuItemSetComputeVisibleProc(item, &answerTrue, data("visible"));
  EXPECT_TRUE(item->validate());
  EXPECT_FALSE(item->isHidden());
  EXPECT_TRUE(item->isChecked());
  // For a visible item the order is fixed: visible, marked, enabled. The results stay in the item,
  // where isHidden() and isChecked() read them without asking again.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"true:visible", "true:marked", "true:enabled"}));
  DVMenuItemRelease(item);
}

TEST_F(MenuApi, ExecuteRunsOnlyWhenEnabledAndRecordsOnlyACompletedRun)
{
  _t_DVMenu menu = DVMenuNew("Menu", "M", nullptr);
  _t_DVMenuItem item = newItem("Cmd");
  DVMenuAddMenuItem(menu, item, 9999);

  DVMenuItemExecute(item); // no execute procedure: nothing
  EXPECT_EQ(menu->getExecuteItem(), nullptr);

  DVMenuItemSetExecuteProc(item, &execute, data("a"));
  DVMenuItemSetComputeEnabledProc(item, &answerFalse, data("enabled"));
  DVMenuItemExecute(item);
  // Executing asks for the enabled state at that moment. The refusal is logged, the execute
  // procedure is not run, and the menu records nothing.
  EXPECT_EQ(gCalls, std::vector<std::string>{"false:enabled"});
  EXPECT_EQ(menu->getExecuteItem(), nullptr);

  gCalls.clear();
  // A null procedure removes the earlier refusal, since an item without one counts as enabled.
  DVMenuItemSetComputeEnabledProc(item, nullptr, nullptr);
  DVMenuItemSetExecuteProc(item, &executeRaise, data("a"));
  DVMenuItemExecute(item); // the raise ends quietly
  EXPECT_EQ(gCalls, std::vector<std::string>{"executeRaise:a"});
  // The procedure did start, but a run that raises leaves the menu's record as it was.
  EXPECT_EQ(menu->getExecuteItem(), nullptr);

  DVMenuItemSetExecuteProc(item, &execute, data("a"));
  DVMenuItemExecute(item);
  EXPECT_EQ(menu->getExecuteItem(), item);

  DVMenuItemRelease(item);
  DVMenuRelease(menu);
}

TEST_F(MenuApi, ShortcutsBecomeKeysWithModifiers)
{
  struct Case {
    int8_t key;
    int16_t flags;
    Qt::Key qtKey;
    Qt::KeyboardModifiers modifiers;
  };
  // The flags add up: 1 is Shift, 2 Meta, 4 Control and 8 Alt. So 's' with 5 = 4 + 1 gives
  // Ctrl+Shift+S, and 'S' with 4 gives the same, since the capital adds the Shift. Some codes
  // stand for keys instead of characters, such as '.' for Delete and 0x25 for Left.
  const Case cases[] = {
      {'.', 0, Qt::Key_Delete, Qt::NoModifier},
      {0x25, 0, Qt::Key_Left, Qt::NoModifier},
      {0x22, 4, Qt::Key_PageDown, Qt::ControlModifier},
      {0x08, 0, Qt::Key_Backspace, Qt::NoModifier},
      {'s', 5, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier},
      {'S', 4, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier},
      {'k', 2, Qt::Key_K, Qt::MetaModifier},
      {'=', 8, Qt::Key_Equal, Qt::AltModifier},
  };
  for (const Case& c : cases) {
    _t_DVMenuItem item = newItem("Cmd", "Item", c.key, c.flags);
    const QKeyCombination key =
        KeyCombinationFromKeyEquivalent(item->keyEquivalent(), item->keyEquivalentModifierMask());
    EXPECT_EQ(key.key(), c.qtKey) << int(c.key);
    EXPECT_EQ(key.keyboardModifiers(), c.modifiers) << int(c.key);
    int8_t key8 = 0;
    int16_t flags = 0;
    // The C function hands back the pair as it was set, not the converted form: 'S' with 4 does
    // not come back as 's' with 5.
    EXPECT_TRUE(DVMenuItemGetShortcut(item, &key8, &flags));
    EXPECT_EQ(key8, c.key);
    EXPECT_EQ(flags, c.flags);
    DVMenuItemRelease(item);
  }
  // 0 removes the key and its modifiers.
  _t_DVMenuItem item = newItem("Cmd", "Item", 'q', 4);
  // The 4 passed along with key 0 is dropped, so no modifier is left without a key.
  item->setShortcut(0, 4);
  EXPECT_EQ(item->keyEquivalent(), 0);
  EXPECT_EQ(item->keyEquivalentModifierMask(), Qt::NoModifier);
  // Both out pointers may be null; the answer alone tells whether there is a shortcut.
  EXPECT_FALSE(DVMenuItemGetShortcut(item, nullptr, nullptr));
  DVMenuItemRelease(item);
}

TEST_F(MenuApi, IndexesAreClampedWhenAddingAndCheckedWhenReading)
{
  _t_DVMenu menu = DVMenuNew("Menu", "M", nullptr);
  _t_DVMenuItem a = newItem("A"), b = newItem("B"), c = newItem("C");
  DVMenuAddMenuItem(menu, a, 9999);
  // A negative index is raised to 0, so the order goes from A to B, A, and with C at the end to B,
  // A, C.
  DVMenuAddMenuItem(menu, b, -3);
  DVMenuAddMenuItem(menu, c, 9999);
  DVMenuItemRelease(a);
  DVMenuItemRelease(b);
  DVMenuItemRelease(c);
  ASSERT_EQ(DVMenuGetNumMenuItems(menu), 3);
  EXPECT_EQ(DVMenuGetMenuItemIndex(menu, b), 0);
  EXPECT_EQ(DVMenuGetMenuItemIndex(menu, a), 1);
  EXPECT_EQ(DVMenuGetMenuItemIndex(menu, c), 2);
  // Reading does not clamp as adding does: with three items, 3 is already outside and answers
  // null.
  for (int32_t outside : {-1, 3, 9999})
    EXPECT_EQ(DVMenuAcquireMenuItemByIndex(menu, outside), nullptr) << outside;
  _t_DVMenuItem second = DVMenuAcquireMenuItemByIndex(menu, 1);
  EXPECT_EQ(second, a);
  DVMenuItemRelease(second);

  // Removing leaves the caller's reference alive.
  DVMenuItemAcquire(c);
  // Removal drops the menu's reference and clears the item's parent. The reference acquired just
  // before keeps c valid for the checks that follow.
  DVMenuItemRemove(c);
  EXPECT_EQ(DVMenuGetNumMenuItems(menu), 2);
  EXPECT_EQ(DVMenuItemGetParentMenu(c), nullptr);
  EXPECT_EQ(DVMenuGetMenuItemIndex(menu, c), -1);
  DVMenuItemRelease(c);
  DVMenuRelease(menu);
}

TEST_F(MenuApi, TitleIsCutToTheBufferWithAZero)
{
  _t_DVMenu menu = DVMenuNew("Document", "M", nullptr);
  _t_DVMenuItem item = newItem("I", "Document");
  char buffer[16];
  // Filling the buffer with 'x' makes sure that the closing zero was written by the call and was
  // not there by chance.
  std::memset(buffer, 'x', sizeof buffer);
  // A size of 5 leaves room for four characters and the zero; the answer counts the characters
  // without the zero.
  EXPECT_EQ(DVMenuGetTitle(menu, buffer, 5), 4);
  EXPECT_STREQ(buffer, "Docu");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(DVMenuItemGetTitle(item, buffer, 5), 4);
  EXPECT_STREQ(buffer, "Docu");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(DVMenuGetTitle(menu, buffer, 0), 0);
  // With size 0 there is no room even for the zero, so the buffer is left untouched.
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(DVMenuGetTitle(menu, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Document");
  EXPECT_EQ(DVMenuGetTitle(nullptr, buffer, sizeof buffer), 0);
  DVMenuItemRelease(item);
  DVMenuRelease(menu);
}

TEST_F(MenuApi, LookupByNameIsDepthFirstAndTheFirstWins)
{
  _t_DVMenu bar = DVMenuNew("", "TestBar", nullptr);
  _t_DVMenu top = DVMenuNew("Top", "Top", nullptr);
  _t_DVMenu middle = DVMenuNew("Middle", "Middle", nullptr);
  _t_DVMenu deep = DVMenuNew("Deep", "Deep", nullptr);
  _t_DVMenuItem deepItem = newItem("Twin", "deep");
  DVMenuAddMenuItem(deep, deepItem, 9999);
  _t_DVMenuItem toDeep = newItem("ToDeep", "Deep", 0, 0, deep);
  DVMenuAddMenuItem(middle, toDeep, 9999);
  _t_DVMenuItem toMiddle = newItem("ToMiddle", "Middle", 0, 0, middle);
  DVMenuAddMenuItem(top, toMiddle, 9999);
  _t_DVMenuItem shallow = newItem("Twin", "shallow");
  // The second Twin sits higher up but after ToMiddle. Going depth first, the search passes Top,
  // Middle and Deep and meets the deep one first; a search level by level would find this one.
  DVMenuAddMenuItem(top, shallow, 9999);
  DVMenubarAddMenu(bar, top, 9999);
  for (_t_DVMenuItem made : {deepItem, toDeep, toMiddle, shallow})
    DVMenuItemRelease(made);
  // The bar holds top, and each holder item holds its submenu, so the whole chain lives on through
  // bar after these releases.
  for (_t_DVMenu made : {top, middle, deep})
    DVMenuRelease(made);

  _t_DVMenuItem found = DVMenubarAcquireMenuItemByName(bar, "Twin");
  ASSERT_EQ(found, deepItem);
  EXPECT_EQ(found->title(), QStringLiteral("deep"));
  DVMenuItemRelease(found);
  _t_DVMenu foundMenu = DVMenubarAcquireMenuByName(bar, "Deep");
  EXPECT_EQ(foundMenu, deep);
  EXPECT_EQ(DVMenuGetParentMenuItem(foundMenu), toDeep);
  DVMenuRelease(foundMenu);
  EXPECT_EQ(DVMenubarAcquireMenuItemByName(bar, "Nothing"), nullptr);
  _t_DVMenu byIndex = DVMenubarAcquireMenuByIndex(bar, 0);
  EXPECT_EQ(byIndex, top);
  EXPECT_EQ(DVMenubarGetMenuIndex(bar, top), 0);
  EXPECT_EQ(DVMenuGetParentMenubar(top), nullptr);
  DVMenuRelease(byIndex);
  DVMenuRelease(bar);
}

TEST_F(MenuApi, MenuThatIsAlreadyASubmenuGetsAnEmptyHolder)
{
  _t_DVMenu bar = DVMenuNew("", "TestBar", nullptr);
  _t_DVMenu menu = DVMenuNew("Shared", "Shared", nullptr);
  DVMenubarAddMenu(bar, menu, 9999);
  DVMenubarAddMenu(bar, menu, 9999);
  ASSERT_EQ(DVMenubarGetNumMenus(bar), 2);
  EXPECT_EQ(bar->itemAt(0)->submenu(), menu);
  // A menu can hang below one item at a time. The second add still makes an entry with the menu's
  // name but gives it no submenu, so the first entry keeps its own.
  EXPECT_EQ(bar->itemAt(1)->submenu(), nullptr);
  EXPECT_EQ(DVMenuItemGetName(bar->itemAt(1)), DVMenuGetName(menu));
  DVMenuRelease(menu);
  DVMenuRelease(bar);
}

TEST_F(MenuApi, NullHandlesAnswerAsTheTablesSay)
{
  // A null menu item counts as enabled though it is neither visible nor marked, while a null tool
  // button counts as disabled.
  EXPECT_EQ(DVMenuItemIsEnabled(nullptr), 1);
  EXPECT_EQ(DVMenuItemIsVisible(nullptr), 0);
  EXPECT_EQ(DVMenuItemIsMarked(nullptr), 0);
  EXPECT_EQ(DVToolButtonIsEnabled(nullptr), 0);
  EXPECT_EQ(DVToolButtonIsMarked(nullptr), 0);
  EXPECT_EQ(DVToolButtonGetName(nullptr), DU_ATOM_NULL);
  EXPECT_EQ(DVToolBarGetButtonByName(nullptr, DUAtomFromString("Hand")), nullptr);
  EXPECT_EQ(DVToolBarGetNumButtons(nullptr), 0);
  EXPECT_EQ(DVMenuGetName(nullptr), DU_ATOM_NULL);
  EXPECT_EQ(DVMenuItemGetName(nullptr), DU_ATOM_NULL);
  EXPECT_EQ(DVMenubarGetNumMenus(nullptr), 0);
  EXPECT_EQ(DVMenubarAcquireMenuByName(nullptr, "File"), nullptr);
  EXPECT_EQ(DVMenubarGetMenuIndex(nullptr, nullptr), -1);
  EXPECT_EQ(DVMenuGetMenuItemIndex(nullptr, nullptr), -1);
  EXPECT_EQ(DVMenuItemAcquireSubmenu(nullptr), nullptr);
  EXPECT_EQ(DVMenuClone(nullptr), nullptr);
  EXPECT_EQ(DVMenuItemGetShortcut(nullptr, nullptr, nullptr), 0);
  // These calls have nothing to answer; the test is that they return.
  DVMenuItemExecute(nullptr);
  DVMenuAcquire(nullptr);
  DVMenuRelease(nullptr);
  DVMenuItemRelease(nullptr);
  DVToolButtonExecute(nullptr);
}

TEST_F(MenuApi, ClonesRunTheSameProceduresWithTheSameClientData)
{
  _t_DVMenu menu = DVMenuNew("Menu", "M", nullptr);
  _t_DVMenu sub = DVMenuNew("Sub", "S", nullptr);
  _t_DVMenuItem inner = newItem("Inner", "Inner", 'i', 4);
  DVMenuItemSetExecuteProc(inner, &execute, data("inner"));
  DVMenuItemSetComputeMarkedProc(inner, &answerTrue, data("marked"));
  DVMenuAddMenuItem(sub, inner, 9999);
  _t_DVMenuItem holder = newItem("Holder", "Holder", 0, 0, sub);
  DVMenuAddMenuItem(menu, holder, 9999);
  DVMenuItemRelease(inner);
  DVMenuItemRelease(holder);
  DVMenuRelease(sub);

  _t_DVMenu copy = DVMenuClone(menu);
  ASSERT_EQ(DVMenuGetNumMenuItems(copy), 1);
  EXPECT_EQ(DVMenuGetName(copy), DVMenuGetName(menu));
  _t_DVMenuItem copiedInner = DVMenubarAcquireMenuItemByName(copy, "Inner");
  ASSERT_NE(copiedInner, nullptr);
  // The clone goes down through submenus and makes new items. Comparing with inner works although
  // it was released above, because menu still holds it through holder and sub.
  EXPECT_NE(copiedInner, inner);
  EXPECT_EQ(copiedInner->keyEquivalent(), inner->keyEquivalent());
  EXPECT_TRUE(DVMenuItemIsMarked(copiedInner));
  DVMenuItemExecute(copiedInner);
  // The tags are those given to the original, so the copy shares procedure and client data with
  // it. No enabled procedure was set, so none is logged.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"true:marked", "execute:inner"}));
  DVMenuItemRelease(copiedInner);

  _t_DVMenuItem extended = DVMenuItemCloneEx(holder);
  // The extended clone puts an underscore on both sides of a name, at the top and in submenus. A
  // lookup for the plain name therefore misses these copies, unlike those of DVMenuClone.
  EXPECT_EQ(nameOf(extended), QStringLiteral("_Holder_"));
  _t_DVMenu extendedSub = DVMenuItemAcquireSubmenu(extended);
  ASSERT_NE(extendedSub, nullptr);
  EXPECT_EQ(nameOf(extendedSub->itemAt(0)), QStringLiteral("_Inner_"));
  DVMenuRelease(extendedSub);
  DVMenuItemRelease(extended);
  DVMenuRelease(copy);
  DVMenuRelease(menu);
}

} // namespace
