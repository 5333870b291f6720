// The real start-up fills every document tab's sidebar with the panel host:
// a plug-in's navigation panel gets a bar button that opens it.
#include "AppInit/AppInit.h"
#include "DVAPI/DVAlertSink.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UIPanel/YSPanelButton.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Gives the library's start function the signature that AppSetEngineProcs takes. Its partner below
// does nothing, because the child process leaves without shutting the engine down.
int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  return CoreLibInitMac(resources, reserved, temp);
}

void engineFin() {}

// Searches every top-level window for the root view by its own name, since other root views may
// exist. The window is sized and shown before returning, so that widths and visibility can be
// checked. Null means no tab has a panel host.
KeyboardNavigationRootView* panelRoot()
{
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* root : top->findChildren<KeyboardNavigationRootView*>())
      if (root->getName() == QLatin1String("PanelView")) {
        top->resize(900, 600);
        top->show();
        // Several rounds, because handling one event, such as a resize, can post further ones.
        for (int i = 0; i < 3; ++i)
          QApplication::processEvents();
        return root;
      }
  return nullptr;
}

// Runs whole in the child process. A failed ASSERT only returns from here; the caller then turns
// the recorded failure into the exit code.
void openSampleAndItsPanel()
{
  QTemporaryDir plugins;
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "PanelProbe");
  // The plug-in folder and the engine functions have to be set before AppInit, which does its work
  // with them.
  AppSetPluginsFolder(plugins.path());
  AppSetEngineProcs(&engineInit, &engineFin);
  ASSERT_TRUE(AppInit());
  DVInstallAlertSink(nullptr);

  QTemporaryDir files;
  const std::string file = files.filePath("sample.pdf").toStdString();
  tessarin::test::makePdf(file, 2);
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  ASSERT_NE(YSDocumentController::shared().openDocumentAt(path, fileSys), nullptr);
  DUFileSysReleasePath(fileSys, path);
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();

  KeyboardNavigationRootView* root = panelRoot();
  ASSERT_NE(root, nullptr);
  // 44 is the width with just the button bar; once the click has opened the panel, the same view
  // must measure 300.
  EXPECT_EQ(root->width(), 44);
  EXPECT_FALSE(root->grab().isNull());
  YSPanelButton* button = nullptr;
  for (auto* each : root->findChildren<YSPanelButton*>())
    if (each->toolTip() == QLatin1String("Probe Panel"))
      button = each;
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());

  // The plug-in's own counter, found by symbol name and cast to the signature it is called with.
  // The cast is unchecked, so the two must be kept in step.
  auto activations = reinterpret_cast<int (*)(int)>(
      viewer_test::MappedPluginSymbol(probe, "PanelProbeActivations"));
  ASSERT_TRUE(activations);
  button->click();
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
  EXPECT_EQ(root->width(), 300);
  EXPECT_EQ(activations(1), 1);
  EXPECT_EQ(activations(0), 0);
}

} // namespace

TEST(PanelStartUp, APluginPanelOpensFromItsBarButtonInTheSampleTab)
{
  // The start-up runs once a process: a fresh child runs it.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In the threadsafe style the child starts the test program anew and runs only this test,
  // instead of carrying on from a copy of the parent. The flag is global, so the old value is put
  // back at the end.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent sees only the exit code of the child, so any failed check inside becomes 1 and only
  // a clean run gives the expected 0.
  EXPECT_EXIT(
      {
        openSampleAndItsPanel();
        // Leave without the shut-down: windows and plug-ins go with the child.
        _exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}
