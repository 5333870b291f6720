// The document API over documents opened on the real open path: the open
// action runs through a plug-in's action handler, the view definition
// reaches a real page view, and password security set in the dialog is
// written by a save and asked for by the next open.
#include "ActionProbe/ActionProbeState.h"
#include "AnnotFixture.h"
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppLaunchRequest.h"
#include "Common/StringConv.h"
#include "ConversionProbe/ConversionProbeState.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/YSGlobalData.h"
#include "Dialog/YSPasswordPrompt.h"
#include "Dialog/YSSecurityDialogs.h"
#include "Dialog/YSSecurityDlg.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "HFT/HFTInit.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "ModalScript.h"
#include "Plugin/PluginHost.h"
#include "ProbeLoading.h"
#include "RealDocumentFixture.h"
#include "ServedSecurityDialogs.h"
#include "UIDocView/PanelHostProtocol.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocViewController.h"
#include "UIDocView/YSDocViewHost.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSTabContentFactory.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

// Opens generated files on the program's own open path and checks what arrives at the far end:
// actions at a plug-in, panel names at a host, settings at a page view, passwords in the saved
// file, conversions and clicks at their handlers. Tests with a probe plug-in follow a fixed cycle:
// drop the shared YSGlobalData, start the tables with HFTInit, load the probe, and at the end
// unload the plug-ins, shut the tables down and drop the global data again.
class RealDocumentTest : public RealDocumentFixture {
protected:
  // Starts the served tables and loads the action probe, whose handler
  // records the actions it performs.
  void loadActionProbe(ActionProbeGetStateProc* state, ActionProbeResetProc* reset)
  {
    // Registrations from an earlier test live in the shared data, so it is dropped before the
    // tables start.
    YSGlobalData::destroySharedForTesting();
    HFTInit();
    void* handle = probe_test::LoadProbePlugin(dir, QStringLiteral("ActionProbe"));
    // A failed assertion leaves only this helper, which is why its callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(handle, nullptr);
    *state = reinterpret_cast<ActionProbeGetStateProc>(::dlsym(handle, "ActionProbeGetState"));
    *reset = reinterpret_cast<ActionProbeResetProc>(::dlsym(handle, "ActionProbeReset"));
    ::dlclose(handle);
    // The dlclose above gives back only the reference behind handle. Both pointers work as long as
    // the plug-in host keeps the library loaded, so they must not be used after UnloadPlugins.
    ASSERT_TRUE(*state && *reset);
  }
};

TEST_F(RealDocumentTest, OpenActionRunsItsChainOnceEachThroughAPlugInHandler)
{
  ActionProbeGetStateProc state = nullptr;
  ActionProbeResetProc reset = nullptr;
  ASSERT_NO_FATAL_FAILURE(loadActionProbe(&state, &reset));
  ASSERT_TRUE(state()->tablesFound);
  EXPECT_FALSE(state()->registeredSecond);
  // Clears what was recorded before this point, so that the count starts with the document.
  reset();

  // A -> [B -> D, C]
  tessarin::test::makePdf(
      dir.filePath("open.pdf").toStdString(), {tessarin::test::PageSpec{}},
      "/OpenAction << /S /Named /N /A /Next [ << /S /Named /N /B /Next << /S /Named /N /D >> >> "
      "<< /S /Named /N /C >> ] >>");
  YSDoc* doc = openFile("open.pdf");
  ASSERT_NE(doc, nullptr);

  std::vector<std::string> names;
  const int performed = state()->performed;
  // At most 64 records are read, however far the counter has gone.
  for (int i = 0; i < performed && i < 64; ++i) {
    const DabObj n = DabDictGet(DDActionGetDabObj(state()->actions[i]), DUAtomFromString("N"));
    names.push_back(DUAtomGetString(DabNameValue(n)));
  }
  // The chain runs depth first: B is followed by its own next action D before its sibling C has
  // its turn.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "D", "C"}));
  EXPECT_EQ(state()->docs[0], doc->dvDoc());

  // The plug-ins go first, while the tables they were served from are still there.
  UnloadPlugins();
  HFTUnInit();
  YSGlobalData::destroySharedForTesting();
}

// Writes the panel names it is asked for into a list that belongs to the test and must outlive the
// host. Its view is an empty widget.
class RecordingPanelHost final : public PanelHostProtocol {
public:
  explicit RecordingPanelHost(QStringList* shown) : shown_(shown) {}
  void showPanelWithName(const QString& name) override { shown_->append(name); }

protected:
  QWidget* loadView() override { return new QWidget; }

private:
  QStringList* shown_;
};

TEST_F(RealDocumentTest, AFullScreenDocumentOpensWithItsNonFullScreenPanelAndOneOpenAction)
{
  ActionProbeGetStateProc state = nullptr;
  ActionProbeResetProc reset = nullptr;
  ASSERT_NO_FATAL_FAILURE(loadActionProbe(&state, &reset));
  reset();
  QStringList shown;
  // Installed before the file is opened, since the host is made on the way. The lambda refers to
  // the local list, so the hook is emptied again before the test ends.
  YSPanelHostHooks::makeHost.install([&shown] { return new RecordingPanelHost(&shown); });

  tessarin::test::makePdf(dir.filePath("full.pdf").toStdString(), {tessarin::test::PageSpec{}},
                          "/PageMode /FullScreen /ViewerPreferences << /NonFullScreenPageMode "
                          "/UseThumbs >> /OpenAction << /S /Named /N /A >>");
  YSDoc* doc = openFile("full.pdf");
  ASSERT_NE(doc, nullptr);
  // /PageMode names full screen and no panel, so the panel comes from /NonFullScreenPageMode,
  // where /UseThumbs stands for the thumbnails.
  EXPECT_TRUE(shown.contains(QStringLiteral("Thumbnail"))) << shown.join(',').toStdString();
  // The action has no /Next, so a count of one means that it ran a single time.
  EXPECT_EQ(state()->performed, 1);

  // Closed while the hook and the list still exist, as an open document's host writes to that
  // list.
  YSDocumentController::shared().closeAll();
  YSPanelHostHooks::makeHost.install({});
  UnloadPlugins();
  HFTUnInit();
  YSGlobalData::destroySharedForTesting();
}

TEST_F(RealDocumentTest, ViewDefinitionReachesThePageView)
{
  tessarin::test::makePdf(dir.filePath("six.pdf").toStdString(), 6);
  YSDoc* doc = openFile("six.pdf");
  ASSERT_NE(doc, nullptr);
  DVDoc handle = doc->dvDoc();
  ASSERT_NE(DVDocGetPageView(handle), nullptr);
  EXPECT_EQ(DVDocGetNumPageViews(handle), 1);
  EXPECT_EQ(DVDocGetNthPageView(handle, 0), DVDocGetPageView(handle));
  // With one view, index 0 is the last one, and an index past it gives null.
  EXPECT_EQ(DVDocGetNthPageView(handle, 1), nullptr);

  _t_DVDocViewDef def{};
  // Filled from the live view first, so that fields the test does not touch go back with their
  // present values.
  DVDocGetViewDef(handle, &def);
  ASSERT_EQ(def.usePageViewInfo, 1);
  def.pageViewPageNum = 2;
  def.pageViewZoomType = 2; // fit width
  def.pageViewLayoutMode = 2;
  // Switches this section off for the call below only. The definition read back has it on again,
  // because it describes the view and not the last definition set.
  def.useOverViewInfo = 0;
  def.bringToFront = 0;
  DVDocSetViewDef(handle, &def);

  _t_DVDocViewDef back{};
  DVDocGetViewDef(handle, &back);
  // Fixes the size of a structure that is shared with plug-ins; a field added or resized would
  // show here.
  EXPECT_EQ(back.size, 104u);
  EXPECT_EQ(back.usePageViewInfo, 1);
  EXPECT_EQ(back.pageViewPageNum, 2);
  EXPECT_EQ(back.pageViewZoomType, 2);
  EXPECT_EQ(back.pageViewLayoutMode, 2);
  EXPECT_EQ(back.useOverViewInfo, 1);
  EXPECT_EQ(back.overViewMode, 0);
  EXPECT_EQ(back.useWindowInfo, 1);
  EXPECT_GT(back.windowFrame.right, back.windowFrame.left);
}

} // namespace

namespace {

// setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
// the signal is sent by hand for the dialog to react.
void choose(KeyboardNavigationComboBox* combo, int index)
{
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// Sends real key events and does not set the text, so the field goes through the same signals as
// with a user typing.
void typeInto(QLineEdit* field, const char* text)
{
  field->setFocus();
  QTest::keyClicks(field, QLatin1String(text));
}

// Types the password into the prompt named and presses OK.
viewer_test::ScriptedModalRunner::Step answer(const char* dialog, const char* password)
{
  // findChild takes the first line edit it meets, which suits prompts with one field. The step
  // keeps only the pointer to the password, so the text must outlive the runner; the callers pass
  // literals.
  return {QLatin1String(dialog), [password](QDialog& d) {
            typeInto(d.findChild<QLineEdit*>(), password);
            QTest::keyClick(&d, Qt::Key_Return);
          }};
}

TEST_F(RealDocumentTest, PasswordSecuritySetInTheDialogIsSavedAndAskedForOnOpening)
{
  ServedSecurityDialogs served;
  const std::string path = dir.filePath("secured.pdf").toStdString();
  tessarin::test::makePdf(path, 2);
  YSDoc* doc = openFile("secured.pdf");
  ASSERT_NE(doc, nullptr);
  const DDDoc pdDoc = DVDocGetDDDoc(doc->dvDoc());
  {
    viewer_test::ScriptedModalRunner runner;
    // The steps stand in the order in which the dialogs come up: the settings first, then one
    // confirmation for each password.
    runner.steps.push_back(
        {QStringLiteral("YSSecurityDlg"), [](QDialog& d) {
           // Controls are found by object name, so these strings must match the names set in the
           // dialog.
           auto combo = [&](const char* name) {
             return d.findChild<KeyboardNavigationComboBox*>(QLatin1String(name));
           };
           auto check = [&](const char* name) {
             return d.findChild<QCheckBox*>(QLatin1String(name));
           };
           auto field = [&](const char* name) {
             return d.findChild<KeyboardNavigationSecureTextField*>(QLatin1String(name));
           };
           // This choice is the one that shows up as R = 4 with AESv2 in the saved file.
           choose(combo("comboCompatibility"), 3);
           check("checkOpenPassword")->click();
           typeInto(field("editOpenPassword"), "user-pw");
           check("checkPermissionPassword")->click();
           typeInto(field("editPermissionPassword"), "owner-pw");
           choose(combo("comboPrintAllowed"), 1);
           choose(combo("comboChangeAllowed"), 2);
           // A click toggles the box, so it is clicked only when it is not yet in the state
           // wanted: copying off, and text access on further down.
           if (check("checkEnableCopy")->isChecked())
             check("checkEnableCopy")->click();
           if (!check("checkEnableTextAccess")->isChecked())
             check("checkEnableTextAccess")->click();
           QTest::keyClick(&d, Qt::Key_Return);
         }});
    runner.steps.push_back(answer("YSPrivacyPasswordDlg", "user-pw"));
    runner.steps.push_back(answer("YSPermissionPasswordDlg", "owner-pw"));
    // All three dialogs run inside this call. The passwords reach the file only with the save that
    // follows.
    EXPECT_EQ(DDDocSaveAsProc(pdDoc, DUAtomFromString("Standard")), 1);
  }
  ASSERT_TRUE(doc->save());
  // Closed so that the later open has to read the file and ask for a password, instead of meeting
  // a document that is already open.
  YSDocumentController::shared().closeAll();

  // A separate program reads the file, so the check does not lean on the code that wrote it. If
  // qpdf cannot be started, waitForFinished returns false and the test fails.
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"),
             {QStringLiteral("--show-encryption"), QStringLiteral("--password=user-pw"),
              QString::fromStdString(path)});
  ASSERT_TRUE(qpdf.waitForFinished(30000));
  const QString shown = QString::fromUtf8(qpdf.readAllStandardOutput());
  EXPECT_TRUE(shown.contains(QStringLiteral("R = 4"))) << shown.toStdString();
  // P is a bit mask in which a cleared bit forbids. -3132 has 1+2+8+16+32+1024+2048 = 3131
  // cleared: two reserved bits, then changing, copying, annotating, page assembly and high-quality
  // printing. Still set are 4 for printing, 256 for filling in forms and 512 for text access, in
  // line with the choices made in the dialog.
  EXPECT_TRUE(shown.contains(QStringLiteral("P = -3132"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("AESv2"))) << shown.toStdString();

  {
    viewer_test::ScriptedModalRunner runner;
    runner.steps.push_back(answer("YSPasswordDlg", "owner-pw"));
    YSDoc* again = openFile("secured.pdf");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(runner.ran, 1) << "no password prompt";
    // The owner password lifts the limits checked above; the user password would leave them in
    // force.
    EXPECT_EQ(DDDocGetPermissions(DVDocGetDDDoc(again->dvDoc())), DD_PERM_ALL);
  }
}

// The file the conversion probe's to-PDF handler answers.
QString gConvertedPath;

// Takes the place of a real conversion: whatever is asked for, the answer is the prepared PDF. The
// path is released once the document is open, and the document goes to the caller.
DDDoc openConverted()
{
  DUPathName path = ASPathNameFromString(gConvertedPath);
  DDDoc doc = DDDocOpen(path, DUGetDefaultFileSys(), nullptr, 0);
  DUFileSysReleasePath(nullptr, path);
  return doc;
}

// Answers a new DUCab on each call and counts nothing itself; the counting is done in runSettings.
DUCab countingSettings(const char*, void*)
{
  return DUCabNew();
}

// What the export handler was given: its flags and the pages of the
// document it converted.
struct ExportSeen {
  uint32_t flags = 0;
  int32_t pages = 0;
  DDDoc doc = nullptr;
};
ExportSeen gExport;

uint16_t recordExport(DUCab, uint32_t flags, DDDoc doc, DUPathName, DUFileSys, void*, void*)
{
  // The pages are counted during the call, as the document may be gone when the test looks. The
  // handle is kept only to be compared.
  gExport = {flags, DDDocGetNumPages(doc), doc};
  return 1;
}

void runSettings(DUCab settings, void* data)
{
  // data is the handler's clientData. A run without settings is not counted, so the count also
  // proves that settings were passed.
  if (settings)
    ++*static_cast<int*>(data);
}

// Through a plug-in's handlers: a text file opens converted in a tab, and
// Save As offers the plug-in's export with its settings dialog.
TEST_F(RealDocumentTest, APlugInsHandlersConvertATextFileAndOfferTheirSettings)
{
  YSGlobalData::destroySharedForTesting();
  HFTInit();
  void* handle = probe_test::LoadProbePlugin(dir, QStringLiteral("ConversionProbe"));
  ASSERT_NE(handle, nullptr);
  auto state =
      reinterpret_cast<ConversionProbeGetStateProc>(::dlsym(handle, "ConversionProbeGetState"));
  auto setOpener =
      reinterpret_cast<ConversionProbeSetOpenerProc>(::dlsym(handle, "ConversionProbeSetOpener"));
  ::dlclose(handle);
  ASSERT_TRUE(state && setOpener);
  ASSERT_TRUE(state()->tablesFound);

  tessarin::test::makePdf(dir.filePath("converted.pdf").toStdString(), 3);
  gConvertedPath = dir.filePath("converted.pdf");
  // Has to be set before the text file is opened, since that open is what calls it.
  setOpener(&openConverted);
  QFile text(dir.filePath("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("plain text");
  // Closing puts the text on disk before the program opens the file.
  text.close();

  YSDoc* doc = openFile("notes.txt");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(state()->conversions, 1);
  // Three pages can only come from converted.pdf, so the tab holds the converted document.
  EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), 3);

  const std::vector<YSConversionFilter> filters = YSDocHooks::conversionFilters();
  // The global data was dropped at the start, so the probe's export is the only entry.
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].uniqueID, QStringLiteral("com.test.probe.export"));
  ASSERT_TRUE(filters[0].hasSettings());
  filters[0].showSettings();
  EXPECT_EQ(state()->settingsRuns, 1);

  // A converted document is unsaved work; closing it here asks nothing.
  DDDocClearFlags(doc->pdDoc(), DD_DOC_MODIFIED);
  YSDocumentController::shared().closeAll();
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
  // Withdrawn while the plug-in is still loaded, because setOpener is a function inside it.
  setOpener(nullptr);
  UnloadPlugins();
  HFTUnInit();
  YSGlobalData::destroySharedForTesting();
}

TEST_F(RealDocumentTest, SaveAsListsFromPdfHandlersWithTheirSettingsDialogs)
{
  YSGlobalData::destroySharedForTesting();
  int settingsRuns = 0;
  const _t_DVConversionFileFilter rtf[] = {{"rtf"}};
  _t_DVConversionFromPDFHandler withDialog{};
  withDialog.common.size = sizeof withDialog;
  withDialog.common.title = ASTextFromString(QStringLiteral("Rich Text"));
  std::strcpy(withDialog.common.uniqueID, "com.test.rtf");
  withDialog.common.fileFilters = rtf;
  withDialog.common.numFileFilters = 1;
  withDialog.common.priority = 5;
  withDialog.common.GetDefaultSettings = countingSettings;
  withDialog.common.ShowSettingsDialog = runSettings;
  // Convert is an untyped pointer, so the compiler cannot check the signature: recordExport must
  // keep exactly the parameters that an export is called with.
  withDialog.common.Convert = reinterpret_cast<void*>(&recordExport);
  withDialog.common.clientData = &settingsRuns;
  _t_DVConversionFromPDFHandler plain{};
  plain.common.size = sizeof plain;
  std::strcpy(plain.common.uniqueID, "com.test.plain");
  // Registered first but left at priority 0, so it has to be listed after the handler with
  // priority 5.
  DVAppRegisterFromPDFHandler(&plain);
  DVAppRegisterFromPDFHandler(&withDialog);

  const std::vector<YSConversionFilter> filters = YSDocHooks::conversionFilters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].uniqueID, QStringLiteral("com.test.rtf"));
  EXPECT_EQ(filters[0].description, QStringLiteral("Rich Text"));
  EXPECT_EQ(filters[0].extensions, QStringList{QStringLiteral("rtf")});
  ASSERT_TRUE(filters[0].hasSettings());
  // No ShowSettingsDialog was given for this one, so it must not offer settings.
  EXPECT_FALSE(filters[1].hasSettings());
  filters[0].showSettings();
  EXPECT_EQ(settingsRuns, 1);

  // Exporting converts a copy of the document, unsaved changes and all.
  tessarin::test::makePdf(dir.filePath("two.pdf").toStdString(), 2);
  YSDoc* doc = openFile("two.pdf");
  ASSERT_NE(doc, nullptr);
  // Pages count from 0, so this removes the second of two. The file on disk still has both, and
  // the single page seen by the export proves that it worked from the document in memory.
  DDDocDeletePages(doc->pdDoc(), 1, 1, nullptr, nullptr);
  gExport = {};
  EXPECT_EQ(doc->saveAs(true, "com.test.rtf", true, false), 1);
  EXPECT_EQ(gExport.flags, 5u);
  EXPECT_EQ(gExport.pages, 1);
  // Another handle than the open document's: the handler works on a copy and cannot change what
  // the user has open.
  EXPECT_NE(gExport.doc, doc->pdDoc());
  // The deleted page left the document changed, and closing it would otherwise ask about saving.
  DDDocClearFlags(doc->pdDoc(), DD_DOC_MODIFIED);
  YSDocumentController::shared().closeAll();
  YSGlobalData::destroySharedForTesting();
  // Destroyed last, after the registration that refers to it has gone with the global data.
  DUTextDestroy(withDialog.common.title);
}

// Clicks that reach the square annotations' handler.
int gSquareClicks = 0;

DUAtom squareType(DVAnnotHandler)
{
  return DUAtomFromString("Square");
}

// A parameter structure of another size is not counted, so a mismatch in its layout fails the test
// like a lost click.
DUBool countClick(DVAnnotHandler, DDAnnot, DVPageView, const _t_DVAnnotClickParams* params)
{
  if (params->size == sizeof *params)
    ++gSquareClicks;
  return 1;
}

TEST_F(RealDocumentTest, AClickOnAnAnnotationOfAPageViewReachesItsHandler)
{
  YSGlobalData::destroySharedForTesting();
  gSquareClicks = 0;
  DDDoc written =
      viewer_test::openAnnotDoc(dir.filePath("square.pdf").toStdString(),
                                {{{viewer_test::rectAnnot("Square", 100, 600, 300, 700)}, ""}});
  ASSERT_NE(written, nullptr);
  // Closed again so that the test reaches the file through the normal open path and not through
  // this handle.
  DDDocClose(written);
  _t_DVAnnotHandler handler{};
  handler.size = sizeof handler;
  handler.GetType = squareType;
  handler.DoClickEx = countClick;
  // The handler is a local, registered by address, so the global data that knows it is dropped
  // before the test returns.
  DVAppRegisterAnnotHandler(&handler);

  YSDoc* doc = openFile("square.pdf");
  ASSERT_NE(doc, nullptr);
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  auto* widget = dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(view));
  ASSERT_NE(widget, nullptr);
  widget->resize(800, 1000);
  // Lets the new size take effect before any coordinates are asked for.
  QCoreApplication::processEvents();

  // The middle of the square, through device and view space to the widget.
  DDPage page = DDDocAcquirePage(doc->pdDoc(), 0);
  const DDAnnot square = DDPageGetAnnot(page, 0);
  DDPageRelease(page);
  DVRect rect{};
  DVPageViewGetAnnotRect(view, square, &rect);
  float vx = 0;
  float vy = 0;
  // The mean of opposite edges gives the centre whichever way the axes run, and keeps the click
  // well away from the border.
  DVPageViewDevicePointToView(view, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, &vx,
                              &vy);
  // viewPointToScreen answers a point on the screen, while mouseClick wants one relative to the
  // viewport, hence the way back through mapFromGlobal.
  const QPoint inside = widget->viewport()->mapFromGlobal(
      DVPageViewToImpl(view)->viewPointToScreen(QPointF(vx, vy)).toPoint());
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
  // Press and release together must reach the handler as one click.
  EXPECT_EQ(gSquareClicks, 1);

  YSDocumentController::shared().closeAll();
  YSGlobalData::destroySharedForTesting();
}

} // namespace
