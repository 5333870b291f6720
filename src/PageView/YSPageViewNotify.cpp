/*
 * Keeps lists of procedures with their data and calls them for page-view events. Registering
 * appends to a list, and the dispatch methods walk it from the front, cast each untyped pointer
 * back to the signature of the event and pass the stored data as the last argument. Clicks, cursor
 * and key events stop at the first nonzero answer; drawing and menu additions go through the whole
 * list. install() puts the object in place as both registries, and the destructor hands both back.
 */
#include "PageView/YSPageViewNotify.h"

#include "Menu/DVMenu.h"
#include "PageView/YSPageViewMenus.h"

#include <folvane/du.h>

#include <utility>

namespace {

// Runs the list until a procedure answers nonzero; the size is read again
// after every call.
template <typename Proc, typename... Args>
bool runUntilHandled(const YSPageViewNotify::List& list, Args... args)
{
  for (size_t i = 0; i < list.size(); ++i) {
    // Copied rather than referenced, since the procedure may register another one and make the
    // vector reallocate during the call. With two entries, a third one appended by the first is
    // reached at index 2 in the same pass.
    const _t_DVProcInfo info = list[i];
    if (info.proc && reinterpret_cast<Proc>(info.proc)(args..., info.data) != 0)
      return true;
  }
  return false;
}

// For procedures that return void: there is no answer to stop at, so each entry with a procedure
// gets its turn.
template <typename Proc, typename... Args>
void runAll(const YSPageViewNotify::List& list, Args... args)
{
  for (size_t i = 0; i < list.size(); ++i) {
    const _t_DVProcInfo info = list[i];
    if (info.proc)
      reinterpret_cast<Proc>(info.proc)(args..., info.data);
  }
}

} // namespace

YSPageViewNotify& YSPageViewNotify::shared()
{
  // The static is initialised once even when threads race for it. It holds a pointer that is not
  // deleted, so the registry stays usable while other statics are destroyed at exit.
  static YSPageViewNotify* notify = [] {
    auto* made = new YSPageViewNotify;
    made->install();
    return made;
  }();
  return *notify;
}

YSPageViewNotify::YSPageViewNotify() = default;

void YSPageViewNotify::install()
{
  // A second run would record this object as its own predecessor, and the destructor would then
  // put a dying registry back.
  if (installed_)
    return;
  installed_ = true;
  previousProcs_ = YSInstallPageViewProcs(this);
  previousRegistry_ = DVInstallPageViewProcRegistry(this);
}

YSPageViewNotify::~YSPageViewNotify()
{
  if (!installed_)
    return;
  // Puts back what install() found, so registries installed on top of each other must be destroyed
  // in reverse order.
  YSInstallPageViewProcs(previousProcs_);
  DVInstallPageViewProcRegistry(previousRegistry_);
}

void YSPageViewNotify::removeProc(List& list, void* proc)
{
  // Walks from the back, so erasing an entry moves only those already checked. Three entries are
  // visited as 2, 1, 0, and an empty list ends at once. All entries of the procedure go, whatever
  // their data.
  for (size_t i = list.size(); i-- > 0;)
    if (list[i].proc == proc)
      list.erase(list.begin() + std::ptrdiff_t(i));
}

void YSPageViewNotify::unregisterDrawingEx(void* proc, void* data)
{
  // Both must match: a procedure registered with two data values keeps the registration of the
  // other one.
  for (size_t i = procsDraw.size(); i-- > 0;)
    if (procsDraw[i].proc == proc && procsDraw[i].data == data)
      procsDraw.erase(procsDraw.begin() + std::ptrdiff_t(i));
}

YSPageViewNotify::List* YSPageViewNotify::menuList(DUAtom menuType)
{
  const std::pair<const char*, List*> types[] = {
      {"Page", &procsMenuPage},      {"PageEx", &procsMenuPageEx}, {"Select", &procsMenuText},
      {"Authorize", &procsMenuAuth}, {"Image", &procsMenuImage},   {"Bookmark", &procsMenuBookmark},
      {"Tag", &procsMenuTag},
  };
  for (const auto& [name, list] : types)
    if (DUAtomFromString(name) == menuType)
      return list;
  return nullptr;
}

void YSPageViewNotify::registerContextMenu(DUAtom menuType, void* proc, void* data)
{
  if (List* list = menuList(menuType))
    list->push_back({proc, data});
}

bool YSPageViewNotify::doClick(DVPageView view, int32_t x, int32_t y, int16_t flags,
                               int16_t clickNo)
{
  return runUntilHandled<ClickProc>(procsClick, view, x, y, flags, clickNo);
}

bool YSPageViewNotify::doRightClick(DVPageView view, int32_t x, int32_t y, int16_t flags,
                                    int16_t clickNo)
{
  return runUntilHandled<ClickProc>(procsRightClick, view, x, y, flags, clickNo);
}

bool YSPageViewNotify::doAdjustCursor(DVPageView view, int32_t x, int32_t y)
{
  return runUntilHandled<AdjustCursorProc>(procsAdjustCursor, view, x, y);
}

bool YSPageViewNotify::doKeyDown(DVPageView view, uint16_t keyCode, int16_t flags)
{
  if (keyCode == 0)
    return false;
  return runUntilHandled<KeyDownProc>(procsKeyDowm, view, keyCode, flags);
}

bool YSPageViewNotify::doSysKeyDown(DVPageView view, uint16_t keyCode)
{
  return runUntilHandled<SysKeyDownProc>(procsSysKeyDown, view, keyCode);
}

void YSPageViewNotify::doDraw(DVPageView view, const DVRect* updateRect)
{
  runAll<DrawProc>(procsDraw, view, updateRect);
}

void YSPageViewNotify::doAddContextMenu(DUAtom menuType, void* menu, void* menuData)
{
  if (const List* list = menuList(menuType))
    runAll<MenuProc>(*list, menuType, menu, menuData);
}

void* YSPageViewNotify::newMenu(const char* name)
{
  return DVMenuNew(nullptr, name, {});
}

void* YSPageViewNotify::getPageMenu(DVDoc doc)
{
  // The caller owns the menu and gives it back through releaseMenu().
  return GetPageMenu(doc);
}

void YSPageViewNotify::releaseMenu(void* menu)
{
  DVMenuRelease(static_cast<_t_DVMenu>(menu));
}
