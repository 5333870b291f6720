// Pop-up menus that scripts show at the mouse in the active page view and
// whose chosen item they get back.
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDraw.h"
#include "JavaScript/JSAppMenu.h"
#include "JavaScript/JSArgs.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSMenuScripts.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenuItem.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Process-wide numbers of the menus and items popUpMenuEx makes.
int32_t gPopMenuCount = 0;
int32_t gPopMenuItemCount = 0;

const ESHFTView& es()
{
  return *JSEngine();
}

// execute is false for an item that carries a sub-menu, which gets no execute procedure. Items
// made from plain text get all three.
void setPlainProcs(_t_DVMenuItem item, bool execute)
{
  DVMenuItemSetComputeEnabledProc(item, &AVMenuItemEnabledProc, nullptr);
  DVMenuItemSetComputeVisibleProc(item, &AVMenuItemVisibleProc, nullptr);
  if (execute)
    DVMenuItemSetExecuteProc(item, &AVMenuItemExeProc, nullptr);
}

// The text serves as both title and name, and it is cut before either is set. popUpMenu answers
// the chosen item's name, so for a long text the script gets the shortened form back. A value
// without text adds nothing.
void appendTextItem(ESContext cx, _t_DVMenu menu, ESValue value)
{
  std::optional<std::string> text = JSValueToUtf8(cx, value);
  if (!text)
    return;
  JSCutUtf8(*text, kJSTitleBytes);
  _t_DVMenuItem item =
      DVMenuItemNew(text->c_str(), text->c_str(), nullptr, 0, 0, 0, nullptr, gExtensionID);
  setPlainProcs(item, true);
  // An index equal to the present number of items puts the new one last, so the menu keeps the
  // order of the script's values.
  DVMenuAddMenuItem(menu, item, DVMenuGetNumMenuItems(menu));
  DVMenuItemRelease(item);
}

// An array of at least two elements: the first names an item carrying a
// sub-menu of the others, arrays among them nested the same way.
void GetPopUpItem(ESContext cx, _t_DVMenu menu, ESObject array)
{
  int32_t n = 0;
  // Anything but an array of two or more elements adds nothing. ["Colours", "Red", ["More",
  // "Blue"]] gives an item Colours whose sub-menu holds Red and an item More, which in turn opens
  // a sub-menu with Blue.
  if (!es().isArray(cx, array) || !es().arrayLength(cx, array, &n) || n < 2)
    return;
  ESValue head = 0;
  es().arrayElement(cx, array, 0, &head);
  // The title is read before anything is created, so an array whose first element has no text can
  // return with nothing to release.
  std::optional<std::string> title = JSValueToUtf8(cx, head);
  if (!title)
    return;
  JSCutUtf8(*title, kJSTitleBytes);
  _t_DVMenu sub = DVMenuNew("subMenu", "subMenu", gExtensionID);
  _t_DVMenuItem item =
      DVMenuItemNew(title->c_str(), title->c_str(), sub, 0, 0, 0, nullptr, gExtensionID);
  setPlainProcs(item, false);
  for (int32_t i = 1; i < n; ++i) {
    ESValue element = 0;
    es().arrayElement(cx, array, i, &element);
    // Arrays are objects in JavaScript, so this test sends them into the recursion. An object that
    // is not an array gets there too and is dropped by the check at the top.
    if (es().typeTest(element, kESTypeObject))
      GetPopUpItem(cx, sub, es().valueToObject(cx, element));
    else
      appendTextItem(cx, sub, element);
  }
  DVMenuAddMenuItem(menu, item, DVMenuGetNumMenuItems(menu));
  DVMenuItemRelease(item);
  DVMenuRelease(sub);
}

// Shows the menu at the mouse in the page view; the chosen item or null.
_t_DVMenuItem popUpAtMouse(DVPageView view, _t_DVMenu menu)
{
  int32_t x = 0;
  int32_t y = 0;
  DVPageViewGetMousePosition(view, &x, &y);
  return static_cast<_t_DVMenuItem>(
      DVPageViewDoPopupMenu(view, menu, int16_t(x), int16_t(y), 1, 0));
}

} // namespace

DUBool JSAppPopUpMenu(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue* result)
{
  DVDoc active = DVAppGetActiveDoc();
  if (!active)
    return 0;
  std::vector<ESValue> items(argv, argv + (argc > 0 ? argc : 0));
  // A lone object that is not an array holds named values, while a lone array is an ordinary menu
  // entry and stays in the list. If only the second name is present, the first value is 0 and the
  // loop below passes over it.
  if (argc == 1 && es().typeTest(argv[0], kESTypeObject) &&
      !es().isArray(cx, es().valueToObject(cx, argv[0]))) {
    const JSArgs args(cx, argc, argv, {"cItem", "Array"});
    if (args.count < 0)
      return 0;
    items.assign(args.values, args.values + args.count);
  }
  _t_DVMenu menu = DVMenuNew("popMenu", "popMenu", gExtensionID);
  for (const ESValue value : items) {
    if (!value)
      continue;
    if (es().typeTest(value, kESTypeObject))
      GetPopUpItem(cx, menu, es().valueToObject(cx, value));
    else
      appendTextItem(cx, menu, value);
  }
  // The item was not acquired and may go with its menu, so its name is read and made into a script
  // value before the menu is released.
  _t_DVMenuItem chosen = popUpAtMouse(DVDocGetPageView(active), menu);
  const char* chosenName = chosen ? DUAtomGetString(DVMenuItemGetName(chosen)) : nullptr;
  if (chosen)
    *result = JSStringValue(cx, chosenName ? chosenName : "");
  else
    *result = ESValue(es().emptyValue(cx));
  DVMenuRelease(menu);
  return 1;
}

// Builds a menu from objects that describe one item each and answers the text of the chosen one.
// The empty value is set first, so leaving early, for want of a document, objects or titled items,
// still answers 1 with a defined result.
DUBool JSAppPopUpMenuEx(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue* result)
{
  DVDoc active = DVAppGetActiveDoc();
  *result = ESValue(es().emptyValue(cx));
  if (!active || argc < 1)
    return 1;
  std::vector<ESObject> objects;
  for (int32_t i = 0; i < argc; ++i) {
    if (es().typeTest(argv[i], kESTypeObject))
      objects.push_back(es().valueToObject(cx, argv[i]));
  }
  if (objects.empty())
    return 1;
  char name[64];
  std::snprintf(name, sizeof name, "js:popMenu_%d", gPopMenuCount++);
  _t_DVMenu menu = DVMenuNew(name, name, gExtensionID);
  static const char* const kNames[] = {"cName", "bMarked", "bEnabled", "cReturn", "oSubMenu"};
  for (const ESObject object : objects) {
    // Fresh zeros for each object keep the values of the one before from showing through. An
    // object with none of the names ends the list, whereas one without a title is just skipped.
    ESValue values[5] = {};
    if (!object || GetArgument(cx, object, kNames, 5, values) <= 0)
      break;
    const std::optional<std::string> title =
        values[0] ? JSValueToUtf8(cx, values[0]) : std::nullopt;
    if (!title || title->empty())
      continue;
    // An item is unmarked and enabled unless the script says otherwise. Undefined is tested for
    // because JavaScript turns it into false, which would disable an item whose bEnabled was left
    // undefined.
    int16_t marked = 0;
    int16_t enabled = 1;
    if (values[1] && !es().typeTest(values[1], kESTypeUndefined))
      es().valueToBool(cx, values[1], &marked);
    if (values[2] && !es().typeTest(values[2], kESTypeUndefined))
      es().valueToBool(cx, values[2], &enabled);
    // The running number gives items different names even when their titles are the same.
    std::snprintf(name, sizeof name, "js:popMenuItem_%d", gPopMenuItemCount++);
    _t_DVMenuItem item =
        DVMenuItemNew(title->c_str(), name, nullptr, 0, 0, 0, nullptr, gExtensionID);
    // The text to return travels in the item itself: it is stored with setTitle here and read back
    // with title() once the item is chosen, so the two places have to change together.
    if (values[3] && !es().typeTest(values[3], kESTypeUndefined)) {
      if (const std::optional<std::string> ret = JSValueToUtf8(cx, values[3]))
        item->setTitle(QString::fromStdString(*ret));
    }
    DVMenuItemSetComputeEnabledProc(item, &AVMenuItemExEnabledProc,
                                    CreateMenuItemExData(item, enabled != 0));
    DVMenuItemSetComputeMarkedProc(item, &AVMenuItemExMarkedProc,
                                   CreateMenuItemExData(item, marked != 0));
    DVMenuItemSetExecuteProc(item, &AVMenuItemExeProc, nullptr);
    DVMenuAddMenuItem(menu, item, DVMenuGetNumMenuItems(menu));
    DVMenuItemRelease(item);
  }
  // With no item made there is nothing to show, and the result stays the empty value.
  if (DVMenuGetNumMenuItems(menu) == 0) {
    DVMenuRelease(menu);
    JSDropMenuItemExData();
    return 1;
  }
  _t_DVMenuItem chosen = popUpAtMouse(DVDocGetPageView(active), menu);
  // The enabled and marked procedures use this data while the menu is open, so it is dropped only
  // after the pop-up has returned.
  JSDropMenuItemExData();
  if (chosen)
    *result = JSStringValue(cx, chosen->title().toStdString());
  DVMenuRelease(menu);
  return 1;
}
