// The started program's menu bar: its menus, a key that opens the open
// panel, and Quit asking about a changed document, where Cancel keeps the
// program running.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "CommandUI/YSMenuMnemonics.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAlertSink.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "ModalScript.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Starts the program in a child process and drives its menu bar by keys, with scripted answers to
// what it shows. The child's exit code carries the result back: 1 if an expectation failed, 0 if
// none did. The engine procedures and the plug-ins folder have to be set before AppInit is called,
// and both are reset at the end. One document is marked as changed so that Ctrl+Q has something to
// ask about.
int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  // The suite's engine is running already; the engine answers -1.
  return CoreLibInitMac(resources, reserved, temp);
}

// Does nothing, so the engine the suite started keeps running whoever calls this.
void engineFin() {}

QStringList menuTitles(const QMenuBar* bar)
{
  QStringList titles;
  for (const QAction* menu : bar->actions())
    titles.append(YSWithoutMnemonic(menu->text()));
  return titles;
}

void startedProgramMenus()
{
  QTemporaryDir plugins;
  AppSetPluginsFolder(plugins.path());
  AppSetEngineProcs(&engineInit, &engineFin);
  ASSERT_TRUE(AppInit());
  viewer_test::ScriptedAlerts alerts;
  AppDelegate delegate;

  YSFrameController* frame = YSFrameController::create();
  frame->showWindow();
  QApplication::setActiveWindow(frame->window());
  delegate.applicationDidFinishLaunching();
  // menuWidget answers whatever widget sits in the menu bar's place, and the cast gives null for
  // anything but a QMenuBar. menuBar() would make an empty bar where there is none and hide that
  // it is missing.
  auto* bar = qobject_cast<QMenuBar*>(static_cast<QMainWindow*>(frame->window())->menuWidget());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(menuTitles(bar),
            (QStringList{AppDelegate::displayName(), "File", "Edit", "View", "Window", "Help"}));

  {
    viewer_test::ScriptedModalRunner runner;
    runner.steps.push_back({QStringLiteral("YSOpenPanel"), {}, 0});
    QTest::keyClick(frame->window(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(runner.ran, 1) << "Ctrl+O shows the open panel";
  }

  QTemporaryDir files;
  const std::string file = files.filePath("changed.pdf").toStdString();
  tessarin::test::makePdf(file, 1);
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  YSDoc* doc = YSDocumentController::shared().openDocumentAt(path, fileSys);
  // Released ahead of the assertion, which leaves the function when it fails.
  DUFileSysReleasePath(fileSys, path);
  ASSERT_NE(doc, nullptr);
  QApplication::processEvents();
  DDDocSetFlags(doc->getPDDoc(), DD_DOC_MODIFIED);

  bool quitting = false;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&quitting] { quitting = true; });
  alerts.answers = {3}; // Cancel
  QTest::keyClick(frame->window(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(alerts.shown.size(), 1u) << "Ctrl+Q asks about the change";
  const auto text = [](const char* key) { return LocalizedString::Lookup(QLatin1String(key)); };
  // The order counts, because answers are given as numbers: 3 is the third button, Cancel.
  EXPECT_EQ(alerts.shown[0].buttons,
            (QStringList{text("title_button_save"), text("title_button_notsave"),
                         text("generic_cancel")}));
  // Pending events are run before looking, so that a quit which was only posted would show by now.
  QApplication::processEvents();
  EXPECT_FALSE(quitting);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 1);
  EXPECT_TRUE(frame->window()->isVisible());

  // The flag is cleared first, so that closeAll has no changed document to ask about.
  DDDocClearFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
  YSDocumentController::shared().closeAll();
  AppSetEngineProcs(nullptr, nullptr);
  AppSetPluginsFolder(QString());
}

TEST(MenuBarEndToEnd, ShowsItsMenusOpensOnCtrlOAndCancelledQuitKeepsRunning)
{
  // The start-up runs once a process: the child starts afresh.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        startedProgramMenus();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  // The style is process-wide, so the former value is put back for the tests that run later.
  GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
