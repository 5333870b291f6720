// Menu items and sub-menus that scripts add, viewer commands run and hidden
// by name, tool buttons, and the description of the menu bar.
#include "JavaScript/JSAppMenu.h"

#include "Common/EngineFrame.h"
#include "JavaScript/JSArgs.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSMenuScripts.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QByteArray>
#include <QString>

#include <iterator>
#include <optional>
#include <string>

namespace {

// Event type and event name alternate in this flat list, as they do in kUserEvents: App/Init, then
// Console/Exec. EventCheck is given the number of strings, 4 here and 8 there, so a new event
// needs two strings next to each other.
const char* const kAC[] = {"App", "Init", "Console", "Exec"};
// The events the user or the installation starts: batch, console, the
// folder scripts and the menu items those add.
const char* const kUserEvents[] = {"Batch", "Exec", "Console", "Exec",
                                   "App",   "Init", "Menu",    "Exec"};
// The index handed to DVMenuAddMenuItem when a script gives no usable position; it stands for the
// end of the menu.
constexpr int32_t kAppend = 9999;

const ESHFTView& es()
{
  return *JSEngine();
}

// The gate of JSAppAddMenuItem, JSAppAddSubMenu and hideByName. They ask it before they look at
// any argument, so a refused call converts nothing and leaves the menus alone.
bool allowed()
{
  return EventCheck(kAC, int32_t(std::size(kAC))) != 0;
}

// A position when given and a whole number, else the end.
int32_t positionOf(ESContext cx, const JSArgs& args, int32_t i)
{
  int32_t pos = kAppend;
  // Null is ruled out before the conversion because JavaScript turns null into 0, which would be a
  // position of its own and not the end.
  if (args.count > i && args.at(i) && !es().typeTest(args.at(i), kESTypeNull) &&
      es().valueToInt(cx, args.at(i), &pos))
    return pos;
  // The constant is returned and not pos, so whatever a failed conversion leaves in pos has no
  // effect.
  return kAppend;
}

// JSArgs leaves a missing argument at 0, so an argument left out and an explicit null are one case
// for the callers.
bool isNull(ESValue value)
{
  return !value || es().typeTest(value, kESTypeNull);
}

// Quitting, closing, saving and printing act for the user: a document's own
// scripts may not run them.
bool actsForUser(const std::string& name)
{
  // Case is dropped first, then the words match anywhere in the name: "SaveAs" becomes "saveas"
  // and matches "save". The word "exit" has to be the whole name, so a longer name that merely
  // contains it passes.
  const QString n = QString::fromUtf8(name.c_str()).toLower();
  for (const char* word : {"quit", "terminate", "close", "save", "print"})
    if (n.contains(QLatin1String(word)))
      return true;
  return n == QLatin1String("exit");
}

// Gives the empty string for the null atom and for an atom without text, because a std::string
// must not be built from a null pointer. Callers can join or compare the result without a test.
std::string atomText(DUAtom atom)
{
  const char* text = atom != DU_ATOM_NULL ? DUAtomGetString(atom) : nullptr;
  return text ? text : "";
}

} // namespace

// Event, argument count, texts, parent menu and script are checked in that order, and nothing is
// added to a menu until all of them have passed. Once the parent is acquired, each way out has to
// release it.
DUBool JSAppAddMenuItem(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (!allowed()) {
    ReportErrNumber(cx, 0, "IDS_APP_JSMSG_INVALIDEVENTTYPE");
    return 0;
  }
  // A single argument is accepted only as an object with named values, since a call by position
  // needs five. With no argument at all JSArgs counts 0 and the minimum below refuses the call.
  if (argc == 1 && !es().typeTest(argv[0], kESTypeObject)) {
    ReportErrNumber(cx, 4, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  if (argc == 1 && !es().valueToObject(cx, argv[0])) {
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDEVENTTYPE");
    return 0;
  }
  // The order of the names fixes the indices used below for both ways of calling: cExec is
  // args.at(4) whether it came by name or as the fifth argument. By name the count runs to the
  // last name present, so an object with just cName and cExec counts 5, passes the minimum and is
  // then refused because at(2), the parent, is missing.
  const JSArgs args(
      cx, argc, argv,
      {"cName", "cUser", "cParent", "nPos", "cExec", "cEnable", "cMarked", "bPrepend"});
  if (args.count < 5) {
    ReportErrNumber(cx, 4, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  if (isNull(args.at(0)) || isNull(args.at(2))) {
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  const std::optional<std::string> name = JSValueToUtf8(cx, args.at(0));
  // Without a user title the item shows its name. A title that is given but has no text refuses
  // the call.
  std::optional<std::string> user = isNull(args.at(1)) ? name : JSValueToUtf8(cx, args.at(1));
  const std::optional<std::string> parent = JSValueToUtf8(cx, args.at(2));
  if (!name || !user || !parent) {
    ReportErrNumber(cx, 6, "IDS_APP_JSMSG_INVALIDGETERROR");
    return 0;
  }
  // Only the title is shortened. The name keeps its full length, as scripts find the item again by
  // it.
  JSCutUtf8(*user, kJSTitleBytes);
  _t_DVMenu menu = DVMenubarAcquireMenuByName(DVAppGetMenubar(), parent->c_str());
  if (!menu) {
    ReportErrNumber(cx, 2, "IDS_APP_JSMSG_MENUISINVALID");
    return 0;
  }
  const int32_t pos = positionOf(cx, args, 3);
  // The script must be a real string: a number or an object is refused and not turned into its
  // text, unlike cEnable and cMarked below.
  const std::optional<std::string> exec =
      isNull(args.at(4)) || !es().typeTest(args.at(4), kESTypeString)
          ? std::nullopt
          : JSValueToUtf8(cx, args.at(4));
  if (!exec) {
    // The parent menu is already held here, so this exit gives it back before it reports.
    DVMenuRelease(menu);
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  _t_DVMenuItem item =
      DVMenuItemNew(user->c_str(), name->c_str(), nullptr, 0, 0, 0, nullptr, gExtensionID);
  DVMenuAddMenuItem(menu, item, pos);
  // The execute, enabled and marked procedures get separate data, each made from the item and its
  // own script text.
  DVMenuItemSetExecuteProc(item, &ItemExecuteProc, CreateItemExecData(item, *exec));
  // The last two scripts are optional and fail softly: a value without text leaves that procedure
  // unset, and the item stays in the menu.
  if (args.count >= 6 && !isNull(args.at(5))) {
    if (const std::optional<std::string> enable = JSValueToUtf8(cx, args.at(5)))
      DVMenuItemSetComputeEnabledProc(item, &ItemEnabledProc, CreateItemExecData(item, *enable));
  }
  if (args.count >= 7 && !isNull(args.at(6))) {
    if (const std::optional<std::string> marked = JSValueToUtf8(cx, args.at(6)))
      DVMenuItemSetComputeMarkedProc(item, &ItemMarkedProc, CreateItemExecData(item, *marked));
  }
  int16_t prepend = 0;
  if (args.count >= 8)
    es().valueToBool(cx, args.at(7), &prepend);
  // Ends the references taken by DVMenuItemNew and by the acquire call, after their last use in
  // this function.
  DVMenuItemRelease(item);
  DVMenuRelease(menu);
  return 1;
}

// Follows the same path as JSAppAddMenuItem, but each refusal answers 0 without a message.
DUBool JSAppAddSubMenu(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (!allowed())
    return 0;
  const JSArgs args(cx, argc, argv, {"cName", "cUser", "cParent", "nPos"});
  if (args.count < 3 || isNull(args.at(0)) || isNull(args.at(2)))
    return 0;
  const std::optional<std::string> name = JSValueToUtf8(cx, args.at(0));
  const std::optional<std::string> parent = JSValueToUtf8(cx, args.at(2));
  if (!name || !parent)
    return 0;
  // Here a user title without text falls back to the name, where JSAppAddMenuItem refuses the
  // call.
  const std::optional<std::string> user =
      isNull(args.at(1)) ? std::nullopt : JSValueToUtf8(cx, args.at(1));
  std::string title = user ? *user : *name;
  JSCutUtf8(title, kJSTitleBytes);
  _t_DVMenu menu = DVMenubarAcquireMenuByName(DVAppGetMenubar(), parent->c_str());
  if (!menu)
    return 0;
  // A sub-menu takes two objects with the same title and name: the empty menu, and the item that
  // carries it and goes into the parent. Both are released below, together with the acquired
  // parent.
  _t_DVMenu sub = DVMenuNew(title.c_str(), name->c_str(), gExtensionID);
  _t_DVMenuItem item =
      DVMenuItemNew(title.c_str(), name->c_str(), sub, 0, 0, 0, nullptr, gExtensionID);
  DVMenuAddMenuItem(menu, item, positionOf(cx, args, 3));
  DVMenuItemRelease(item);
  DVMenuRelease(sub);
  DVMenuRelease(menu);
  return 1;
}

DUBool JSAppAddToolButton(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (argc == 1 && !es().typeTest(argv[0], kESTypeObject))
    return 0;
  const JSArgs args(
      cx, argc, argv,
      {"cName", "oIcon", "cExec", "cEnable", "cMarked", "cTooltext", "nPos", "cLabel"});
  if (args.count < 3 || !es().typeTest(args.at(0), kESTypeString))
    return 0;
  const ESValue icon = args.at(1);
  // A null icon passes only with a count of 8, which means that the list reaches cLabel. With
  // fewer arguments the icon has to be an object.
  const bool iconOk =
      es().typeTest(icon, kESTypeObject) || (args.count == 8 && es().typeTest(icon, kESTypeNull));
  return iconOk && es().typeTest(args.at(2), kESTypeString) ? 1 : 0;
}

// Looks the item up by name, refuses commands that act for the user outside the user's own events,
// swaps "Edit" for the item of that name in its sub-menu, and runs the result if it is enabled.
DUBool JSAppExecMenuItem(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  if (argc < 1) {
    ReportErrNumber(cx, 4, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  if (argc == 1 && es().typeTest(argv[0], kESTypeObject) && !es().valueToObject(cx, argv[0])) {
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  const JSArgs args(cx, argc, argv, {"cMenuItem", "oDoc"});
  if (args.count < 0) {
    ReportErrNumber(cx, 4, "IDS_APP_JSMSG_NUMBEROFARGSERROR");
    return 0;
  }
  const std::optional<std::string> name = JSValueToUtf8(cx, args.at(0));
  if (!name) {
    ReportErrNumber(cx, 1, "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name->c_str());
  if (!item) {
    ReportErrNumber(cx, 2, "IDS_APP_JSMSG_MENUISINVALID");
    return 0;
  }
  // The event matters only for names that actsForUser picks out; other commands run whatever event
  // is current. The item is already held at this point and has to be released before the refusal.
  if (actsForUser(*name) && !EventCheck(kUserEvents, int32_t(std::size(kUserEvents)))) {
    DVMenuItemRelease(item);
    ReportErrNumber(cx, 0, "IDS_APP_JSMSG_INVALIDEVENTTYPE");
    return 0;
  }
  // At first command is just a second name for item and holds no reference of its own. That
  // changes only when a child replaces it below.
  _t_DVMenuItem command = item;
  if (QString::fromUtf8(name->c_str()).toLower() == QLatin1String("edit")) {
    // "Edit" names the menu: the command meant is its item of that name.
    command = nullptr;
    // The test for "edit" ignores case, but this atom is made from the name as the script spelled
    // it, and the children are compared with that spelling.
    const DUAtom atom = DUAtomFromString(name->c_str());
    if (_t_DVMenu sub = DVMenuItemAcquireSubmenu(item)) {
      // Stops at the first match and keeps that child's reference. Children that do not match are
      // released at once.
      for (int32_t i = 0; !command && i < DVMenuGetNumMenuItems(sub); ++i) {
        _t_DVMenuItem child = DVMenuAcquireMenuItemByIndex(sub, i);
        if (child && DVMenuItemGetName(child) == atom)
          command = child;
        else if (child)
          DVMenuItemRelease(child);
      }
      DVMenuRelease(sub);
    }
  }
  // A disabled command is skipped, and so is an "Edit" without a matching child, where command is
  // null. The call still answers 1 in both cases.
  if (command && DVMenuItemIsEnabled(command))
    DVMenuItemExecute(command);
  // A child found in the sub-menu has its own reference to give back. When command is item itself,
  // this test keeps the item from being released twice.
  if (command && command != item)
    DVMenuItemRelease(command);
  DVMenuItemRelease(item);
  return 1;
}

namespace {

// When ok is true, name holds a value, so callers may dereference it after testing ok alone.
struct HideArgs {
  std::optional<std::string> name;
  bool ok = false;
};

// The one name argument of the hide and remove methods; reports nothing.
HideArgs readOneName(ESContext cx, int32_t argc, ESValue* argv, int32_t* error)
{
  // The error number is written only on failure: 4 for a wrong number of arguments, 1 for an
  // argument that gives no text. hideByName chooses its message by it.
  HideArgs out;
  if (argc != 1) {
    *error = 4;
    return out;
  }
  if (es().typeTest(argv[0], kESTypeObject) && !es().valueToObject(cx, argv[0])) {
    *error = 1;
    return out;
  }
  const JSArgs args(cx, argc, argv, {"cName"});
  // An object without cName counts 0 and one that cannot be read counts -1; both are reported as a
  // wrong number of arguments.
  if (args.count != 1) {
    *error = 4;
    return out;
  }
  out.name = JSValueToUtf8(cx, args.at(0));
  if (!out.name) {
    *error = 1;
    return out;
  }
  out.ok = true;
  return out;
}

// The predicate of hideMenuItem's search; data points to the name sought. Items already hidden do
// not match, so one of them cannot stand in the way of a visible item with the same name.
DUBool MenuItemEnum(_t_DVMenuItem item, void* data)
{
  const auto* name = static_cast<const std::string*>(data);
  return DVMenuItemIsVisible(item) && atomText(DVMenuItemGetName(item)) == *name ? 1 : 0;
}

} // namespace

namespace {

// The hide methods: privileged, one name, the thing found hidden.
DUBool hideByName(ESContext cx, int32_t argc, ESValue* argv, int32_t refusalType,
                  void (*hide)(const std::string& name))
{
  // refusalType is the error number for a refused event. The two callers differ in it, 0 for menu
  // items and 1 for tool buttons, while the message is the same.
  if (!allowed()) {
    ReportErrNumber(cx, refusalType, "IDS_APP_JSMSG_INVALIDEVENTTYPE");
    return 0;
  }
  int32_t error = 0;
  const HideArgs args = readOneName(cx, argc, argv, &error);
  if (!args.ok) {
    ReportErrNumber(
        cx, error, error == 4 ? "IDS_APP_JSMSG_NUMBEROFARGSERROR" : "IDS_APP_JSMSG_INVALIDARGTYPE");
    return 0;
  }
  // The hide functions return nothing, so a name that matches no item or button still answers 1.
  hide(*args.name);
  return 1;
}

// Hides by giving the item a new visibility procedure; the item itself stays in its menu.
void hideMenuItem(const std::string& name)
{
  // The search takes a non-const data pointer, which the const name cannot supply. The copy has to
  // live until the search returns.
  std::string sought = name;
  _t_DVMenuItem item =
      DVMenubarAcquireMenuItemByPredicate(DVAppGetMenubar(), &MenuItemEnum, &sought);
  if (!item)
    return;
  if (DVMenuItemIsVisible(item))
    DVMenuItemSetComputeVisibleProc(item, &HideProc, nullptr);
  DVMenuItemRelease(item);
}

void hideToolButton(const std::string& name)
{
  // The button comes from a Get call, not an Acquire call, and is not released here as menu items
  // are.
  if (_t_DVToolButton button =
          DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name.c_str())))
    DVToolButtonSetComputeVisibleProc(button, &HideProc, nullptr);
}

} // namespace

DUBool JSAppHideMenuItem(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  return hideByName(cx, argc, argv, 0, &hideMenuItem);
}

DUBool JSAppHideToolbarButton(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  return hideByName(cx, argc, argv, 1, &hideToolButton);
}

DUBool JSAppRemoveToolButton(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  int32_t error = 0;
  // The error number is dropped: a bad argument answers 0 without a message. A name without a
  // button answers 1 and changes nothing.
  const HideArgs args = readOneName(cx, argc, argv, &error);
  if (!args.ok)
    return 0;
  if (_t_DVToolButton button =
          DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(args.name->c_str())))
    DVToolButtonRemove(button);
  return 1;
}

namespace {

// "[cName:<name>" and, for a menu with items, ",oChildren:[" and the
// entries of its visible items; then "]".
void describeMenu(_t_DVMenu menu, std::string& out)
{
  // A menu File with a visible item Open and a hidden item Close gives
  // "[cName:File,oChildren:[[cName:Open]]]". If all its items are hidden, the list is still
  // written, as ",oChildren:[]".
  out += "[cName:" + atomText(DVMenuGetName(menu));
  const int32_t n = DVMenuGetNumMenuItems(menu);
  if (n > 0) {
    out += ",oChildren:[";
    // Tracks what has been written and not the index, because hidden items at the start write
    // nothing and must not leave a leading comma.
    bool first = true;
    for (int32_t i = 0; i < n; ++i) {
      _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
      if (!item)
        continue;
      if (DVMenuItemIsVisible(item)) {
        if (!first)
          out += ",";
        first = false;
        // An item with a sub-menu is described by that menu, so the menu's name appears and not
        // the item's. The recursion goes as deep as the menus do.
        if (_t_DVMenu sub = DVMenuItemAcquireSubmenu(item)) {
          describeMenu(sub, out);
          DVMenuRelease(sub);
        } else {
          out += "[cName:" + atomText(DVMenuItemGetName(item)) + "]";
        }
      }
      DVMenuItemRelease(item);
    }
    out += "]";
  }
  out += "]";
}

} // namespace

DUBool JSAppListMenuItems(ESContext cx, ESObject, int32_t, ESValue*, ESValue* result)
{
  std::string out;
  CallInEngineFrame([&] {
    _t_DVMenu bar = DVAppGetMenubar();
    const int32_t n = DVMenubarGetNumMenus(bar);
    for (int32_t i = 0; i < n; ++i) {
      _t_DVMenu menu = DVMenubarAcquireMenuByIndex(bar, i);
      if (!menu)
        continue;
      // describeMenu writes at least the brackets, so a non-empty string means that an entry came
      // before. The menus of the bar are joined by commas with no bracket around them all.
      if (!out.empty())
        out += ",";
      describeMenu(menu, out);
      DVMenuRelease(menu);
    }
  });
  if (out.empty())
    return 0;
  *result = JSStringValue(cx, out);
  return 1;
}

void JSAppWillQuit(void*)
{
  JSDropItemExecData();
}
