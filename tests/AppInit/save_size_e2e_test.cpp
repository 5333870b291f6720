// The size of what the started program saves: turning every page through
// the Rotate Pages dialog and undoing it leaves a file of the same size.
#include "AppDelegate.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "MenuCommand.h"
#include "SaveFixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// Rotates all 300 pages through the dialog, undoes it, saves over the same file and compares
// sizes. The original size is read before the document is opened, because the save replaces those
// bytes. The file is then checked by qpdf and opened again, so the undone rotation is confirmed
// from disk and not just in memory.
TEST(SaveSize, EveryPageTurnedAndUndoneSavesAsLargeAsBefore)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    QTemporaryDir files;
    const std::string path =
        tessarin::test::makePackedPdf(files.filePath("doc.pdf").toStdString(), 300);
    ASSERT_FALSE(path.empty());
    const size_t before = tessarin::test::readFileBytes(path).size();
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);

    tessarin::test::ScriptedModalRunner runner;
    // All pages, clockwise: the dialog's defaults.
    runner.steps.push_back({QStringLiteral("YSRotatePagesWindowController"), [](QDialog& d) {
                              auto* ok = d.findChild<QWidget*>(QStringLiteral("okButton"));
                              ASSERT_NE(ok, nullptr);
                              QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier,
                                                ok->rect().center());
                            }});
    QTest::keyClick(frame->window(), Qt::Key_R, Qt::ShiftModifier | Qt::MetaModifier);
    // Checked straight after the key press: the dialog must have been opened and answered within
    // that call, or there is no rotation to undo.
    ASSERT_EQ(runner.ran, 1);
    started_app::settle();
    // Page numbers start at 0 here, so 299 is the last of 300. Its rotation shows that the change
    // reached the end of the document before Undo.
    DDPage last = DDDocAcquirePage(doc->getPDDoc(), 299);
    EXPECT_NE(DDPageGetRotate(last), 0);
    DDPageRelease(last);
    started_app::runCommand("Undo");

    ASSERT_TRUE(doc->save());
    const size_t after = tessarin::test::readFileBytes(path).size();
    // Allows one percent of growth: a file of 50000 bytes may become at most 50500. Multiplying
    // before dividing keeps the integer result from collapsing to the original size.
    EXPECT_LE(after, before * 101 / 100) << "from " << before << " to " << after;
    EXPECT_EQ(tessarin::test::runProgram({"qpdf", "--check", path}), 0);
    DDDoc saved = tessarin::test::openDoc(path);
    DDPage page = DDDocAcquirePage(saved, 299);
    EXPECT_EQ(DDPageGetRotate(page), 0);
    DDPageRelease(page);
    DDDocClose(saved);
  });
}
