/*
 * Builds the context menus from fixed lists of steps. Each getter hands build() a menu name, its
 * steps and the type its additions are registered under; build() makes the menu, runs the steps
 * through the makers in gMakers, then adds the additions and trims the end. The makers are shared
 * by all menus and looked up while a menu is built, so setting them later does not change a menu
 * already made.
 */
#include "PageView/YSPageViewMenus.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/MenuSeparatorTail.h"
#include "Menu/DVMenu.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QByteArray>
#include <QString>

namespace {

YSPageMenuItemMakers gMakers;

// Steps of one menu, run in order.
enum class Step {
  Copy,
  SelectAll,
  DeselectAll,
  EndSelectGroup,
  Separator,
  ReadOutLoud,
  StopReadOutLoud,
  HandTool,
  SelectTool,
  ZoomInTool,
  PrevPage,
  NextPage,
  Print,
  SaveAllImageAs,
};

void run(_t_DVMenu menu, Step step, const char* title = nullptr)
{
  const YSPageMenuItemMakers& m = gMakers;
  auto make = [menu](YSPageMenuItemMakers::Maker maker) {
    if (maker)
      maker(menu);
  };
  switch (step) {
  case Step::Copy:
    return make(m.copy);
  case Step::SelectAll:
    if (m.selectAll)
      m.selectAll(menu, title);
    return;
  case Step::DeselectAll:
    if (m.deselectAll)
      m.deselectAll(menu, title);
    return;
  case Step::EndSelectGroup:
    return make(m.endSelectGroup);
  case Step::Separator:
    return DVMenuAddSeparator(menu);
  case Step::ReadOutLoud:
    return make(m.readOutLoud);
  case Step::StopReadOutLoud:
    return make(m.stopReadOutLoud);
  case Step::HandTool:
    return make(m.handTool);
  case Step::SelectTool:
    return make(m.selectTool);
  case Step::ZoomInTool:
    return make(m.zoomInTool);
  case Step::PrevPage:
    return make(m.prevPage);
  case Step::NextPage:
    return make(m.nextPage);
  case Step::Print:
    return make(m.print);
  case Step::SaveAllImageAs:
    return make(m.saveAllImageAs);
  }
}

void addAdditions(_t_DVMenu menu, const char* type, DVDoc doc)
{
  DVAppAddContextMenu(DUAtomFromString(type), menu, doc);
}

// "before" additions open the menu; selectAllTitle replaces the item's own.
_t_DVMenu build(const char* name, std::initializer_list<Step> steps, const char* additions,
                DVDoc doc, const char* before = nullptr, const char* selectAllTitle = nullptr)
{
  _t_DVMenu menu = DVMenuNew(nullptr, name, gExtensionID);
  if (before)
    addAdditions(menu, before, doc);
  // selectAllTitle reaches the SelectAll step alone; DeselectAll has a titled maker too, but gets
  // null here.
  for (Step step : steps)
    run(menu, step, step == Step::SelectAll ? selectAllTitle : nullptr);
  addAdditions(menu, additions, doc);
  // Has to come after the additions: the Image steps end with a separator that sets the additions
  // apart, and with none added it would be left hanging at the end.
  RemoveSeparatorTail(menu);
  return menu;
}

} // namespace

YSPageMenuItemMakers YSSetPageMenuItemMakers(const YSPageMenuItemMakers& makers)
{
  // Copied before the overwrite, so that the caller can put the old set back later.
  const YSPageMenuItemMakers previous = gMakers;
  gMakers = makers;
  return previous;
}

const YSPageMenuItemMakers& YSPageMenuItems()
{
  // A reference to the live set: one that is kept shows the makers of every later
  // YSSetPageMenuItemMakers() call.
  return gMakers;
}

_t_DVMenu GetTextMenu(DVDoc doc)
{
  // The menu is named Text, but its additions are looked up under the type Select.
  return build("Text",
               {Step::Copy, Step::SelectAll, Step::DeselectAll, Step::EndSelectGroup,
                Step::Separator, Step::ReadOutLoud},
               "Select", doc);
}

_t_DVMenu GetPageMenu(DVDoc doc)
{
  return build("Page",
               {Step::SelectAll, Step::DeselectAll, Step::EndSelectGroup, Step::HandTool,
                Step::SelectTool, Step::ZoomInTool, Step::Separator, Step::PrevPage, Step::NextPage,
                Step::Separator, Step::Print, Step::Separator, Step::SaveAllImageAs,
                Step::Separator, Step::StopReadOutLoud},
               "Page", doc);
}

_t_DVMenu GetImageMenu(DVDoc doc)
{
  // Held in a local because build() gets only a pointer into these bytes, which must last until it
  // returns.
  const QByteArray wholePage =
      LocalizedString::Lookup(QStringLiteral("snapshot_menu_selectwholepage")).toUtf8();
  return build("Image", {Step::Copy, Step::SelectAll, Step::DeselectAll, Step::Separator}, "Image",
               doc, nullptr, wholePage.constData());
}

_t_DVMenu GetPageMenuEx(DVDoc doc)
{
  // Has the same menu name as GetPageMenu(), but opens with the PageEx additions; the first step
  // is the separator that divides them from the built-in items. The Page additions still close the
  // menu.
  return build("Page",
               {Step::Separator, Step::SelectAll, Step::DeselectAll, Step::PrevPage, Step::NextPage,
                Step::Separator, Step::Print, Step::SaveAllImageAs},
               "Page", doc, "PageEx");
}
