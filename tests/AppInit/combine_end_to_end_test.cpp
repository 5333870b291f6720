// The started program with the file-conversion stand-in: "Combine All" of
// the tab bar's menu hands the open document to the stand-in and opens its
// result in a new tab titled with the untitled text and 1.
#include "AppInit/AppInit.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSFileCommands.h"
#include "ConvertFileProbe/ConvertFileProbeState.h"
#include "DVAPI/DVDocState.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "MenuItemNamed.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameViewController.h"
#include "UITabbar/YSTabBar.h"
#include "UITabbar/YSTabButton.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  // The suite's engine is running already; the engine answers -1.
  return CoreLibInitMac(resources, reserved, temp);
}

void engineFin() {}

QStringList tabTitles(YSFrameController* frame)
{
  QStringList titles;
  YSClientViewController* client = frame->frameViewController()->clientViewController();
  for (YSTabButton* button : client->tabBar()->tabButtons())
    titles.append(button->title());
  return titles;
}

void combineFromTheTabBarMenu()
{
  QTemporaryDir plugins;
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "ConvertFileProbe");
  AppSetPluginsFolder(plugins.path());
  AppSetEngineProcs(&engineInit, &engineFin);
  ASSERT_TRUE(AppInit());
  viewer_test::ScriptedAlerts alerts;
  YSFrameController* frame = YSFrameController::create();
  frame->showWindow();
  QApplication::setActiveWindow(frame->window());

  QTemporaryDir files;
  const std::string file = files.filePath("a.pdf").toStdString();
  tessarin::test::makePdf(file, 2);
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  ASSERT_NE(YSDocumentController::shared().openDocumentAt(path, fileSys), nullptr);
  DUFileSysReleasePath(fileSys, path);
  QApplication::processEvents();

  _t_DVMenuItem item = viewer_test::itemNamed(GetTabBarPopupMenu(), "Tab:CombineAll");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(DVMenuItemIsEnabled(item));
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
  QApplication::processEvents();

  auto state = reinterpret_cast<ConvertFileProbeGetStateProc>(
      viewer_test::MappedPluginSymbol(probe, "ConvertFileProbeGetState"));
  ASSERT_TRUE(state) << "the plug-in host loads the stand-in";
  EXPECT_EQ(state()->combines, 1);
  ASSERT_EQ(state()->lastCount, 1u);
  EXPECT_STREQ(state()->lastNames[0], "a.pdf");
  EXPECT_EQ(state()->lastTemps[0], 0);
  const QString title = YSLocalized("IDS_UNTITLED_COMBINE_FILE") + "1";
  // Marked as changed: its Creator and Producer are not saved yet.
  EXPECT_EQ(tabTitles(frame), (QStringList{"Start", "a.pdf", title + " *"}));
  ASSERT_EQ(YSDocumentController::shared().numDocs(), 2);
  YSDoc* combined = YSDocumentController::shared().document(1);
  EXPECT_TRUE(DVDocIsTemp(combined->dvDoc()));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST(CombineEndToEnd, CombineAllOfTheTabBarMenuOpensTheResultInANewTab)
{
  // The start-up runs once a process: the child starts afresh and leaves
  // without closing the unsaved result.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        combineFromTheTabBarMenu();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
