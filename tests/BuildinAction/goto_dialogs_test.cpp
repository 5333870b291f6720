// The properties dialogs of GoTo, GoToR and GoToE actions over documents
// shown in frame windows: how a destination is shown and written back, page
// checks that keep the dialog open, several actions edited at once, the
// target file and where it opens.
#include "ActionTestBase.h"
#include "BuildinAction/GotoAction.h"
#include "BuildinAction/YSActGoToRWindowController.h"
#include "BuildinAction/YSActGoToWindowController.h"
#include "BuildinAction/YSActionTargetInfo.h"
#include "BuildinAction/YSChooseDestDlg.h"
#include "BuildinAction/YSDestFields.h"
#include "BuildinAction/YuDestination.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DestFixtures.h"
#include "DialogTestSupport.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "common/ChoosingSavePanel.h"

#include <folvane/folvane.h>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace action_test;
using dialog_test::DialogRunner;
using tessarin::test::makePdf;

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Expected texts are looked up by key like this, so the checks do not depend on the wording or the
// language.
QString tr(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Takes whole units and shifts them to 16.16 fixed point: 10 becomes 10 << 16, which is 655360.
_t_DUFixedRect fixedRect(int left, int top, int right, int bottom)
{
  return {left << 16, top << 16, right << 16, bottom << 16};
}

// Pages are zero-based here, while the dialogs show them from one. The zoom and the rectangle are
// handed over whatever the fit type is, and the tests check which of them survive.
DDAction goToAction(DDDoc pd, int32_t page, const char* fit, DUFixed zoom, _t_DUFixedRect rect = {})
{
  _t_DVDestInfo info = YuNewDestInfo();
  info.pageNum = page;
  info.fitType = atom(fit);
  info.zoom = zoom;
  info.destRect = rect;
  DDAction action = DDActionNew(pd, atom("GoTo"));
  YuSetGoToInfoToAction(&action, &info, pd);
  return action;
}

// Reads start from YuNewDestInfo, so a field the reader does not fill has a defined value rather
// than a random one.
_t_DVDestInfo destOf(DDAction action, DDDoc pd)
{
  _t_DVDestInfo info = YuNewDestInfo();
  YuGetDestInfoFromAction(action, pd, &info);
  return info;
}

DUAtom subtypeOf(DDAction action)
{
  return DabNameValue(DabDictGet(DDActionGetDabObj(action), atom("S")));
}

// The open-in default and the file panel factories are shared by the whole process. SetUp saves
// the default, and TearDown puts it back, removes the factories and clears the chosen paths even
// when a test stopped at an ASSERT, so nothing leaks into the next one.
class GoToDialogs : public ShownDocumentTest {
protected:
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    registerBuildinActions();
    openIn_ = YuGetGoToRDefaultOpenIn();
  }
  void TearDown() override
  {
    YuSetGoToRDefaultOpenIn(openIn_);
    DVSetFilePanelFactories(nullptr, nullptr);
    test_panels::gChosenPaths.clear();
    ShownDocumentTest::TearDown();
  }

private:
  int32_t openIn_ = 0;
};

} // namespace

TEST_F(GoToDialogs, ZoomChoicesReadAndWriteDestinationsByTheTable)
{
  YSDoc* doc = openShown(makePdf(folder() + "/zoom.pdf", 3));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  const _t_DUFixedRect rect = fixedRect(10, 700, 300, 400);
  // The field shown is the index the zoom popup must select, and written is the fit type after OK
  // with no other change. FitBV appears as choice 3 and comes back as FitBH, and FitR comes back
  // as XYZ, so opening and confirming can alter a destination. A writtenZoom of -1 means the zoom
  // is not checked.
  const struct {
    const char* fit;
    DUFixed zoom;
    int shown;
    const char* written;
    DUFixed writtenZoom;
  } cases[] = {
      {"FitBV", 0, 3, "FitBH", -1},
      {"FitR", 0, 6, "XYZ", 0},
      {"XYZ", 0x20000, 6, "XYZ", 0x20000},
      {"XYZ", 0, 4, "XYZ", 0},
      {"XYZ", 0x10000, 1, "XYZ", 0x10000},
      {"FitV", 0, 5, "FitV", -1},
      {"Fit", 0, 0, "Fit", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fit) + " " + std::to_string(c.zoom));
    DDAction action = goToAction(pd, 1, c.fit, c.zoom, rect);
    YSActGoToWindowController dialog;
    DialogRunner runner;
    // The step is queued before runModal because the call does not return until the dialog has
    // ended. It captures the dialog and the row by reference, which is fine as both outlive the
    // call.
    runner.steps.push_back({"YSActGoToWindowController", [&](QDialog&) {
                              KeyboardNavigationComboBox* zoom = dialog.fields()->popupZoom;
                              EXPECT_EQ(zoom->currentIndex(), c.shown);
                              // The fixed choices are 0 to 5. A seventh entry, index 6, must exist
                              // exactly when the destination fits none of them, as with FitR or a
                              // zoom of 0x20000, which is 200%.
                              EXPECT_EQ(zoom->count() == 7, c.shown == 6)
                                  << "custom only when needed";
                              EXPECT_EQ(dialog.fields()->editPage->text(), "2");
                              EXPECT_EQ(dialog.fields()->labelCount->text(), "3");
                              dialog.btnOK()->click();
                            }});
    ASSERT_EQ(dialog.runModal(doc->dvDoc(), &action, 1), 1);
    _t_DVDestInfo written = destOf(action, pd);
    EXPECT_EQ(written.fitType, atom(c.written));
    EXPECT_EQ(written.pageNum, 1);
    if (c.writtenZoom >= 0) {
      EXPECT_EQ(written.zoom, c.writtenZoom);
    }
    // An XYZ destination stores only left, top and zoom, so just these two sides of the rectangle
    // can be compared.
    if (std::string(c.written) == "XYZ") {
      EXPECT_EQ(written.destRect.left, rect.left) << "the rectangle is written back unchanged";
      EXPECT_EQ(written.destRect.top, rect.top);
    }
  }
}

TEST_F(GoToDialogs, ABadPageAlertsAndKeepsTheDialogOpenAndOKWritesEveryAction)
{
  YSDoc* doc = openShown(makePdf(folder() + "/pages.pdf", 3));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  // The three actions differ in page and fit type, so equal results afterwards can come only from
  // OK writing to all of them.
  DDAction actions[] = {goToAction(pd, 0, "Fit", 0), goToAction(pd, 2, "FitH", 0),
                        goToAction(pd, 1, "XYZ", 0)};
  YSActGoToWindowController dialog;
  DialogRunner runner;
  runner.steps.push_back({"YSActGoToWindowController", [&](QDialog& window) {
                            QLineEdit* page = dialog.fields()->editPage;
                            // The texts cover an empty field, a page past the end of the three, a
                            // page below the first and something that is no number. Each click on
                            // OK must raise one alert and leave the window up for the next try.
                            for (const char* text : {"", "4", "0", "x"}) {
                              page->setText(QString::fromLatin1(text));
                              dialog.btnOK()->click();
                              EXPECT_TRUE(window.isVisible()) << text;
                            }
                            // Page "3" is stored as index 2, and choice 2 of the zoom popup is
                            // written as FitH.
                            page->setText("3");
                            dialog.fields()->popupZoom->setCurrentIndex(2);
                            dialog.btnOK()->click();
                          }});
  ASSERT_EQ(dialog.runModal(doc->dvDoc(), actions, 3), 1);
  // There is one alert per bad text, in the order typed. The wording is checked for the first two;
  // the second puts the typed page where "%@" stands.
  ASSERT_EQ(notes.notes.size(), 4);
  EXPECT_EQ(notes.notes[0], tr("error_pagenum_empty"));
  EXPECT_EQ(notes.notes[1], tr("error_pagenum_not_exist_string").replace("%@", "4"));
  for (DDAction action : actions) {
    _t_DVDestInfo written = destOf(action, pd);
    EXPECT_EQ(written.pageNum, 2);
    EXPECT_EQ(written.fitType, atom("FitH"));
  }
}

TEST_F(GoToDialogs, NamedDestinationsAreChosenByNameAndNeedOne)
{
  YSDoc* doc = openShown(writeDestsFile(folder() + "/named.pdf", 3, {{"intro", 0}, {"end", 2}}));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  DDAction action = goToAction(pd, 0, "Fit", 0);
  YSActGoToWindowController dialog;
  DialogRunner runner;
  // The first OK comes before any name is chosen and must only alert. The click on Browse opens
  // the chooser, whose step runs inside that click, so the name is in place when OK is clicked
  // again.
  runner.steps.push_back({"YSActGoToWindowController", [&](QDialog&) {
                            YSDestFields* fields = dialog.fields();
                            // The two kinds of destination exclude each other: Browse belongs to
                            // names and the page field to pages, and the radio buttons switch
                            // between them.
                            EXPECT_FALSE(fields->btnBrowse->isEnabled());
                            fields->radioName->click();
                            EXPECT_TRUE(fields->btnBrowse->isEnabled());
                            EXPECT_FALSE(fields->editPage->isEnabled());
                            dialog.btnOK()->click();
                            fields->btnBrowse->click();
                            dialog.btnOK()->click();
                          }});
  runner.steps.push_back({"YSChooseDestDlg", [](QDialog& d) {
                            // Names come in the tree's order: "end", "intro".
                            auto& chooser = static_cast<YSChooseDestDlg&>(d);
                            // Row 1 is "intro". It is not the first row, so a chooser that ignored
                            // the selection and returned the first name would fail.
                            chooser.tableView()->selectRow(1);
                            chooser.done(1);
                          }});
  ASSERT_EQ(dialog.runModal(doc->dvDoc(), &action, 1), 1);
  // A single note shows that the second OK passed without complaint.
  EXPECT_EQ(notes.notes, QStringList{tr("action_destname_notspecified_error")});
  const DabObj dest = DabDictGet(DDActionGetDabObj(action), atom("D"));
  // The page array the action began with has been replaced by a string, the form used for names
  // here.
  ASSERT_EQ(DabObjGetType(dest), DAB_T_STRING);
  EXPECT_EQ(NSStringFromCosString(dest), "intro");
}

TEST_F(GoToDialogs, TheGoToHandlerReportsSuccessOnlyAfterOK)
{
  YSDoc* doc = openShown(makePdf(folder() + "/handler.pdf", 2));
  ASSERT_NE(doc, nullptr);
  DDAction action = goToAction(doc->getPDDoc(), 0, "Fit", 0);
  DialogRunner runner;
  // Two ways of leaving without OK: ending the dialog with result 0 and closing its window. The
  // handler must return 0 for both, so its caller can tell that nothing was accepted.
  runner.steps.push_back({"YSActGoToWindowController", [](QDialog& d) { d.done(0); }});
  runner.steps.push_back({"YSActGoToWindowController", [](QDialog& d) { d.close(); }});
  EXPECT_EQ(GotoAVActionDoPropertiesEx(nullptr, doc->dvDoc(), &action, 1), 0);
  EXPECT_EQ(GotoAVActionDoPropertiesEx(nullptr, doc->dvDoc(), &action, 1), 0);
  YSActGoToWindowController dialog;
  // With no actions to edit, runModal returns an error code; no step is queued because no dialog
  // is expected.
  EXPECT_EQ(dialog.runModal(doc->dvDoc(), &action, 0), -1001);
}

namespace {

// Builds a GoToR or GoToE action with a Fit destination on a zero-based page. A GoToE also gets a
// "T" entry with one step, relation "C" for child and "N" naming the embedded file; 5 is the
// length of "a.pdf".
DDAction remoteAction(DDDoc pd, const char* type, const QString& file, int32_t page)
{
  YSGoToRInfo info;
  info.setFilename(file);
  _t_DVDestInfo dest = YuNewDestInfo();
  dest.pageNum = page;
  dest.fitType = atom("Fit");
  info.setAvDestInfo(dest);
  DDAction action = DDActionNew(pd, atom(type));
  YuSetGoToRInfoToAction(DDActionGetDabObj(action), &info, pd);
  if (std::string(type) == "GoToE") {
    DabDoc dab = DDDocGetDabDoc(pd);
    DabObj step = DabNewDict(dab, 1, 1);
    DabDictPut(step, atom("R"), DabNewName(dab, 0, atom("C")));
    DabDictPut(step, atom("N"), DabNewString(dab, 0, "a.pdf", 5));
    DabDictPut(DDActionGetDabObj(action), atom("T"), step);
  }
  return action;
}

} // namespace

TEST_F(GoToDialogs, AGoToRWithoutAFileOffersOnlyTheFileUntilOneIsChosen)
{
  YSDoc* doc = openShown(makePdf(folder() + "/source.pdf", 1));
  const std::string target = makePdf(folder() + "/target.pdf", 4);
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  DDAction action = remoteAction(pd, "GoToR", QString(), 0);
  // The open panel is replaced by one that returns the paths set below, so no real file dialog
  // appears.
  DVSetFilePanelFactories(&test_panels::choosingOpenPanel, nullptr);
  // Two paths are returned at once, and the first names a file that was never made. The field and
  // the page count must both come from the last one.
  test_panels::gChosenPaths = {QString::fromStdString(folder() + "/missing.pdf"),
                               QString::fromStdString(target)};
  YSActGoToRWindowController dialog;
  DialogRunner runner;
  runner.steps.push_back({"YSActGoToRWindowController", [&](QDialog&) {
                            YSDestFields* fields = dialog.fields();
                            EXPECT_TRUE(dialog.editFileField()->text().isEmpty());
                            // The casts give the list a single element type, which the range loop
                            // needs, since the widgets are of different classes.
                            for (QWidget* w : {static_cast<QWidget*>(fields->radioPage),
                                               static_cast<QWidget*>(fields->radioName),
                                               static_cast<QWidget*>(fields->editPage),
                                               static_cast<QWidget*>(fields->btnBrowse)})
                              EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
                            EXPECT_TRUE(dialog.btnBrowseFile()->isEnabled());
                            // The open panel runs inside this click and is accepted by the second
                            // step, so the new file is already in the field on the next line.
                            dialog.btnBrowseFile()->click();
                            EXPECT_EQ(dialog.editFileField()->text().toStdString(), target)
                                << "the last file chosen counts";
                            EXPECT_TRUE(fields->editPage->isEnabled());
                            EXPECT_EQ(fields->labelCount->text(), "4");
                            // Page 4 exists in the target but not in the one-page source, so OK
                            // can succeed only if the page is checked against the chosen file.
                            fields->editPage->setText("4");
                            dialog.btnOK()->click();
                          }});
  // This step has no function to run; it only gives the result with which the panel ends.
  runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
  ASSERT_EQ(dialog.runModal(doc->dvDoc(), &action, 1), 1);
  YSGoToRInfo written;
  YuGetGoToRInfoFromAction(action, pd, &written);
  EXPECT_EQ(written.filename().toStdString(), target);
  EXPECT_EQ(written.destInfo().pageNum, 3);
}

TEST_F(GoToDialogs, AnotherFileTurnsGoToEActionsIntoGoToRAndRememberKeepsTheOpenIn)
{
  YSDoc* doc = openShown(makePdf(folder() + "/source.pdf", 2));
  const std::string other = makePdf(folder() + "/other.pdf", 3);
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  DDAction actions[] = {remoteAction(pd, "GoToE", QString(), 0),
                        remoteAction(pd, "GoToE", QString(), 1)};
  // The default starts at 0, so the 1 found at the end can only have been stored by this dialog.
  YuSetGoToRDefaultOpenIn(0);
  DVSetFilePanelFactories(&test_panels::choosingOpenPanel, nullptr);
  test_panels::gChosenPaths = {QString::fromStdString(other)};
  YSActGoToRWindowController dialog;
  DialogRunner runner;
  runner.steps.push_back({"YSActGoToRWindowController", [&](QDialog&) {
                            EXPECT_TRUE(dialog.isGoToE());
                            // A GoToE without a file shows a fixed text in place of a path.
                            EXPECT_EQ(dialog.editFileField()->text(), tr("action_pdf_attachment"));
                            dialog.btnBrowseFile()->click();
                            // The switch to GoToR happens as soon as another file is chosen, not
                            // at OK.
                            EXPECT_FALSE(dialog.isGoToE());
                            dialog.fields()->editPage->setText("2");
                            dialog.openInPopup()->setCurrentIndex(1);
                            // Choice 1 goes into the actions as the new-window setting, and this
                            // check box makes it the default for later dialogs as well.
                            dialog.rememberCheck()->setChecked(true);
                            dialog.btnOK()->click();
                          }});
  runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
  ASSERT_EQ(dialog.runModal(doc->dvDoc(), actions, 2), 1);
  for (DDAction action : actions) {
    const DabObj dict = DDActionGetDabObj(action);
    EXPECT_EQ(subtypeOf(action), atom("GoToR"));
    // Looking up a missing key gives the null object, so this proves that the path through
    // attachments was removed. Left behind, it would not fit a GoToR, which names a file directly.
    EXPECT_EQ(DabObjGetType(DabDictGet(dict, atom("T"))), DAB_T_NULL);
    YSGoToRInfo written;
    YuGetGoToRInfoFromAction(action, pd, &written);
    EXPECT_EQ(written.filename().toStdString(), other);
    EXPECT_EQ(written.destInfo().pageNum, 1);
    EXPECT_EQ(written.newWindow(), kYSOpenInNewWindow);
  }
  EXPECT_EQ(YuGetGoToRDefaultOpenIn(), 1);
}

namespace {

// A global, because the export procedure is a plain function pointer and its parameters leave no
// room for the test's own data.
QString gExportSource;

// Stands in for the attachment walk: "exports" a copy of one file.
QString copyingExport(DVDoc, DDAction, QStringList* exported)
{
  // The export is a separate copy, so deleting it leaves the source alone. The path is returned as
  // the file to open and also added to the list, from which the dialog knows what it has to
  // remove.
  const QString copy = gExportSource + ".export.pdf";
  QFile::copy(gExportSource, copy);
  exported->append(copy);
  return copy;
}

} // namespace

TEST_F(GoToDialogs, AGoToEOpensItsExportedTargetAndTheExportGoesWithTheDialog)
{
  YSDoc* doc = openShown(makePdf(folder() + "/source.pdf", 1));
  gExportSource = QString::fromStdString(makePdf(folder() + "/embedded.pdf", 5));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  // Page index 4 is the last of the five pages, hence "5" both as the page and as the count. The
  // one-page source could supply neither.
  DDAction action = remoteAction(pd, "GoToE", QString(), 4);
  YSSetGoToEPathProc(&copyingExport);
  // Declared outside the block so that the path outlives the dialog. The dialog is destroyed at
  // the end of the block, and only then may the file be gone.
  QString exported;
  {
    YSActGoToRWindowController dialog;
    DialogRunner runner;
    runner.steps.push_back({"YSActGoToRWindowController", [&](QDialog&) {
                              EXPECT_EQ(dialog.fields()->labelCount->text(), "5");
                              EXPECT_EQ(dialog.fields()->editPage->text(), "5");
                              ASSERT_EQ(dialog.exportedFiles().size(), 1);
                              exported = dialog.exportedFiles().front();
                              EXPECT_TRUE(QFile::exists(exported));
                              dialog.btnOK()->click();
                            }});
    ASSERT_EQ(dialog.runModal(doc->dvDoc(), &action, 1), 1);
  }
  // The procedure is set for the whole process, so it is taken out again before other tests run.
  YSSetGoToEPathProc(nullptr);
  EXPECT_FALSE(exported.isEmpty());
  EXPECT_FALSE(QFile::exists(exported)) << "the export is removed when the dialog goes";
  EXPECT_EQ(subtypeOf(action), atom("GoToE"));
  EXPECT_EQ(DabObjGetType(DabDictGet(DDActionGetDabObj(action), atom("T"))), DAB_T_DICT);
  // An OK without a new file must keep the action as it was: still a GoToE with its "T" chain, and
  // without the path of the temporary export under "F".
  EXPECT_EQ(DabObjGetType(DabDictGet(DDActionGetDabObj(action), atom("F"))), DAB_T_NULL);
}
