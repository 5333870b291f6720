// The bookmark commands as menu items: the options and pop-up menus in
// their order with their shortcuts, the "Bookmark" additions taken once,
// the page view's New Bookmark addition, and the commands without a panel:
// New Bookmark on the document, the row commands off.
#include "bookmark_fixture.h"

#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "BuildinPanel/Bookmark/BookmarkMenus.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DocCore/YSDocBookmarkOps.h"
#include "History/YSDocUndoList.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PageView/YSPageViewNotify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bookmark_test;

namespace {

using Names = std::vector<std::string>;

// Each item acquired by index is released again within the loop, after its name has been copied
// into a string. Separators are listed too, under the name "separator", so their places are
// compared as well.
Names namesOf(_t_DVMenu menu)
{
  Names names;
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    names.push_back(DUAtomGetString(DVMenuItemGetName(item)));
    DVMenuItemRelease(item);
  }
  return names;
}

// "key/flags" of the named item, "" without a shortcut.
std::string shortcutOf(_t_DVMenu menu, const char* name)
{
  // Stops at the first item of that name. "missing" keeps an absent item apart from one without a
  // shortcut, which gives "".
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    const bool found = DVMenuItemGetName(item) == DUAtomFromString(name);
    int8_t key = 0;
    int16_t flags = 0;
    // A key of 0 counts as no shortcut, even if the call itself succeeds.
    const bool has = found && DVMenuItemGetShortcut(item, &key, &flags) && key;
    DVMenuItemRelease(item);
    if (found)
      return has ? std::string(1, char(key)) + "/" + std::to_string(flags) : std::string();
  }
  return "missing";
}

// Shared by two checks: it is the whole pop-up menu and also the tail of the options menu, so a
// change of order has to be made in both menus.
const Names kPopup = {"BookmarkGoto",
                      "separator",
                      "BookmarkNewChild",
                      "separator",
                      "BookmarkPrint",
                      "BookmarkPrintSection",
                      "BookmarkCut",
                      "BookmarkPasteUnder",
                      "BookmarkPasteAfter",
                      "BookmarkDelete",
                      "BookmarkSetDestination",
                      "BookmarkRename",
                      "BookmarkSetDefaultAP",
                      "separator",
                      "BookmarkProperties"};

void pluginAddition(DUAtom, void* menu, void*, void*)
{
  _t_DVMenuItem item =
      DVMenuItemNew("Plug-in", "PluginBookmarkItem", nullptr, 0, 0, 0, nullptr, nullptr);
  // The index lies far beyond the end, so the item lands last. The menu holds it from then on,
  // which is why the reference made here can be released.
  DVMenuAddMenuItem(static_cast<_t_DVMenu>(menu), item, 9999);
  DVMenuItemRelease(item);
}

// Refuses creating bookmarks and allows everything else, so a command that turns off under it does
// so for this one permission.
DUBool refuseBookmarkCreate(DVDoc, int32_t object, int32_t operation)
{
  return object == DD_PERM_OBJ_BOOKMARK && operation == DD_PERM_OPR_CREATE ? 0 : 1;
}

} // namespace

TEST(BookmarkMenus, OptionsMenuInOrderWithTheBookmarkAdditionsOfItsTime)
{
  YSPageViewNotify registry;
  registry.install();
  // Registered before the options menu is made, because the additions are collected while it is
  // being built.
  DVAppRegisterForContextMenuAddition(DUAtomFromString("Bookmark"),
                                      reinterpret_cast<void*>(&pluginAddition), nullptr);
  _t_DVMenu options = MakeBookmarkOptionsMenu();
  // The options menu has its own four entries first, then the complete pop-up list, then the added
  // item.
  Names expected = {"BookmarkNew", "separator", "BookmarkExpandTopLevel", "separator"};
  expected.insert(expected.end(), kPopup.begin(), kPopup.end());
  expected.push_back("PluginBookmarkItem");
  EXPECT_EQ(namesOf(options), expected);
  EXPECT_EQ(shortcutOf(options, "BookmarkNew"), "b/4");
  EXPECT_EQ(shortcutOf(options, "BookmarkCut"), "x/4");
  EXPECT_EQ(shortcutOf(options, "BookmarkPasteAfter"), "v/4");
  // Both paste commands are in the menu, but only pasting after the selection carries the
  // shortcut.
  EXPECT_EQ(shortcutOf(options, "BookmarkPasteUnder"), "");
  DVMenuRelease(options);

  // The pop-up menu is made once and takes no additions.
  _t_DVMenu popup = GetBookmarkPopupMenu();
  // Asking twice gives the same menu, so it is shared and not released here, unlike the options
  // menu, which belongs to its caller.
  EXPECT_EQ(GetBookmarkPopupMenu(), popup);
  EXPECT_EQ(namesOf(popup), kPopup);
  // A null item is accepted and has no effect.
  AddBookmarkPopupMenuItem(nullptr);
}

class BookmarkCommandsWithoutAPanel : public BookmarkTest {};

// New Bookmark works on the document itself; the commands that act on rows
// need the panel's selection and stay off without one.
TEST_F(BookmarkCommandsWithoutAPanel, NewBookmarkAppendsAtTheViewAndTheRowCommandsStayOff)
{
  // BookmarkNewEnabled is left out on purpose: it is the one command here that works without a
  // panel and is checked separately below.
  const DVComputeStateProc rowEnabled[] = {
      &BookmarkNewChildEnabled,       &BookmarkGotoEnabled,
      &BookmarkPrintEnabled,          &BookmarkCutEnabled,
      &BookmarkPasteEnabled,          &BookmarkDeleteEnabled,
      &BookmarkSetDestinationEnabled, &BookmarkRenameEnabled,
      &BookmarkSetDefaultAPEnabled,   &BookmarkPropertiesEnabled,
      &BookmarkExpandTopLevelEnabled, &BookmarkSelectAllEnabled,
      &BookmarkDeselectAllEnabled};
  const DVExecuteProc rowExecute[] = {&BookmarkNewChildExecute,
                                      &BookmarkGotoExecute,
                                      &BookmarkPrintExecute,
                                      &BookmarkPrintSectionExecute,
                                      &BookmarkCutExecute,
                                      &BookmarkPasteUnderExecute,
                                      &BookmarkPasteAfterSelectedExecute,
                                      &BookmarkDeleteExecute,
                                      &BookmarkSetDestinationExecute,
                                      &BookmarkRenameExecute,
                                      &BookmarkSetDefaultAPExecute,
                                      &BookmarkPropertiesExecute,
                                      &BookmarkExpandTopLevelExecute,
                                      &BookmarkSelectAllExecute,
                                      &BookmarkDeselectAllExecute};

  EXPECT_EQ(BookmarkNewEnabled(nullptr), 0) << "no active document";
  // Called although the command is off: without a document it must return without doing anything.
  BookmarkNewExecute(nullptr);

  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(DVAppGetActiveDoc(), doc->dvDoc());
  // The precondition of the whole test; with a panel the row commands could find a selection.
  ASSERT_EQ(GetBookmarkPanel(), nullptr);
  DDDoc pd = doc->getPDDoc();
  // A text picture of the outline. Comparing it before and after catches any change, also in
  // places no single check looks at.
  const QString before = describe(pd);
  for (DVComputeStateProc proc : rowEnabled)
    EXPECT_EQ(proc(nullptr), 0);
  // The procs are called directly, past their disabled state, so each has to cope with the missing
  // panel by itself.
  for (DVExecuteProc proc : rowExecute)
    proc(nullptr);
  EXPECT_EQ(describe(pd), before);

  // The new bookmark takes its destination from the current view, so the page is changed first;
  // page index 4 appears as "p4" in the description below.
  DVPageViewGoTo(DVDocGetPageView(doc->dvDoc()), 4);
  settle();
  const int64_t undos = doc->undoList()->count();
  ASSERT_NE(BookmarkNewEnabled(nullptr), 0);
  BookmarkNewExecute(nullptr);
  // Paths count from 0, so {3} is the fourth top-level entry, directly behind the three that were
  // there before.
  const DDBookmark made = at(pd, {3});
  ASSERT_TRUE(BookmarkIsValid(made)) << "after the last top-level bookmark";
  EXPECT_EQ(describeOne(pd, made), UntitledBookmarkName() + "[ #000000 p4]");
  // Making the bookmark is one step in the undo list, although it sets a title and a destination;
  // a single undo brings back the former outline.
  EXPECT_EQ(doc->undoList()->count(), undos + 1);
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(describe(pd), before);

  DVSetDocPermCheck(&refuseBookmarkCreate);
  EXPECT_EQ(BookmarkNewEnabled(nullptr), 0);
  // The permission is checked when the command runs as well, not only when its menu item is
  // enabled.
  BookmarkNewExecute(nullptr);
  // The check is a global setting, so it is taken out again before the test ends.
  DVSetDocPermCheck(nullptr);
  EXPECT_EQ(describe(pd), before);
}

class BookmarkAdditions : public BookmarkTest {};

TEST_F(BookmarkAdditions, PageAndSelectMenusOfferNewBookmarkOnlyWhereItMayBeMade)
{
  // Runs one addition on a fresh, empty menu and sums up the result: "" if nothing was added,
  // otherwise the first item's name and its shortcut. The menu is released before returning, after
  // the names have been copied.
  const auto added = [](void (*addition)(DUAtom, void*, void*, void*)) {
    _t_DVMenu menu = DVMenuNew("", "Page", nullptr);
    addition(DUAtomFromString("Page"), menu, nullptr, nullptr);
    const Names names = namesOf(menu);
    const std::string shortcut = names.empty() ? "" : shortcutOf(menu, "BookmarkAdd");
    DVMenuRelease(menu);
    return names.empty() ? std::string() : names.front() + " " + shortcut;
  };
  // Without an active document both additions leave the menu empty; they do not add a disabled
  // item.
  for (auto* addition : {&BmPageContextMenuAdd, &BmSelectContextMenuAdd})
    EXPECT_EQ(added(addition), "") << "no active document";

  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(DVAppGetActiveDoc(), doc->dvDoc());
  for (auto* addition : {&BmPageContextMenuAdd, &BmSelectContextMenuAdd})
    EXPECT_EQ(added(addition), "BookmarkAdd b/4");

  // The document stays open and only the permission changes, so the empty result can come only
  // from the refusal.
  DVSetDocPermCheck(&refuseBookmarkCreate);
  for (auto* addition : {&BmPageContextMenuAdd, &BmSelectContextMenuAdd})
    EXPECT_EQ(added(addition), "") << "bookmarks may not be made";
  DVSetDocPermCheck(nullptr);
}
