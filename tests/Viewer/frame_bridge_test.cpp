// The frame bridge: the close question, the tab menu and key equivalents,
// and the update check through a test plug-in's table.
#include "AppFakes.h"
#include "DocApiFakes.h"
#include "FakeViewHost.h"
#include "Fixtures.h"
#include "ViewerTestSupport.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/FrameBridge.h"
#include "Plugin/PluginHost.h"
#include "UpdateProbe/UpdateProbeState.h"

#include <QKeyEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace viewer_test;

TEST(FrameBridge, CheckForUpdateCallsTheServedEntryWhileThePluginIsLoaded)
{
  // Without the plug-in nothing happens, and the next call looks again.
  CheckForUpdate();
  CheckForUpdate();

  QTemporaryDir plugins;
  const QString library = InstallTestPlugin(plugins.path(), "UpdateProbe");
  LoadPluginsFromFolder(plugins.path());
  // The state is fetched from the library as the host mapped it, so the counters are those of the
  // plug-in that is really running.
  auto state =
      reinterpret_cast<UpdateProbeGetStateProc>(MappedPluginSymbol(library, "UpdateProbeGetState"));
  ASSERT_TRUE(state) << "the host loads the bundle";
  // Loading does not start a check by itself, and the two calls made earlier were not saved up for
  // the plug-in.
  EXPECT_EQ(state()->calls, 0);
  UpdateProxy::CheckForUpdate();
  EXPECT_EQ(state()->calls, 1);
  EXPECT_EQ(state()->lastArgument, 0) << "the automatic check is started with false";

  // Its table goes with the plug-in.
  UnloadPlugins();
  // The state is read after the unload, so this relies on the library staying mapped.
  EXPECT_EQ(state()->unloads, 1);
  CheckForUpdate();
  // The count stays at 1, so the call no longer reaches the entry it was served before.
  EXPECT_EQ(state()->calls, 1);
}

TEST(FrameBridge, ClosingAFrameAsksOnlyWithSeveralDocuments)
{
  ScriptedAlerts alerts;
  // A remembered answer would suppress the question, so the preferences are reset before the test
  // and again after it has stored one.
  DVAlertResetPrefs();
  FakeFrame frame;
  frame.tabs = {FakeDoc(1)};
  EXPECT_TRUE(FrameShouldClose(&frame));
  EXPECT_TRUE(alerts.shown.empty());

  frame.tabs = {FakeDoc(1), FakeDoc(2)};
  // Answer 2 closes one tab and keeps the frame, which is why the result is false although
  // something was closed.
  alerts.answers = {2};
  EXPECT_FALSE(FrameShouldClose(&frame));
  EXPECT_EQ(frame.closedTabs, 1) << "the second button closes only the current tab";
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, LocalizedString::Lookup("frame_close_confirm"));
  EXPECT_TRUE(alerts.shown[0].checkBoxShown);
  EXPECT_EQ(alerts.shown[0].buttons,
            QStringList({LocalizedString::Lookup("frame_close_confirm_button1"),
                         LocalizedString::Lookup("frame_close_confirm_button2"),
                         LocalizedString::Lookup("generic_cancel")}))
      << "the buttons say what they close";

  alerts.answers = {3};
  EXPECT_FALSE(FrameShouldClose(&frame));
  // The count is still the 1 from the step before; cancelling adds nothing.
  EXPECT_EQ(frame.closedTabs, 1);

  alerts.answers = {1};
  // With the box ticked, answer 1 is stored under MTCloseFile. The next call finds it and returns
  // true without an alert, even though two tabs are still open.
  alerts.checkBoxAnswers = {true};
  EXPECT_TRUE(FrameShouldClose(&frame));
  EXPECT_EQ(DVAlertGetPref("MTCloseFile"), 1);
  alerts.shown.clear();
  EXPECT_TRUE(FrameShouldClose(&frame));
  EXPECT_TRUE(alerts.shown.empty()) << "a remembered answer closes without asking";
  DVAlertResetPrefs();
}

// The mark is for a document holding attached files that is no portfolio;
// a hint reaches the panel host only for such a document.
TEST(FrameBridge, TheAttachmentMarkIsForDocumentsWithAttachmentsThatAreNoPortfolio)
{
  QTemporaryDir files;
  viewer_test::FakeDocModel model;
  viewer_test::FakeViewHost host;
  // Raw PDF source that makePdf puts into the page: one file attachment annotation. The portfolio
  // row has the same annotation and differs by the /Collection entry in its catalog, which is what
  // makes a PDF a portfolio.
  const std::string annot =
      "/Annots [<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] >>]";
  const struct {
    const char* name;
    std::string page, catalog;
    bool marked;
  } cases[] = {{"plain", "", "", false},
               {"attached", annot, "", true},
               {"portfolio", annot, "/Collection << /Type /Collection >>", false}};
  for (const auto& c : cases) {
    const std::string path = files.filePath(QLatin1String(c.name)).toStdString() + ".pdf";
    tessarin::test::PageSpec page;
    page.extra = c.page;
    // The file is written and then opened by the engine, so the check works on a parsed document.
    tessarin::test::makePdf(path, {page}, c.catalog);
    DDDoc pd = tessarin::test::openDoc(path);
    ASSERT_NE(pd, nullptr) << c.name;
    DVDoc doc = model.make(QString::fromStdString(path), pd);
    EXPECT_EQ(CheckNeedUpdateAttachmentPanelIcon(doc), c.marked) << c.name;
    host.iconHints.clear();
    UpdateAttachmentPanelIcon(doc, true);
    UpdateAttachmentPanelIcon(doc, false);
    // The host gets two hints for each document. A request to show the mark arrives as true for
    // the attached one alone, and a request to clear it arrives as false for all three.
    EXPECT_EQ(host.iconHints, std::vector<bool>({c.marked, false})) << c.name;
  }
  EXPECT_FALSE(CheckNeedUpdateAttachmentPanelIcon(nullptr));
}

TEST(FrameBridge, TabMenuKeyEquivalentsAndPageAlertGoToTheirOwners)
{
  // With no procedures installed the menu is null and the key counts as unused, so callers need no
  // check of their own.
  EXPECT_EQ(GetTabBarMenu(), nullptr);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("n"));
  EXPECT_FALSE(AVMenuBarPerformKeyEquivalent(key));

  // Static, so that the lambda below can return its address without capturing anything.
  static int menu = 0;
  YSFrameBridgeProcs procs;
  procs.tabBarPopupMenu = []() -> void* { return &menu; };
  procs.menubarPerformKeyEquivalent = [](const QKeyEvent& e) { return e.key() == Qt::Key_N; };
  YSSetFrameBridgeProcs(procs);
  EXPECT_EQ(GetTabBarMenu(), &menu);
  EXPECT_TRUE(AVMenuBarPerformKeyEquivalent(key));
  // Empty procedures put back the state the first lines of this test expect, so that no later test
  // runs into these lambdas.
  YSSetFrameBridgeProcs({});

  ScriptedAlerts alerts;
  AVAlertInvalidPage(QStringLiteral("xii"));
  ASSERT_EQ(alerts.shown.size(), 1u);
  QString expected = LocalizedString::Lookup("error_pagenum_not_exist");
  expected.replace(QStringLiteral("%@"), QStringLiteral("xii"));
  EXPECT_EQ(alerts.shown[0].message, expected);
  alerts.answers = {1};
  EXPECT_TRUE(AlertConfirmString(QStringLiteral("Clear?")));
  // The one scripted answer went to the first question; with none left, the second counts as not
  // confirmed.
  EXPECT_FALSE(AlertConfirmString(QStringLiteral("Clear?")));
}
