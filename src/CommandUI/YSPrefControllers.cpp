/*
 * Maps a page name to a fresh view controller by scanning a table of names and factory functions,
 * and hands that lookup to the preference pages through their hook.
 */
#include "CommandUI/YSPrefControllers.h"

#include "CommandUI/YSPrefDisplayViewController.h"
#include "CommandUI/YSPrefFullScreenViewController.h"
#include "CommandUI/YSPrefIdentityViewController.h"
#include "CommandUI/YSPrefMiscViewController.h"
#include "CommandUI/YSPrefRecentFilesViewController.h"
#include "CommandUI/YSPrefStartupViewController.h"
#include "CommandUI/YSPrefUnitGridViewController.h"
#include "CommandUI/YSPrefsPage.h"

#include <cstring>

namespace {

// Gives each controller type a plain function of one signature, so that the table can hold its
// address.
template <class Controller> std::unique_ptr<YSPrefViewController> make()
{
  return std::make_unique<Controller>();
}

struct ControllerRow {
  const char* pageName;
  std::unique_ptr<YSPrefViewController> (*make)();
};

const ControllerRow kControllers[] = {
    {"Startup", &make<YSPrefStartupViewController>},
    {"PageDisplay", &make<YSPrefDisplayViewController>},
    {"UnitGrid", &make<YSPrefUnitGridViewController>},
    {"Identity", &make<YSPrefIdentityViewController>},
    {"FullScreen", &make<YSPrefFullScreenViewController>},
    {"Miscellaneous", &make<YSPrefMiscViewController>},
    {"RecentFiles", &make<YSPrefRecentFilesViewController>},
};

} // namespace

// A linear, case-sensitive scan: "Startup" matches, "startup" gives null, as do a null name and an
// unknown one. The caller owns the result.
std::unique_ptr<YSPrefViewController> YSMakePrefController(const char* pageName)
{
  if (!pageName)
    return nullptr;
  for (const ControllerRow& row : kControllers) {
    if (std::strcmp(row.pageName, pageName) == 0)
      return row.make();
  }
  return nullptr;
}

void InstallPrefControllers()
{
  YSPrefsPageHooks::makeController.install(&YSMakePrefController);
}
