// The Pages commands in the started program: the rotate shortcut through
// the key-equivalent matcher, the hidden rotate commands on the current
// page, the page organiser toggle, and the rotate dialog changing the saved
// file.
#include "AppDelegate.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "MenuCommand.h"
#include "PageView/YSLayoutTypes.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using started_app::settle;

// A frame window shown and active, as after launching, with the pages
// opened in it.
YSDoc* openInFrame(AppDelegate& delegate, const std::string& file, YSFrameController** frame)
{
  *frame = YSFrameController::create();
  (*frame)->showWindow();
  // The frame is shown and active before the launch callback runs and the file opens. The tests
  // later send their key presses to this same window.
  QApplication::setActiveWindow((*frame)->window());
  delegate.applicationDidFinishLaunching();
  return started_app::openDocument(file);
}

using started_app::runCommand;

// Pages count from 0 and the angle is in degrees clockwise, so one left turn from 0 reads 270, not
// -90. The page is released before returning; only the number leaves the function.
int16_t rotation(DDDoc pd, int32_t page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  const int16_t r = DDPageGetRotate(p);
  DDPageRelease(p);
  return r;
}

// A global, because the dialog runner is a plain function pointer that cannot capture anything.
// Entries stay until the process ends, so another test that records here has to clear it before
// counting.
std::vector<std::pair<YSPageDialog, DVDoc>> gDialogs;

// Takes the place of the dialog runner: it notes the request and returns 0 at once. No modal
// dialog opens, so the key press that triggers it comes straight back.
int64_t recordDialog(YSPageDialog dialog, DVDoc doc)
{
  gDialogs.emplace_back(dialog, doc);
  return 0;
}

// Shift and Control of the menus' shortcuts are Shift and Meta here.
constexpr Qt::KeyboardModifiers kShiftControl = Qt::ShiftModifier | Qt::MetaModifier;

} // namespace

// The commands share one open document, and each part relies on the state left by the one before:
// the shortcut changes no page, the turns leave page 2 at 270, and the organiser toggle starts
// from the single page layout set for the turns.
TEST(PagesCommands, ShortcutOpensRotateAndTheHiddenCommandsTurnAndToggle)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSFrameController* frame = nullptr;
    YSDoc* doc = openInFrame(
        delegate, tessarin::test::makePdf(files.filePath("six.pdf").toStdString(), 6), &frame);
    ASSERT_NE(doc, nullptr);
    DVPageView view = DVDocGetPageView(doc->dvDoc());
    ASSERT_NE(view, nullptr);

    // The recorder is installed only around the key press and the earlier runner is put back
    // before any assertion can leave the test.
    const YSPageDialogRunner previous = SetPageDialogRunner(&recordDialog);
    QTest::keyClick(frame->window(), Qt::Key_R, kShiftControl);
    SetPageDialogRunner(previous);
    // Has to stop the test on failure, because the next lines read the first entry.
    ASSERT_EQ(gDialogs.size(), 1u) << "Shift+Control+R runs the rotate command";
    EXPECT_EQ(gDialogs[0].first, YSPageDialog::Rotate);
    EXPECT_EQ(gDialogs[0].second, doc->dvDoc());

    // Left twice turns the current page upside down, one undo step each.
    // One page at a time, so that the turned page stays the current one.
    DVPageViewSetLayoutMode(view, kYSLayoutSinglePage);
    DVPageViewGoTo(view, 2);
    settle();
    ASSERT_EQ(DVPageViewGetCurPageNo(view), 2);
    // Undo records are compared with this starting count, so the check does not depend on what
    // opening the file may have recorded.
    const int64_t undos = doc->undoList()->count();
    // From 0 the turns go 0 - 90 = 270, then 270 - 90 = 180, and the right turn brings 180 + 90 =
    // 270. Page 1 staying at 0 shows that a turn touches just the current page.
    runCommand("RotatePageLeft");
    EXPECT_EQ(rotation(doc->getPDDoc(), 2), 270);
    runCommand("RotatePageLeft");
    EXPECT_EQ(rotation(doc->getPDDoc(), 2), 180);
    EXPECT_EQ(doc->undoList()->count(), undos + 2);
    runCommand("RotatePageRight");
    EXPECT_EQ(rotation(doc->getPDDoc(), 2), 270);
    EXPECT_EQ(rotation(doc->getPDDoc(), 1), 0);

    // Into the organiser and back: the layout and the page from before.
    DVPageViewGoTo(view, 4);
    settle();
    // Read after settling, so these are the resting values that the second toggle must bring back.
    const int16_t mode = DVPageViewGetLayoutMode(view);
    const int32_t page = DVPageViewGetPageNum(view);
    // If the view were already in the organiser, the first toggle would leave it and the
    // expectations below would be the wrong way round.
    ASSERT_NE(mode, kYSLayoutOrganizer);
    EXPECT_FALSE(ThumbnailDocAssemblyMarked(nullptr));
    runCommand("DocumentAssembly");
    EXPECT_EQ(DVPageViewGetLayoutMode(view), kYSLayoutOrganizer);
    EXPECT_TRUE(ThumbnailDocAssemblyMarked(nullptr));
    runCommand("DocumentAssembly");
    EXPECT_EQ(DVPageViewGetLayoutMode(view), mode);
    EXPECT_EQ(DVPageViewGetPageNum(view), page);
    EXPECT_FALSE(ThumbnailDocAssemblyMarked(nullptr));
  });
}

// The turn is followed through three places: the page objects in memory, the picture in the
// thumbnail panel, and the file read again after saving.
TEST(PagesCommands, RotateDialogTurnsThePagesShownAndSaved)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("turn.pdf").toStdString();
    std::vector<tessarin::test::PageSpec> pages(3);
    // The blue bar fills only x from 0 to 300, so the page is not symmetrical and a turned
    // thumbnail differs from an upright one. Blank pages could hide a thumbnail that was never
    // redrawn.
    for (auto& page : pages)
      page.content = "0 0 1 rg 0 0 300 792 re f";
    YSFrameController* frame = nullptr;
    YSDoc* doc = openInFrame(delegate, tessarin::test::makePdf(path, pages), &frame);
    ASSERT_NE(doc, nullptr);
    // The panel is opened through its tool bar button and given time to settle, since the next
    // step looks it up and takes its picture before anything turns.
    DVToolButtonExecute(
        DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("ThumbnailPanel")));
    settle();
    YSThumbnailPanel* panel = GetThumbnailPanel(doc->dvDoc());
    ASSERT_NE(panel, nullptr);
    const QImage before = panel->grab().toImage();

    {
      // The step must be queued before the key press, because the dialog opens and is answered
      // while the key press is still being handled. The block limits the scripted runner to this
      // one dialog.
      tessarin::test::ScriptedModalRunner runner;
      // All pages, clockwise: the dialog's defaults.
      runner.steps.push_back({QStringLiteral("YSRotatePagesWindowController"), [](QDialog& d) {
                                auto* ok = d.findChild<QWidget*>(QStringLiteral("okButton"));
                                ASSERT_NE(ok, nullptr);
                                QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier,
                                                  ok->rect().center());
                              }});
      QTest::keyClick(frame->window(), Qt::Key_R, kShiftControl);
      // Tells a dialog that never opened from one that opened and turned nothing.
      EXPECT_EQ(runner.ran, 1);
    }
    settle();
    // The angle of the first page is the measure for the others and for the saved file. The test
    // asks only that it is not 0 and that all three pages agree.
    const int16_t turned = rotation(doc->getPDDoc(), 0);
    EXPECT_NE(turned, 0);
    for (int32_t page = 1; page < 3; ++page)
      EXPECT_EQ(rotation(doc->getPDDoc(), page), turned) << page;
    // Lets the event loop run for half a second so that the panel can redraw its thumbnails before
    // the second picture is taken.
    QTest::qWait(500);
    settle();
    EXPECT_NE(panel->grab().toImage(), before) << "the thumbnails show the turned pages";

    ASSERT_TRUE(doc->save());
    // A second, separate document read from disk, so the angles below come from the saved file and
    // not from the pages in memory. It has to be closed on its own.
    DDDoc reopened = tessarin::test::openDoc(path);
    ASSERT_NE(reopened, nullptr);
    for (int32_t page = 0; page < 3; ++page)
      EXPECT_EQ(rotation(reopened, page), turned) << page;
    DDDocClose(reopened);
  });
}

namespace {

// The pages' thumbnails as another reader sees the saved file: the number of
// page dictionaries with a /Thumb entry, -1 when qpdf refuses the file.
int thumbsByQpdf(const std::string& path)
{
  QProcess qpdf;
  // The qdf form without object streams writes the page dictionaries as plain text, which makes
  // counting a string enough. The space after the key keeps longer names that begin the same way
  // out of the count.
  qpdf.start(QStringLiteral("qpdf"),
             {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
              QString::fromStdString(path), QStringLiteral("-")});
  // A qpdf that does not start, runs past 30 seconds or ends with any code but 0 gives -1. That
  // includes code 3, which qpdf uses for warnings, so a damaged file is never taken for one with 0
  // thumbnails.
  if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
    return -1;
  return int(qpdf.readAllStandardOutput().count("/Thumb "));
}

} // namespace

// The file on disk is counted three times: 0 before, 2 after embedding and saving, 0 after
// removing and saving. Each count needs the save before it, because qpdf sees only what has been
// written.
TEST(PagesCommands, EmbeddedThumbnailsAreSavedAndRemovedAgain)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("thumbs.pdf").toStdString();
    YSFrameController* frame = nullptr;
    YSDoc* doc = openInFrame(delegate, tessarin::test::makePdf(path, 2), &frame);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(thumbsByQpdf(path), 0);

    // The items of the thumbnail panel's menus, chosen.
    ASSERT_TRUE(ThumbnailEmbedAllPageEnabled(nullptr));
    ThumbnailEmbedAllPageExecute(nullptr);
    settle();
    // The document counts as changed although nothing can be undone, so the two checks belong
    // together: the modified state here does not come from the undo list.
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->undoList()->count(), 0) << "no undo record";
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                {QStringLiteral("--check"), QString::fromStdString(path)}),
              0);
    EXPECT_EQ(thumbsByQpdf(path), 2);

    // The answer is queued before the command runs, since the question comes up inside the call.
    alerts.answers.push_back(1);
    ASSERT_TRUE(ThumbnailRemoveEmbeddedPageEnabled(nullptr));
    ThumbnailRemoveEmbeddedPageExecute(nullptr);
    settle();
    EXPECT_EQ(alerts.shown.size(), 1u) << "asked first";
    EXPECT_TRUE(doc->isModified());
    ASSERT_TRUE(doc->save());
    // Expecting exactly 0 also proves that qpdf still accepts the file, as a refused one would
    // give -1.
    EXPECT_EQ(thumbsByQpdf(path), 0);
  });
}
