// The document-properties dialog in the started program: the opening view
// and a custom entry set in the dialog reach the saved file, the Fonts page
// gathers the document's fonts, and security chosen on the Security page
// is saved when the user says so.
#include "AppDelegate.h"
#include "DocInfo/YDocCustomViewController.h"
#include "DocInfo/YDocFontsViewController.h"
#include "DocInfo/YDocInitialViewController.h"
#include "DocInfo/YDocPropViewController.h"
#include "DocInfo/YDocSecuViewController.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameProcs.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Four pages, the first drawn with Helvetica; answers the page objects.
std::vector<int> writeDocument(const std::string& path)
{
  // The page tree's number is reserved first because each page names it as its parent, while its
  // own list of kids is complete only after the loop. The four pages share one font object, which
  // matters for the count on the Fonts page.
  tessarin::test::PdfWriter w;
  const int pages = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::vector<int> objects;
  std::string kids;
  for (int i = 0; i < 4; ++i) {
    objects.push_back(w.add("<< /Type /Page /Parent " + std::to_string(pages) +
                            " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                            std::to_string(font) + " 0 R >> >> >>"));
    kids += std::to_string(objects.back()) + " 0 R ";
  }
  w.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 4 >>");
  const int root = w.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  tessarin::test::writeFileBytes(path, w.finish(root, ""));
  return objects;
}

// Reads from the document catalog, where PDF keeps the opening settings such as PageLayout and
// OpenAction.
DabObj catalogEntry(DDDoc doc, const char* key)
{
  return DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString(key));
}

} // namespace

TEST(DocPropertiesE2E, InitialViewAndCustomEntryAreSavedAndFontsAreGathered)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("report.pdf").toStdString();
    const std::vector<int> pageObjects = writeDocument(path);
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    {
      tessarin::test::ScriptedModalRunner runner;
      // Steps are queued before the dialog is opened, since showDocumentProperties blocks until it
      // closes. The step is matched to the dialog by name.
      runner.steps.push_back(
          {QStringLiteral("YDocPropViewController"), [](QDialog& window) {
             auto* dialog = window.findChild<YDocPropViewController*>();
             ASSERT_NE(dialog, nullptr);
             dialog->tabView()->setCurrentIndex(2);
             auto* initial = dynamic_cast<YDocInitialViewController*>(dialog->initialController());
             ASSERT_NE(initial, nullptr);
             // The pages' views are loaded by hand before their fields are touched; the Custom and
             // Fonts pages below get the same treatment.
             initial->loadView();
             initial->pageLayoutPupupBtn()->setCurrentIndex(1);
             // The field takes the page as the user counts it: "3" must come back as the third
             // page object, pageObjects[2].
             initial->gotoPageField()->setText(QStringLiteral("3"));

             dialog->tabView()->setCurrentIndex(3);
             auto* custom = dynamic_cast<YDocCustomViewController*>(dialog->customController());
             ASSERT_NE(custom, nullptr);
             custom->loadView();
             custom->nameField()->setText(QStringLiteral("Client"));
             custom->textField()->setText(QStringLiteral("Acme"));
             // Setting text from code isn't typing, so the edit handler is called directly before
             // Add is clicked.
             custom->onEditCustom();
             custom->addBtn()->click();

             dialog->tabView()->setCurrentIndex(4);
             auto* fonts = dynamic_cast<YDocFontsViewController*>(dialog->fontsController());
             ASSERT_NE(fonts, nullptr);
             fonts->viewDidLoad();
             QElapsedTimer timer;
             timer.start();
             // Fonts are gathered while the event loop runs, and the label is hidden at the end.
             // The 20-second limit keeps a stalled gathering from hanging the test; the row count
             // below then fails instead.
             while (!fonts->gatheringLabel()->isHidden() && timer.elapsed() < 20000)
               QApplication::processEvents(QEventLoop::AllEvents, 50);
             // Four pages refer to the font, but it is the same one, so a single row is expected.
             ASSERT_EQ(fonts->fontOutlineView()->topLevelItemCount(), 1);
             EXPECT_EQ(fonts->fontOutlineView()->topLevelItem(0)->text(0),
                       QStringLiteral("Helvetica"));
             // A picture is kept only when the variable names a folder; without it nothing is
             // written.
             const QByteArray keep = qgetenv("DOCINFO_TEST_SHOTS");
             if (!keep.isEmpty())
               window.grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("/e2e_fonts.png"));
             // OK is pressed once, after the pages were visited, so this one click has to carry
             // both the opening view and the custom entry into the document.
             dialog->okBtn()->click();
           }});
      YSFrameHooks::showDocumentProperties(0);
      // The checks inside the step would be skipped silently if the dialog never came up, so the
      // number of steps run is checked as well.
      EXPECT_EQ(runner.ran, 1);
    }
    // Until this save the settings are in the open document alone. The file is then opened afresh,
    // so the checks below see what was written and not what is in memory.
    ASSERT_TRUE(doc->save());
    started_app::settle();

    DDDoc saved = tessarin::test::openDoc(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(DUAtomGetString(DabNameValue(catalogEntry(saved, "PageLayout"))), "SinglePage");
    // A destination, or a go-to action holding one.
    DabObj destination = catalogEntry(saved, "OpenAction");
    // OpenAction may be the destination array itself or an action dictionary with the array under
    // D. Both forms are reduced to the array.
    if (DabObjGetType(destination) == DAB_T_DICT)
      destination = DabDictGet(destination, DUAtomFromString("D"));
    ASSERT_EQ(DabObjGetType(destination), DAB_T_ARRAY);
    // The first element of the destination is the page. Comparing object numbers relies on the
    // save keeping those the writer gave out.
    EXPECT_EQ(DabObjGetID(DabArrayGet(destination, 0)), pageObjects[2]);
    EXPECT_EQ(YuPDDocGetInfo(saved, "Client"), QStringLiteral("Acme"));
    DDDocClose(saved);
  });
}

TEST(DocPropertiesE2E, PasswordSecurityChosenOnTheSecurityPageIsSavedAtOnce)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    // OK to the settings dialog's note, then "Save Now".
    alerts.answers = {1, 1};
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("memo.pdf").toStdString();
    writeDocument(path);
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    {
      // The runner is captured by reference below because the first step queues two more while it
      // runs.
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back(
          {QStringLiteral("YDocPropViewController"), [&runner](QDialog& window) {
             auto* dialog = window.findChild<YDocPropViewController*>();
             ASSERT_NE(dialog, nullptr);
             auto* page = dynamic_cast<YDocSecuViewController*>(dialog->secuController());
             ASSERT_NE(page, nullptr);
             page->loadView();
             // Both steps must be queued before the method is changed, since that call opens the
             // two dialogs one after the other and returns when they are done.
             runner.steps.push_back(
                 {QStringLiteral("YSSecurityDlg"), [](QDialog& d) {
                    // The box is ticked before the password is typed into the field that belongs
                    // to it.
                    d.findChild<QCheckBox*>(QStringLiteral("checkPermissionPassword"))->click();
                    auto* field = d.findChild<KeyboardNavigationSecureTextField*>(
                        QStringLiteral("editPermissionPassword"));
                    field->setFocus();
                    QTest::keyClicks(field, QStringLiteral("owner-pw"));
                    QTest::keyClick(&d, Qt::Key_Return);
                  }});
             // This dialog asks for the permission password again, so the text has to equal the
             // one typed in the settings dialog.
             runner.steps.push_back({QStringLiteral("YSPermissionPasswordDlg"), [](QDialog& d) {
                                       auto* field = d.findChild<QLineEdit*>();
                                       field->setFocus();
                                       QTest::keyClicks(field, QStringLiteral("owner-pw"));
                                       QTest::keyClick(&d, Qt::Key_Return);
                                     }});
             // Index 1 is password security. Choosing an entry from code is not a user's choice,
             // so the change action is called directly.
             page->secMethodPopupBtn()->setCurrentIndex(1);
             page->securityMethodchangedAction();
             EXPECT_EQ(page->secMethodPopupBtn()->currentIndex(), 1);
             // The properties dialog is cancelled and this test doesn't call save(), so encryption
             // found in the file can only come from the "Save Now" answer.
             dialog->cancelBtn()->click();
           }});
      YSFrameHooks::showDocumentProperties(1);
      // Three steps: the properties dialog, the security settings and the repeated password.
      EXPECT_EQ(runner.ran, 3);
    }
    // The settings dialog's note on a permission password alone, then the
    // offer to save.
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[1].buttons.size(), 2);
    // A separate program reads the file, so the result doesn't depend on the library that wrote
    // it. qpdf has to be on the PATH; if it can't start, the wait below fails.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--show-encryption"), QString::fromStdString(path)});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    const QString shown = QString::fromUtf8(qpdf.readAllStandardOutput());
    // qpdf prints a line with "R = " for an encrypted file and "not encrypted" for a plain one.
    // Checking both keeps empty output from passing.
    EXPECT_TRUE(shown.contains(QStringLiteral("R = "))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("not encrypted"))) << shown.toStdString();
  });
}
