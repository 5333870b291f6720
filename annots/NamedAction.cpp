/*
 * Performs Named actions: four page names move the document's view, and the names in kCommands run
 * a viewer menu item or tool button. RegisterNamedActionHandler installs perform, which reads the
 * N entry, tries the page names first and then the table; a name found in neither does nothing.
 * perform makes its engine calls inside AnnotsFrame, so a failure ends quietly.
 */
#include "NamedAction.h"

#include "AnnotsImports.h"
#include "AnnotsStrings.h"
#include "AnnotsValues.h"

#include <cstring>

namespace {

// Names a document may give and the viewer command each runs. A fixed list:
// a document never reaches a command by its own name.
struct Command {
  const char* name;
  const char* menuItem;
  const char* toolButton;
};
// Each row fills exactly one of menuItem and toolButton; perform takes the tool button when
// menuItem is null.
constexpr Command kCommands[] = {
    {"GoBack", "PreviousView", nullptr},   {"GoForward", "NextView", nullptr},
    {"GoToPage", "GoToPage", nullptr},     {"Print", "Print", nullptr},
    {"FullScreen", "FullScreen", nullptr}, {"Find", nullptr, "Search"},
};

void runMenuItem(const char* name)
{
  _t_DVMenuItem item = gAnn.DVMenubarAcquireMenuItemByName(gAnn.DVAppGetMenubar(), name);
  if (!item)
    return;
  if (gAnn.DVMenuItemIsEnabled(item))
    gAnn.DVMenuItemExecute(item);
  // The item was acquired above, so it is released here even when it was disabled and did not run.
  gAnn.DVMenuItemRelease(item);
}

void runToolButton(const char* name)
{
  _t_DVToolButton button = gAnn.DVToolBarGetButtonByName(gAnn.DVAppGetToolBar(), AnnotsAtom(name));
  if (button && gAnn.DVToolButtonIsEnabled(button))
    gAnn.DVToolButtonExecute(button);
}

// The page the name leads to from the current one; -1 for no page name.
int32_t pageFor(const QString& name, int32_t current, int32_t count)
{
  // The last page has no next one: with 10 pages, index 8 gives 9 and index 9 gives -1.
  if (name == QLatin1String("NextPage"))
    return current + 1 < count ? current + 1 : -1;
  if (name == QLatin1String("PrevPage"))
    return current > 0 ? current - 1 : -1;
  if (name == QLatin1String("FirstPage"))
    return count > 0 ? 0 : -1;
  // With no pages this is -1 as well, which perform treats as no move.
  if (name == QLatin1String("LastPage"))
    return count - 1;
  return -1;
}

// Asked separately because -1 from pageFor can also mean a page name with nowhere to go.
bool isPageName(const QString& name)
{
  return name == QLatin1String("NextPage") || name == QLatin1String("PrevPage") ||
         name == QLatin1String("FirstPage") || name == QLatin1String("LastPage");
}

void perform(void*, DDAction action, DVDoc doc)
{
  if (!doc)
    return;
  QString name;
  if (!AnnotsFrame([&] {
        name = AnnotsName(gAnn.DabDictGet(gAnn.DDActionGetDabObj(action), AnnotsAtom("N")));
      }))
    return;
  if (isPageName(name)) {
    AnnotsFrame([&] {
      const DVPageView view = gAnn.DVDocGetPageView(doc);
      if (!view)
        return;
      const int32_t page = pageFor(name, gAnn.DVPageViewGetPageNum(view),
                                   gAnn.DDDocGetNumPages(gAnn.DVDocGetDDDoc(doc)));
      if (page >= 0)
        gAnn.DVPageViewGoTo(view, page);
    });
    return;
  }
  for (const Command& command : kCommands) {
    if (name != QLatin1String(command.name))
      continue;
    AnnotsFrame([&] {
      if (command.menuItem)
        runMenuItem(command.menuItem);
      else
        runToolButton(command.toolButton);
    });
    return;
  }
}

} // namespace

void RegisterNamedActionHandler()
{
  _t_DVActionHandlerProcs procs{};
  procs.size = sizeof procs;
  procs.Perform = &perform;
  // The temporary UTF-8 buffer behind the display name lasts only to the end of this statement.
  gAnn.DVAppRegisterActionHandler(&procs, nullptr, "Named",
                                  AnnotsLocalized("action_username_named").toUtf8().constData());
}
