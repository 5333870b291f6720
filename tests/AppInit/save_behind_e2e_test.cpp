// Saving in the started program when the file was changed by another
// program after it was opened, Save As over a file for a document whose
// page tree loops, Save As into a folder that is not there, and Save of a
// file whose mode keeps it from being written.
#include "AppDelegate.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "Document/YSDoc.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "SaveFixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>
#include <folvane/ddsave.h>
#include <folvane/du.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using started_app::settle;
using tessarin::test::OtherWrite;
using tessarin::test::readFileBytes;
using tessarin::test::runProgram;

// Answers are button positions counted from 1, in the order the question lists them: Save As…,
// Replace, Cancel.
constexpr int16_t kSaveAs = 1, kReplace = 2, kCancel = 3;

using test_panels::choosingPanel;
using test_panels::gChosenPath;

// Accepts the save panel as it stands. The path comes from gChosenPath, so that must be set before
// the save that opens the panel.
tessarin::test::ScriptedModalRunner::Step acceptSavePanel()
{
  return {QStringLiteral("savePanel"), [](QDialog& dialog) { dialog.accept(); }};
}

// The program after launch with a shown, active frame window and the save
// panel choosing gChosenPath.
class StartedProgram {
public:
  // The window is shown and active before launching is finished. The panel factory is installed
  // last, and only for saving; the open panel stays as it is.
  StartedProgram()
  {
    frame_ = YSFrameController::create();
    frame_->showWindow();
    QApplication::setActiveWindow(frame_->window());
    delegate_.applicationDidFinishLaunching();
    DVSetFilePanelFactories(nullptr, &choosingPanel);
  }
  // The factories are global, so they are reset here for the next test. This runs before the
  // members are destroyed.
  ~StartedProgram() { DVSetFilePanelFactories(nullptr, nullptr); }

private:
  AppDelegate delegate_;
  YSFrameController* frame_ = nullptr;
};

// Turns the current page (the first) through its menu command.
void turnCurrentPage()
{
  // The acquired item must be released after use. A failed assertion here leaves only this helper,
  // so callers that depend on the turn check the document's state themselves.
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "RotatePageRight");
  ASSERT_NE(item, nullptr);
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
  settle();
}

// Opens the file a second time, apart from the document in the program, so the result is what is
// on disk. Page and document are released before returning.
int16_t firstPageRotation(const std::string& path)
{
  DDDoc doc = tessarin::test::openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 0);
  const int16_t rotation = DDPageGetRotate(page);
  DDPageRelease(page);
  DDDocClose(doc);
  return rotation;
}

} // namespace

TEST(SaveBehind, AFileChangedByAnotherProgramIsToldAndNeverCorrupted)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    StartedProgram program;
    QTemporaryDir files;
    for (const OtherWrite how : {OtherWrite::Rewrite, OtherWrite::Truncate,
                                 OtherWrite::ReplaceByRename, OtherWrite::Append}) {
      SCOPED_TRACE(tessarin::test::otherWriteName(how));
      // Each pass makes doc.pdf anew, because the pass before left it changed or replaced.
      const std::string path = tessarin::test::makePdf(files.filePath("doc.pdf").toStdString(), 3);
      YSDoc* doc = started_app::openDocument(path);
      ASSERT_NE(doc, nullptr);
      turnCurrentPage();
      // There must be something to save, or the question might never come up.
      ASSERT_TRUE(doc->isModified());
      // Changes the file while the document is open. The bytes it returns are what the file must
      // still hold after Cancel.
      const std::string theirs = tessarin::test::writeBehind(path, how);
      alerts.shown.clear();

      // Rewritten in place, replaced or appended to: the document still
      // holds what it was read from, so the question is the same.
      {
        // Asked; Cancel leaves their file as it is.
        alerts.answers = {kCancel};
        // A cancelled save reports false, leaves the other program's bytes alone and keeps the
        // document modified, so the second attempt below starts from the same state.
        EXPECT_FALSE(doc->save());
        ASSERT_EQ(alerts.shown.size(), 1u);
        const DVAlertRequest question = alerts.shown[0];
        EXPECT_TRUE(question.message.contains(QStringLiteral("changed \"doc.pdf\"")))
            << question.message.toStdString();
        EXPECT_EQ(question.buttons,
                  (QStringList{QStringLiteral("Save As…"), QStringLiteral("Replace"),
                               QStringLiteral("Cancel")}));
        EXPECT_EQ(readFileBytes(path), theirs);
        EXPECT_TRUE(doc->isModified());

        // Save As to a new file after a rewrite or an append, Replace after
        // the others.
        const bool elsewhere = how == OtherWrite::Append || how == OtherWrite::Rewrite;
        // Append and Rewrite save to mine.pdf; Truncate and ReplaceByRename write over doc.pdf
        // itself. The checks below use this path for both cases.
        const std::string saved = elsewhere ? files.filePath("mine.pdf").toStdString() : path;
        tessarin::test::ScriptedModalRunner runner;
        if (elsewhere) {
          // Save As keeps their file and writes ours elsewhere.
          gChosenPath = QString::fromStdString(saved);
          runner.steps.push_back(acceptSavePanel());
          alerts.answers = {kSaveAs};
        } else {
          alerts.answers = {kReplace};
        }
        EXPECT_TRUE(doc->save());
        // The list was not cleared after Cancel, so two means that question and this one, with no
        // further message.
        EXPECT_EQ(alerts.shown.size(), 2u) << "no message after the answer";
        EXPECT_FALSE(doc->isModified());
        // After Save As the document belongs to the new file; after Replace its path is unchanged.
        EXPECT_EQ(doc->getFilePath(), QString::fromStdString(saved));
        // qpdf ends with 0 only when it finds neither errors nor warnings.
        EXPECT_EQ(runProgram({"qpdf", "--check", saved}), 0);
        // One turn to the right from an unrotated page gives 90, so the change survived the
        // cancelled save and reached the file.
        EXPECT_EQ(firstPageRotation(saved), 90);
        if (elsewhere)
          EXPECT_EQ(readFileBytes(path), theirs);
        else
          EXPECT_EQ(readFileBytes(path).find("another program"), std::string::npos);
      }
      // Read the double negation as "the list of temporary files must be empty": neither the
      // cancelled nor the completed save may leave one behind.
      EXPECT_FALSE(!tessarin::test::tempFilesIn(files.path().toStdString()).empty());
      // Closed before the next pass writes doc.pdf again, so that the path is opened afresh.
      // Removing mine.pdf does nothing in the passes that never made it.
      doc->close(true);
      settle();
      QFile::remove(files.filePath("mine.pdf"));
    }
  });
}

TEST(SaveBehind, SaveAsOverAFileOfADocumentWithALoopingPageTreeSaysWhatHappened)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    StartedProgram program;
    QTemporaryDir files;
    YSDoc* doc = started_app::openDocument(
        tessarin::test::makeLoopedTreePdf(files.filePath("loop.pdf").toStdString()));
    ASSERT_NE(doc, nullptr);
    // Changes the document without touching its pages; the 4 is the length of "Kept". The value is
    // looked for in the saved file below.
    DDDocSetInfo(doc->getPDDoc(), "Title", "Kept", 4);
    ASSERT_TRUE(doc->isModified());
    const std::string existing =
        tessarin::test::makePdf(files.filePath("existing.pdf").toStdString(), 2);
    alerts.shown.clear();

    gChosenPath = QString::fromStdString(existing);
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back(acceptSavePanel());
    // saveAs returns 1 when the file was written and 0 when it was not, as in the missing-folder
    // test.
    EXPECT_EQ(doc->saveAs(true, nullptr, false, true), 1) << "the file was replaced";
    // No alert is expected, and each one that did appear is reported with its own text.
    for (const DVAlertRequest& alert : alerts.shown)
      ADD_FAILURE() << "a save that replaced the file said: " << alert.message.toStdString();
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(doc->getFilePath(), gChosenPath);
    // The document's title here is its new file name, while the Title entry set above is found
    // inside the file.
    EXPECT_EQ(doc->getTitle(), QStringLiteral("existing.pdf"));
    EXPECT_EQ(tessarin::test::infoTitleOf(existing), "Kept");
    EXPECT_FALSE(!tessarin::test::tempFilesIn(files.path().toStdString()).empty());
  });
}

TEST(SaveBehind, AReadOnlyFileIsNotReplacedWithoutAskingAndMaySaveElsewhere)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    StartedProgram program;
    QTemporaryDir files;
    const std::string path = tessarin::test::makePdf(files.filePath("kept.pdf").toStdString(), 2);
    // Takes away write permission for everyone, the owner included, before the document is opened.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner |
                                                                        QFileDevice::ReadGroup |
                                                                        QFileDevice::ReadOther));
    const std::string before = readFileBytes(path);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    turnCurrentPage();
    alerts.shown.clear();

    // No: nothing is written and the document keeps its changes.
    alerts.answers = {2};
    // The answer 2 declines. Like a cancelled save it returns false and leaves the file's bytes as
    // they were.
    EXPECT_FALSE(doc->save());
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(alerts.shown[0].message.contains(QStringLiteral("“kept.pdf” is read-only")))
        << alerts.shown[0].message.toStdString();
    EXPECT_EQ(readFileBytes(path), before);
    EXPECT_TRUE(doc->isModified());

    // Yes: Save As writes a copy elsewhere; the read-only file stays.
    const std::string copy = files.filePath("copy.pdf").toStdString();
    // Set before save(), because the panel opens inside that call once the question is answered
    // with 1.
    gChosenPath = QString::fromStdString(copy);
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back(acceptSavePanel());
    alerts.answers = {1};
    EXPECT_TRUE(doc->save());
    EXPECT_EQ(readFileBytes(path), before);
    // The document moves to the copy, so it is no longer tied to the read-only file.
    EXPECT_EQ(doc->getFilePath(), QString::fromStdString(copy));
    EXPECT_EQ(firstPageRotation(copy), 90);
    EXPECT_EQ(runProgram({"qpdf", "--check", copy}), 0);
    doc->close(true);
    settle();
  });
}

TEST(SaveBehind, SaveAsIntoAFolderThatIsNotThereNamesIt)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    StartedProgram program;
    QTemporaryDir files;
    YSDoc* doc = started_app::openDocument(
        tessarin::test::makePdf(files.filePath("doc.pdf").toStdString(), 1));
    ASSERT_NE(doc, nullptr);
    turnCurrentPage();
    alerts.shown.clear();

    // Only the name is formed; the folder is never created, so the chosen path cannot be written.
    const QString missing = files.filePath(QStringLiteral("gone"));
    gChosenPath = missing + QStringLiteral("/doc.pdf");
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back(acceptSavePanel());
    EXPECT_EQ(doc->saveAs(true, nullptr, false, true), 0);
    ASSERT_EQ(alerts.shown.size(), 1u);
    // The whole text is compared, so the message must name the missing folder and not the file.
    EXPECT_EQ(alerts.shown[0].message,
              QStringLiteral("The file could not be saved. The folder \"") + missing +
                  QStringLiteral("\" does not exist."));
    EXPECT_TRUE(doc->isModified());
    // A failed Save As must not move the document: it keeps its old path and its unsaved changes,
    // so the user can try again elsewhere.
    EXPECT_EQ(doc->getFilePath(), files.filePath(QStringLiteral("doc.pdf")));
  });
}
