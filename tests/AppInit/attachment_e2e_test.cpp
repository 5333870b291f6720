// The "Attachment" panel in the started program: a file added through the
// panel survives a save and a reopen, and opening it asks first and then
// reaches the desktop; Add attachment also works before the panel was made.
#include "AppDelegate.h"
#include "BuildinPanel/Attachment/AttachmentPanel.h"
#include "BuildinPanel/Attachment/YSAttachmentModel.h"
#include "BuildinPanel/Attachment/YSAttachmentPanel.h"
#include "Common/StringConv.h"
#include "Common/YuExternalOpen.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "PDF/DUOwned.h"
#include "StartedApp.h"
#include "ToolBar/YSToolButton.h"
#include "UIFrame/YSFrameController.h"
#include "UIToolbar/YSToolButtonView.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using started_app::settle;

// A global because `recordOpen` is installed as a plain function pointer and cannot capture a
// local list. Nothing here empties it, so a check for exactly one entry relies on no earlier open
// having been recorded in the same process.
QList<QUrl> gOpened;

// Once installed through `YuSetURLOpenProc`, it notes the URL and returns true without starting
// another program, so the test can look at what would have been opened.
bool recordOpen(const QUrl& url)
{
  gOpened.append(url);
  return true;
}

// `GetAttachmentPanel` takes no document, so the panel has to be shown for `doc` and the events
// settled before asking for it. The result can be null, which is why callers assert on it before
// use.
YSAttachmentPanel* showPanel(YSDoc* doc)
{
  DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString("Attachment"), 1);
  settle();
  return GetAttachmentPanel();
}

// Whether the panel's tool buttons of those names show enabled.
QList<bool> buttonsEnabled(QWidget* window, const QStringList& names)
{
  // Holds one entry per requested name, in the order of `names`, so callers can compare it with a
  // literal list.
  QList<bool> enabled;
  for (const QString& name : names) {
    // A button that is missing or hidden counts as disabled: the result then stays false instead
    // of the list getting shorter.
    bool on = false;
    for (YSToolButtonView* view : window->findChildren<YSToolButtonView*>())
      if (view->isVisible() && view->button() && view->button()->getName() == name)
        on = view->isEnabled();
    enabled.append(on);
  }
  return enabled;
}

// Lets the tool bar's state be checked again a few times.
void runFor(int ms)
{
  // `processEvents` returns as soon as nothing is pending, so the loop keeps calling it until the
  // time is up; one last pass may run slightly over.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(AttachmentPanel, AnAddedFileSurvivesSaveAndOpensAfterTheQuestion)
{
  // A failed ASSERT returns only from this lambda, so the locals are still destroyed in reverse
  // order, with `alerts` outlasting `delegate`.
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string pdf = tessarin::test::makePdf(files.filePath("doc.pdf").toStdString(), 2);
    const std::string data = files.filePath("report.xyz").toStdString();
    tessarin::test::writeFileBytes(data, "report");
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(pdf);
    ASSERT_NE(doc, nullptr);

    YSAttachmentPanel* panel = showPanel(doc);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->model()->rowCount(), 0);
    EXPECT_TRUE(AttachmentAddEnabled(nullptr));
    // `path` owns the path name and the array below only borrows it, so `path` has to stay alive
    // through the `addAttachment` call.
    DUOwnedPath path(ASPathNameFromString(QString::fromStdString(data)));
    DUPathName paths[] = {path.get()};
    ASSERT_EQ(panel->addAttachment(paths, 1), 1);
    // The document's panel follows undo and redo of the addition.
    doc->undoList()->undo();
    EXPECT_EQ(panel->model()->rowCount(), 0);
    // The redo is also needed for what follows: without it the save would write a document with no
    // attachment and the reopened panel would have no row.
    doc->undoList()->redo();
    EXPECT_EQ(panel->model()->rowCount(), 1);
    ASSERT_TRUE(doc->save());
    // After this, `doc` and `panel` belong to the closed document; both are fetched again below
    // before they are used.
    YSDocumentController::shared().closeAll();
    settle();

    doc = started_app::openDocument(pdf);
    ASSERT_NE(doc, nullptr);
    panel = showPanel(doc);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->model()->rowCount(), 1);
    EXPECT_EQ(panel->model()->attachments()[0].name(), QStringLiteral("report.xyz"));

    // Has to be in place before the double click, which otherwise would not reach the recorder.
    YuSetURLOpenProc(&recordOpen);
    tessarin::test::ScriptedModalRunner runner;
    // Queued before the double click because the question is asked and answered inside that call;
    // the recorded URL is checked right after it, with no settling between.
    runner.steps.push_back({"YSAttachLaunchWindowController", nullptr, 1});
    panel->doubleClicked(0);
    ASSERT_EQ(gOpened.size(), 1);
    // Only the end of the path is compared, as the folder the file is opened from is not part of
    // the check.
    EXPECT_TRUE(gOpened[0].toLocalFile().endsWith(QStringLiteral("report.xyz")));
    YuSetURLOpenProc(nullptr);

    // Kept for review, never compared.
    const QImage shot = panel->window()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString shots = qEnvironmentVariable("DIALOG_TEST_SHOTS", QDir::tempPath());
    // The result of the save is ignored, so a folder that cannot be written does not fail the
    // test.
    shot.save(QDir(shots).filePath(QStringLiteral("attachment_panel.png")));
  });
}

// Add attachment needs no row: with the panel never made, the command asks
// for the file and embeds it in the active document, undoably; the panel
// shown afterwards lists it.
TEST(AttachmentPanel, AddWithoutAPanelEmbedsTheChosenFileAndThePanelListsIt)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string pdf = tessarin::test::makePdf(files.filePath("doc.pdf").toStdString(), 2);
    const QString data = files.filePath("notes.xyz");
    tessarin::test::writeFileBytes(data.toStdString(), "notes");
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(pdf);
    ASSERT_NE(doc, nullptr);
    // The starting point the test depends on: neither this document nor the program has an
    // attachment panel yet.
    ASSERT_EQ(DVDocGetPanel(doc->dvDoc(), DUAtomFromString("Attachment")), nullptr);
    ASSERT_EQ(GetAttachmentPanel(), nullptr);

    EXPECT_FALSE(AttachmentDeleteEnabled(nullptr)) << "no row is selected without a panel";
    ASSERT_TRUE(AttachmentAddEnabled(nullptr));
    // Taken as a base so that the later check measures only what the command adds: exactly one
    // undo step.
    const int64_t undos = doc->undoList()->count();
    tessarin::test::ScriptedModalRunner runner;
    // The step runs while `AttachmentAddExecute` is still waiting on the dialog, so capturing
    // `data` by reference is fine. The cast relies on the dialog of this name being a
    // `QFileDialog`.
    runner.steps.push_back({"YSOpenPanel", [&](QDialog& dialog) {
                              static_cast<QFileDialog&>(dialog).selectFile(data);
                              dialog.accept();
                            }});
    AttachmentAddExecute(nullptr);
    settle();
    EXPECT_EQ(runner.ran, 1);
    EXPECT_EQ(doc->undoList()->count(), undos + 1);

    YSAttachmentPanel* panel = showPanel(doc);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->model()->rowCount(), 1);
    EXPECT_EQ(panel->model()->attachments()[0].name(), QStringLiteral("notes.xyz"));
    doc->undoList()->undo();
    EXPECT_EQ(panel->model()->rowCount(), 0);
  });
}

// A comment added on another page while an attachment is selected leaves
// the row selected and Open, Save and Delete on.
TEST(AttachmentPanel, ACommentAddedElsewhereKeepsTheSelectedAttachment)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string pdf = tessarin::test::makePdf(files.filePath("doc.pdf").toStdString(), 2);
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(pdf);
    ASSERT_NE(doc, nullptr);
    YSAttachmentPanel* panel = showPanel(doc);
    ASSERT_NE(panel, nullptr);
    // `owned` keeps the path names alive while `paths` holds the bare handles in the contiguous
    // array that `addAttachment` takes.
    std::vector<DUOwnedPath> owned;
    std::vector<DUPathName> paths;
    for (const char* name : {"a.xyz", "b.xyz", "c.xyz"}) {
      const std::string file = files.filePath(QString::fromLatin1(name)).toStdString();
      tessarin::test::writeFileBytes(file, name);
      owned.emplace_back(ASPathNameFromString(QString::fromStdString(file)));
      paths.push_back(owned.back().get());
    }
    ASSERT_EQ(panel->addAttachment(paths.data(), uint16_t(paths.size())), 3);

    YSAttachmentTableView* table = panel->tableView();
    const QRect second = table->visualRect(panel->model()->index(1, 0));
    // `visualRect` gives viewport coordinates, so the click goes to the viewport and not to the
    // table, whose header would shift the position.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(panel->selectedRows(), QList<int>{1});
    const QStringList names{"AttachmentOpen", "AttachmentSave", "AttachmentDelete"};
    // The buttons follow the selection only when their state is next checked, so this polls
    // instead of comparing once.
    ASSERT_TRUE(started_app::waitFor([&] {
      return buttonsEnabled(panel->window(), names) == QList<bool>{true, true, true};
    })) << "a selected row turns the buttons on";

    const _t_DUFixedRect rect{FloatToDUFixed(10), FloatToDUFixed(60), FloatToDUFixed(60),
                              FloatToDUFixed(10)};
    // Page numbers start at 0, so this is the second page of the two. The annotation is made
    // directly on the document, with no viewer command or panel involved, and the acquired page
    // has to be released afterwards.
    DDPage page = DDDocAcquirePage(doc->getPDDoc(), 1);
    DDPageCreateAnnot(page, DUAtomFromString("Square"), &rect);
    DDPageRelease(page);
    // A fixed wait, because the expected state already holds: `waitFor` would succeed at once,
    // before a late refresh had the chance to clear the selection or turn the buttons off.
    runFor(700);

    EXPECT_EQ(panel->selectedRows(), QList<int>{1});
    EXPECT_EQ(buttonsEnabled(panel->window(), names), (QList<bool>{true, true, true}));
    started_app::keepGrab(panel->window(), "attachment_selection_kept.png");
  });
}
