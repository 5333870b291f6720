// Menu items, sub-menus and pop-up menus that scripts make through the app
// object, in the real script engine over a real document.
#include "AppObjectFixture.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVPageViewDraw.h"
#include "Document/YSDocumentController.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuItem.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using AppMenus = AppObjectFixture;

// A menu of the viewer menu bar for one test, removed afterwards.
struct BarMenu {
  _t_DVMenu menu;
  // The same text serves as title and name, so a script's cParent finds this menu by the string
  // the test passes in.
  explicit BarMenu(const char* name) : menu(DVMenuNew(name, name, nullptr))
  {
    DVMenubarAddMenu(DVAppGetMenubar(), menu, 9999);
  }
  ~BarMenu()
  {
    // The menu leaves the bar while the reference from DVMenuNew still holds it; releasing first
    // could leave the removal with a dead handle.
    DVMenuRemove(menu);
    DVMenuRelease(menu);
  }
};

// What the menu bar says about one item. found tells a missing item from one that is present but
// disabled and unmarked, since the other two flags are false in both cases.
struct ItemState {
  bool found = false;
  bool enabled = false;
  bool marked = false;
};

// Asks through the menu bar, as an opening menu would, so the item's own cEnable and cMarked
// scripts run here. Calling this can therefore have effects: for the item "opens" below it makes a
// new document.
ItemState stateOf(const char* name)
{
  ItemState state;
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
  if (!item)
    return state;
  // A braced list is evaluated left to right, so the enabled question is asked before the marked
  // one.
  state = {true, DVMenuItemIsEnabled(item) != 0, DVMenuItemIsMarked(item) != 0};
  DVMenuItemRelease(item);
  return state;
}

// Chooses an item by name. A failed ASSERT leaves this helper but not the calling test, so callers
// still check what the item was meant to do.
void execute(const char* name)
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
  ASSERT_NE(item, nullptr) << name;
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
}

// Adds one item for each way of answering cEnable and cMarked, then reads the states back through
// stateOf and runs one cExec script through execute.
TEST_F(AppMenus, ItemScriptsRunInAMenuEventOfTheirDocument)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  BarMenu menu("JSTest");
  viewer_test::ScriptedAlerts alerts;
  // run opens no event, so the call is refused. The script ends in the catch block, which makes
  // e.message the value that is compared.
  EXPECT_EQ(run(doc, "try { app.addMenuItem({cName: 'x', cParent: 'JSTest', cExec: '1'}) } "
                     "catch (e) { e.message }"),
            "This method is not allowed in the current event.");
  // An item without cEnable is enabled, but one whose cEnable script leaves event.rc alone, as in
  // "silent", is disabled. A null cMarked counts as no script, and "asks" gets true only if its
  // script sees the type Menu and the name Exec.
  const char* const adds =
      "app.addMenuItem({cName: 'plain', cParent: 'JSTest', cExec: '1'});"
      "app.addMenuItem({cName: 'asks', cParent: 'JSTest', cExec: '1',"
      "  cEnable: 'event.rc = event.type + event.name == \"MenuExec\"', cMarked: 'event.rc = "
      "true'});"
      "app.addMenuItem({cName: 'refuses', cParent: 'JSTest', cExec: '1', cEnable: 'event.rc = "
      "false',"
      "  cMarked: null});"
      "app.addMenuItem({cName: 'silent', cParent: 'JSTest', cExec: '1', cEnable: '1'});"
      "app.addMenuItem({cName: 'opens', cParent: 'JSTest', cExec: '1',"
      "  cEnable: 'event.rc = app.newDoc() != null'});"
      "app.addMenuItem({cName: 'runs', cParent: 'JSTest',"
      "  cExec: 'app.alert(event.type + \"/\" + event.name)'});";
  EXPECT_EQ(console(doc, adds), "undefined");
  const struct {
    const char* name;
    bool enabled;
    bool marked;
  } cases[] = {
      {"plain", true, false},   {"asks", true, true},   {"refuses", false, false},
      {"silent", false, false}, {"opens", true, false},
  };
  for (const auto& c : cases) {
    const ItemState state = stateOf(c.name);
    ASSERT_TRUE(state.found) << c.name;
    EXPECT_EQ(state.enabled, c.enabled) << c.name;
    EXPECT_EQ(state.marked, c.marked) << c.name;
  }
  // newDoc is allowed in the menu event, and though it made another
  // document active, the event ended on the document it began on.
  YSDocumentController& docs = YSDocumentController::shared();
  // Each run of the cEnable script of "opens" makes a document, so the total depends on how often
  // the state is asked for. One run beside the opened file gives two, the least that can be right.
  EXPECT_GE(docs.numDocs(), 2);
  // event still exists as an object here but has no type, which shows that the menu events were
  // ended and not left open on this document.
  EXPECT_EQ(run(doc, "typeof event.type"), "undefined");
  EXPECT_EQ(run(doc, "try { app.newDoc() } catch (e) { e.message }"),
            "This method is not allowed in the current event.");
  // The execute script has its menu event too.
  execute("runs");
  // This stops the test on a wrong count, because the next line would otherwise index an empty
  // list.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("Menu/Exec"));
}

// An item's scripts must outlive an attempt to quit that does not go through, so both cEnable and
// cExec are tried after the refusal.
TEST_F(AppMenus, ItemsKeepTheirScriptsAfterARefusedQuit)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  BarMenu menu("JSTest");
  viewer_test::ScriptedAlerts alerts;
  ASSERT_EQ(console(doc, "app.addMenuItem({cName: 'kept', cParent: 'JSTest', "
                         "cExec: 'app.alert(\"still here\")', cEnable: 'event.rc = true'})"),
            "undefined");
  // The quit is announced, then refused at the save prompt: the items go
  // on working.
  DDDocSetFlags(doc, DD_DOC_MODIFIED);
  // The modified flag set above is what brings up the save prompt. Answer 3 to that prompt makes
  // applicationShouldTerminate return false.
  alerts.answers = {3};
  EXPECT_FALSE(delegate_.applicationShouldTerminate());
  ASSERT_EQ(alerts.shown.size(), 1u);
  // The save prompt is dropped from the record, so the count of one further down can be only the
  // item's own alert.
  alerts.shown.clear();
  EXPECT_TRUE(stateOf("kept").enabled);
  execute("kept");
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("still here"));
}

// Builds three menus of different shapes, compares the text of listMenuItems for each, and then
// looks items up by name at different depths.
TEST_F(AppMenus, MenusAreDescribedAndRunByName)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  BarMenu hidden("JSHidden");
  BarMenu empty("JSEmpty");
  BarMenu nested("JSNested");
  viewer_test::ScriptedAlerts alerts;
  // 'deep' names the sub-menu 'sub' as its parent, so parents are found below the top level too.
  // 'top' is added after 'sub' but has nPos 0, which puts it first in the list expected below.
  EXPECT_EQ(
      console(doc, "app.addMenuItem({cName: 'gone', cParent: 'JSHidden', cExec: '1'});"
                   "app.addSubMenu({cName: 'sub', cUser: 'Tools', cParent: 'JSNested'});"
                   "app.addMenuItem({cName: 'deep', cParent: 'sub', cExec: 'app.alert(\"deep\")'});"
                   "app.addMenuItem({cName: 'top', cParent: 'JSNested', cExec: '1', nPos: 0});"
                   "app.addSubMenu('bare', null, 'JSNested')"),
      "undefined");
  // A menu whose only item is hidden.
  _t_DVMenuItem gone = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "gone");
  ASSERT_NE(gone, nullptr);
  // The lambda captures nothing, so it converts to the plain function pointer the menu item takes.
  // It answers 0, which hides the item each time its visibility is computed.
  DVMenuItemSetComputeVisibleProc(
      gone, [](void*) -> DUBool { return 0; }, nullptr);
  DVMenuItemRelease(gone);
  const std::string list = run(doc, "app.listMenuItems()");
  // JSHidden has an item, so oChildren is written, but the hidden item is left out and the list is
  // empty. JSEmpty has no items and gets no oChildren at all; the empty sub-menu 'bare' is
  // described the same way.
  EXPECT_NE(list.find("[cName:JSHidden,oChildren:[]]"), std::string::npos) << list;
  EXPECT_NE(list.find("[cName:JSEmpty]"), std::string::npos) << list;
  EXPECT_NE(list.find("[cName:JSNested,oChildren:[[cName:top],[cName:sub,oChildren:[[cName:deep]]],"
                      "[cName:bare]]]"),
            std::string::npos)
      << list;
  // A skipped or last child must not leave its separating comma behind.
  EXPECT_EQ(list.find(",]"), std::string::npos) << list;
  // The sub-menu item shows the title it was given, or its name.
  _t_DVMenuItem sub = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "sub");
  ASSERT_NE(sub, nullptr);
  // cUser gives the title while cName stays the name for lookups. 'bare' passes null for cUser, so
  // its name is shown instead.
  EXPECT_EQ(sub->title(), QStringLiteral("Tools"));
  DVMenuItemRelease(sub);
  _t_DVMenuItem bare = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->title(), QStringLiteral("bare"));
  DVMenuItemRelease(bare);

  // execMenuItem works without an event for this item, unlike hideMenuItem below, and reaches
  // 'deep' two levels under the bar.
  EXPECT_EQ(run(doc, "app.execMenuItem('deep')"), "undefined");
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(run(doc, "try { app.execMenuItem('no such item') } catch (e) { e.message }"),
            "The menu item cannot be found.");
  EXPECT_EQ(run(doc, "try { app.hideMenuItem('top') } catch (e) { e.message }"),
            "This method is not allowed in the current event.");
  EXPECT_EQ(console(doc, "try { app.addMenuItem({cName: 'x', cParent: 'nowhere', cExec: '1'}) } "
                         "catch (e) { e.message }"),
            "The menu item cannot be found.");
  // Still the single alert from 'deep': the refused call and the failed lookups raise script
  // errors and show no window.
  EXPECT_EQ(alerts.shown.size(), 1u);
}

// What the last pop-up menu showed (its name and its items' enabled and
// marked states), and the item the user picks.
std::string gShownName;
std::string gPick;
std::vector<std::pair<bool, bool>> gStates;

// Searches depth first by title or name. An item is compared before its sub-menu is entered, so a
// parent wins over a child with the same text. Looking for "y" in a, sub(x, deeper(y)) tries a,
// sub, x and deeper before it gets to y. The answer carries no reference of its own; the menu
// holds the item.
_t_DVMenuItem findItem(_t_DVMenu menu, const std::string& name)
{
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    DVMenuItemRelease(item);
    // An item's name can be null here, so it is tested before the comparison with the string.
    const char* own = DUAtomGetString(DVMenuItemGetName(item));
    if (item->title().toStdString() == name || (own && name == own))
      return item;
    if (_t_DVMenu sub = item->submenu()) {
      if (_t_DVMenuItem found = findItem(sub, name))
        return found;
    }
  }
  return nullptr;
}

// Takes the place of the pop-up's display: it notes what would be shown and answers at once with
// the item named in gPick. Null stands for a menu closed without a choice. The position arguments
// play no part.
void* pickFromPopUp(void* menu, int16_t, int16_t, DUBool, int32_t)
{
  auto* shown = static_cast<_t_DVMenu>(menu);
  gShownName = DUAtomGetString(DVMenuGetName(shown));
  gStates.clear();
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(shown); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(shown, i);
    // Only the top level is noted, enabled first and marked second; items inside sub-menus add
    // nothing to gStates.
    gStates.emplace_back(DVMenuItemIsEnabled(item) != 0, DVMenuItemIsMarked(item) != 0);
    DVMenuItemRelease(item);
  }
  return gPick.empty() ? nullptr : findItem(shown, gPick);
}

// The pop-up procedure is replaced by pickFromPopUp, so each script call returns immediately and
// the test can compare the script's answer with the recorded menu.
TEST_F(AppMenus, PopUpMenusAnswerTheChosenItem)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  const DVMenuPopUpProc previous = DVPageViewSetMenuPopUpProc(&pickFromPopUp);
  // Restoring in a destructor puts the former procedure back even when an ASSERT returns from the
  // test early.
  struct Restore {
    DVMenuPopUpProc proc;
    ~Restore() { DVPageViewSetMenuPopUpProc(proc); }
  } restore{previous};

  gPick = "y";
  // In an array the first text is the sub-menu's title and the rest are its items, so 'y' lies two
  // sub-menus deep and is still answered by its text.
  EXPECT_EQ(run(doc, "app.popUpMenu('a', ['sub', 'x', ['deeper', 'y']])"), "y");
  EXPECT_EQ(gShownName, "popMenu");
  // The top level holds 'a' and 'sub'; x, deeper and y are further down and are not counted.
  EXPECT_EQ(gStates.size(), 2u);
  gPick.clear();
  // With gPick empty nothing is chosen, and the script gets undefined instead of a text.
  EXPECT_EQ(run(doc, "typeof app.popUpMenu('a', 'b')"), "undefined");

  // A nameless first object is left out; the menu is named by the counter.
  gPick = "B";
  EXPECT_EQ(run(doc,
                "app.popUpMenuEx({bMarked: true}, {cName: 'A', bEnabled: false, bMarked: true},"
                " {cName: 'B'})"),
            "B");
  // Three objects were passed but the nameless one made no item. The states are therefore those of
  // A, disabled and marked, and B, which has the defaults of enabled and unmarked.
  ASSERT_EQ(gStates.size(), 2u);
  EXPECT_EQ(gStates[0], std::make_pair(false, true));
  EXPECT_EQ(gStates[1], std::make_pair(true, false));
  const std::string first = gShownName;
  // rfind with position 0 matches only at the start, so this is a prefix test. The prefix has 11
  // characters, which is why substr(11) below yields the counter.
  ASSERT_EQ(first.rfind("js:popMenu_", 0), 0u);
  gPick = "back";
  // The item is picked by 'back' although its cName is 'C', so cReturn is carried by the item
  // itself and is also what the script receives.
  EXPECT_EQ(run(doc, "app.popUpMenuEx({cName: 'C', cReturn: 'back'})"), "back");
  // The counter goes up by one for each menu shown: after js:popMenu_4 comes js:popMenu_5. Its
  // starting value depends on earlier menus, so the two names are compared with each other.
  EXPECT_EQ(gShownName, "js:popMenu_" + std::to_string(std::stoi(first.substr(11)) + 1));
  // Nothing to show: no menu at all.
  gShownName.clear();
  // An empty cName and an argument that is no object both yield no item. gShownName was cleared
  // just before and is written only by pickFromPopUp, so its staying empty proves that no menu was
  // displayed.
  EXPECT_EQ(run(doc, "typeof app.popUpMenuEx({cName: ''}, 'text')"), "undefined");
  EXPECT_TRUE(gShownName.empty());
}

TEST_F(AppMenus, HelloItemAddedFromTheConsoleAlertsWhenChosen)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  // Acquired just to learn whether the bar already has a File menu; one is made only if it does
  // not, and the reference is given back otherwise.
  _t_DVMenu file = DVMenubarAcquireMenuByName(DVAppGetMenubar(), "File");
  // Held outside the if so that a menu made here stays on the bar until the test ends.
  std::unique_ptr<BarMenu> made;
  if (!file)
    made = std::make_unique<BarMenu>("File");
  else
    DVMenuRelease(file);
  viewer_test::ScriptedAlerts alerts;
  ASSERT_EQ(console(doc, "app.addMenuItem({cName: 'Hello', cParent: 'File', "
                         "cExec: 'app.alert(\"hi\")'})"),
            "undefined");
  _t_DVMenuItem hello = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "Hello");
  ASSERT_NE(hello, nullptr);
  EXPECT_TRUE(DVMenuItemIsEnabled(hello));
  DVMenuItemExecute(hello);
  // A File menu that was there before outlives this test, so the item is taken out by hand. The
  // acquired reference keeps the handle good until the release that follows.
  DVMenuItemRemove(hello);
  DVMenuItemRelease(hello);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("hi"));
}

// How often countRun was called since the last reset; this shows whether an item truly ran, apart
// from what the script was told.
int gRan = 0;

void countRun(void*)
{
  ++gRan;
}

// The five items differ in nothing but their names and share one procedure. Any difference in the
// outcome therefore comes from the name and the event the script runs in.
TEST_F(AppMenus, ADocumentsScriptRunsNoItemThatQuitsClosesSavesOrPrints)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  // Names of their own: the real commands may be on the menu bar too.
  BarMenu menu("JSTest");
  for (const char* name : {"TestQuit", "TestClose", "TestSaveAs", "TestPrint", "TestHarmless"}) {
    _t_DVMenuItem item = DVMenuItemNew(name, name, nullptr, 0, 0, 0, nullptr, nullptr);
    DVMenuItemSetExecuteProc(item, &countRun, nullptr);
    DVMenuAddMenuItem(menu.menu, item, 9999);
    // The menu has taken the item by now, so the reference from DVMenuItemNew is no longer needed.
    DVMenuItemRelease(item);
  }
  const struct {
    const char* name;
    const char* type; // null: no event, as a document's script outside its events
    const char* event;
    // This count also selects the expected answer: 0 goes with the refusal message and 1 with
    // 'ran'.
    int runs;
  } cases[] = {
      {"TestQuit", "Doc", "Open", 0},       {"TestQuit", nullptr, nullptr, 0},
      {"TestClose", "Doc", "Open", 0},      {"TestSaveAs", "Page", "Open", 0},
      {"TestPrint", "Link", "Mouse Up", 0}, {"TestHarmless", "Doc", "Open", 1},
      {"TestQuit", "Console", "Exec", 1},   {"TestSaveAs", "Menu", "Exec", 1},
  };
  for (const auto& c : cases) {
    gRan = 0;
    // The text 'ran' is the script's value only if execMenuItem did not throw; otherwise the value
    // is the message from the catch block.
    const std::string script =
        std::string("try { app.execMenuItem('") + c.name + "'); 'ran' } catch (e) { e.message }";
    // A null type goes through run, which begins no event. The refusal must hold there as well as
    // inside Doc, Page and Link events, while Console and Menu events let the same names through.
    const std::string answer =
        c.type ? runIn(doc, c.type, c.event, script.c_str()) : run(doc, script.c_str());
    EXPECT_EQ(gRan, c.runs) << c.name << " " << (c.type ? c.type : "none");
    EXPECT_EQ(answer, c.runs ? "ran" : "This method is not allowed in the current event.")
        << c.name;
  }
}

} // namespace
