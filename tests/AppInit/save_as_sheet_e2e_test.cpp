// File > Save As in the started program goes through the save-as sheet:
// "This computer" opens the save dialog in the documents folder, and the
// document is written there.
#include "StartedApp.h"

#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocSave.h"
#include "Fixtures.h"
#include "ModalScript.h"
#include "UIStartView/YFileListUtils.h"
#include "UIStartView/YSaveAsViewController.h"
#include "ViewerTestSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST(SaveAsSheetE2E, ThisComputerStartsInTheDocumentsOwnFolder)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    started_app::showFrame(delegate);
    QTemporaryDir files;
    const std::string source = files.filePath("plain.pdf").toStdString();
    tessarin::test::makePdf(source, 2);
    YSDoc* doc = started_app::openDocument(source);
    ASSERT_NE(doc, nullptr);
    // Used only in the failure text below. The folder expected there is the one that holds the
    // source file.
    const QString documents = YFileListUtils::documentsFolder();
    ASSERT_FALSE(documents.isEmpty());

    QString startedIn;
    {
      // The steps are queued in the order the dialogs appear: first the sheet, then the save panel
      // that its first row leads to.
      viewer_test::ScriptedModalRunner runner;
      runner.steps.push_back(
          {QStringLiteral("YSaveAsViewController"), [](QDialog& d) {
             // The cast is unchecked and relies on the step's name belonging to this dialog class.
             auto& sheet = static_cast<YSaveAsViewController&>(d);
             EXPECT_EQ(sheet.numberOfRows(), 2);
             // Saving an image does not create missing folders, so the output folder is made
             // first.
             QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
             EXPECT_TRUE(d.grab().save(QStringLiteral(TESSARIN_TEST_OUTPUT "/save_as_sheet.png")));
             sheet.selectRow(0);
             sheet.saveButton()->click();
           }});
      runner.steps.push_back({QStringLiteral("YSSavePanel"), [&startedIn](QDialog& d) {
                                auto& panel = static_cast<QFileDialog&>(d);
                                // Read before a file is selected, so it is the folder the panel
                                // came up with.
                                startedIn = panel.directory().absolutePath();
                                // A bare name without a folder, so the copy lands wherever the
                                // panel stands.
                                panel.selectFile(QStringLiteral("kept-copy.pdf"));
                                d.accept();
                              }});
      // Both dialogs run inside this call; a result of 1 means that the document was saved.
      EXPECT_EQ(DVDocDoSaveAs(DVDocFromImpl(doc)), 1);
    }
    started_app::settle();
    EXPECT_EQ(startedIn, QDir(files.path()).absolutePath()) << "not " << documents.toStdString();
    EXPECT_TRUE(QFileInfo::exists(files.filePath("kept-copy.pdf")));
  });
}

} // namespace
