/*
 * Connects the application's preference registry to the page controllers. InitPrefsPage registers
 * the General type and then each row of kPages, which carries plain function pointers. A page's
 * create function returns a YSPrefView as an untyped pointer; the check and update functions take
 * such a pointer and pass the call to that view's controller. A page for which no controller is
 * made still gets a view, and its checks and updates succeed.
 */
#include "CommandUI/YSPrefsPage.h"

#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSPrefView.h"
#include "Common/StringConv.h"
#include "DVAPI/YSPrefPages.h"
#include "PDF/DUOwned.h"
#include "Recent/YRecentMgr.h"

#include <folvane/du.h>

namespace {

// A page whose controller has not come yet: an empty view that accepts.
class EmptyPageController final : public YSPrefViewController {
public:
  // Each call makes a new widget that is not kept here; YSPrefView asks once and puts it in its
  // layout.
  QWidget* view() override { return new QWidget; }
  bool checkData() override { return true; }
  bool updateData() override { return true; }
};

void* createPage(const char* pageName)
{
  std::unique_ptr<YSPrefViewController> controller = YSPrefsPageHooks::makeController(pageName);
  if (!controller)
    controller = std::make_unique<EmptyPageController>();
  // Goes through QWidget* because controllerOf casts back by the same steps. A void pointer must
  // return to the type it came from, so the two have to change together.
  return static_cast<QWidget*>(new YSPrefView(std::move(controller)));
}

YSPrefViewController* controllerOf(void* view)
{
  return view ? static_cast<YSPrefView*>(static_cast<QWidget*>(view))->controller() : nullptr;
}

DUBool checkPage(void* view)
{
  YSPrefViewController* controller = controllerOf(view);
  // A null view or a view without a controller counts as refused.
  return controller && controller->checkData() ? 1 : 0;
}

DUBool updatePage(void* view)
{
  YSPrefViewController* controller = controllerOf(view);
  return controller && controller->updateData() ? 1 : 0;
}

struct PageRow {
  const char* name;
  const char* titleKey;
  _t_DVPrefPageHandler handler;
};

// Registration hands out the address of each row's handler, so the table must be static. Its order
// is the order in which the pages are registered.
const PageRow kPages[] = {
    {"Startup",
     "prefs_page_title_startup",
     {&StartupPageCreate, &StartupPageCheckData, &StartupPageUpdateData, nullptr}},
    {"PageDisplay",
     "prefs_page_title_display",
     {&DisplayPageCreate, &DisplayPageCheckData, &DisplayPageUpdateData, nullptr}},
    {"UnitGrid",
     "prefs_page_title_unitgrid",
     {&GridPageCreate, &GridPageCheckData, &GridPageUpdateData, nullptr}},
    {"Identity",
     "prefs_page_title_identity",
     {&IdentityPageCreate, &IdentityPageCheckData, &IdentityPageUpdateData, nullptr}},
    {"FullScreen",
     "prefs_page_title_fullscreen",
     {&FullScreenPageCreate, &FullScreenPageCheckData, &FullScreenPageUpdateData, nullptr}},
    {"Miscellaneous",
     "prefs_page_title_miscellaneous",
     {&MiscPageCreate, &MiscPageCheckData, &MiscPageUpdateData, nullptr}},
    {"RecentFiles",
     "prefs_page_title_recentfiles",
     {&RecentFilesPageCreate, &RecentFilesPageCheckData, &RecentFilesPageUpdateData, nullptr}},
};

} // namespace

// Every row alike, but for the recent files' UpdateData.
#define YS_PREF_PAGE_PROCS(Prefix, pageName)                                                       \
  void* Prefix##PageCreate(void*)                                                                  \
  {                                                                                                \
    return createPage(pageName);                                                                   \
  }                                                                                                \
  DUBool Prefix##PageCheckData(void* view)                                                         \
  {                                                                                                \
    return checkPage(view);                                                                        \
  }                                                                                                \
  DUBool Prefix##PageUpdateData(void* view)                                                        \
  {                                                                                                \
    return updatePage(view);                                                                       \
  }

// The string picks the controller and must match the name that makeController knows; the prefix
// only names the functions, as with Grid and "UnitGrid". An unknown name would quietly give an
// empty page.
YS_PREF_PAGE_PROCS(Startup, "Startup")
YS_PREF_PAGE_PROCS(Display, "PageDisplay")
YS_PREF_PAGE_PROCS(Grid, "UnitGrid")
YS_PREF_PAGE_PROCS(Identity, "Identity")
YS_PREF_PAGE_PROCS(FullScreen, "FullScreen")
YS_PREF_PAGE_PROCS(Misc, "Miscellaneous")
#undef YS_PREF_PAGE_PROCS

void* RecentFilesPageCreate(void*)
{
  return createPage("RecentFiles");
}

DUBool RecentFilesPageCheckData(void* view)
{
  return checkPage(view);
}

DUBool RecentFilesPageUpdateData(void* view)
{
  YSPrefViewController* controller = controllerOf(view);
  if (!controller)
    return 0;
  // The count is stored first, so the manager is told of the change only once the new value is in
  // place.
  controller->updateData();
  YRecentMgr::sharedInstance().onRecentFileMaxCountChanged();
  return 1;
}

void InitPrefsPage()
{
  // One text object serves all titles: it holds the type's title first and is then refilled for
  // each page.
  DUOwnedText title(ASTextFromString(YSLocalized("prefs_type_title_general")));
  DVAppRegisterPrefsType("General", title.get());
  for (const PageRow& row : kPages) {
    ASTextSetString(title.get(), YSLocalized(row.titleKey));
    DVAppRegisterPrefsPage("General", row.name, title.get(), &row.handler);
  }
}
