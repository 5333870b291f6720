// Running a menu bar command of the started program by name, as choosing
// it does.
#pragma once

#include "DVAPI/DVApp.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "StartedApp.h"

#include <gtest/gtest.h>

namespace started_app {

inline void runCommand(const char* name)
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
  ASSERT_NE(item, nullptr) << name;
  EXPECT_TRUE(DVMenuItemIsEnabled(item)) << name;
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
  settle();
}

} // namespace started_app
