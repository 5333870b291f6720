// The link-target panel in the started program: a request through the
// viewer table's entry, a switch to another open document and "Set Link"
// give the completion a GoToR to that document.
#include "AppDelegate.h"
#include "BuildinAction/YSActGoToDlg.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVGoToActionPanel.h"
#include "DVAPI/YuUserContext.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using started_app::settle;

// Carries one link-target request through the started program, from the call that raises the panel
// to the action handed back. The source document is made active and the request raised for it;
// making the other document active while the panel is up is what chooses the target, so the switch
// has to come between the request and the Return key. The completion writes its call count,
// document and action into a record on the test's stack, reached through the data pointer, so it
// has to run before the test body ends.
struct Completion {
  int calls = 0;
  DVDoc doc = nullptr;
  DDAction action{};

  static void record(DVDoc doc, DDAction action, void* data)
  {
    auto* self = static_cast<Completion*>(data);
    ++self->calls;
    self->doc = doc;
    self->action = action;
  }
};

} // namespace

TEST(LinkTargetPanel, ASwitchToAnotherDocumentAndSetLinkGiveAGoToR)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string sourcePath = files.filePath("source.pdf").toStdString();
    const std::string otherPath = files.filePath("other.pdf").toStdString();
    tessarin::test::makePdf(sourcePath, 2);
    tessarin::test::makePdf(otherPath, 4);
    started_app::showFrame(delegate);
    YSDoc* source = started_app::openDocument(sourcePath);
    YSDoc* other = started_app::openDocument(otherPath);
    ASSERT_TRUE(source && other);
    YuActiveDoc(source->dvDoc());
    settle();
    ASSERT_EQ(DVAppGetActiveDoc(), source->dvDoc());

    Completion done;
    DVDocCreateGoToAction(source->dvDoc(), 1, &Completion::record, &done);
    settle();
    YSActGoToDlg* panel = YSActGoToDlg::shared();
    ASSERT_TRUE(panel->isVisible());
    // Kept for review, never compared.
    const QImage shot = panel->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString shots = qEnvironmentVariable("DIALOG_TEST_SHOTS", QDir::tempPath());
    shot.save(QDir(shots).filePath(QStringLiteral("link_target_panel.png")));

    YuActiveDoc(other->dvDoc());
    settle();
    ASSERT_EQ(DVAppGetActiveDoc(), other->dvDoc());
    // The key goes to the child holding the panel's focus, or to the panel itself when none does,
    // since keyClick needs a widget to send to.
    QTest::keyClick(panel->focusWidget() ? panel->focusWidget() : panel, Qt::Key_Return);
    settle();

    ASSERT_EQ(done.calls, 1);
    // The completion is handed the document that asked, not the one that was active when Return
    // was pressed.
    EXPECT_EQ(done.doc, source->dvDoc());
    const DabObj dict = DDActionGetDabObj(done.action);
    EXPECT_EQ(DabNameValue(DabDictGet(dict, DUAtomFromString("S"))), DUAtomFromString("GoToR"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(DVAppGetActiveDoc(), source->dvDoc());
  });
}
