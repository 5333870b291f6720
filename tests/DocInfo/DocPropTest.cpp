// The document-properties dialog and its Description page over the real
// document model in a frame window, answered through the scripted modal
// runner.
#include "Common/AlertSink.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/FrameBridge.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "Dialog/YSPasswordPrompt.h"
#include "DocInfo/DocInfoServed.h"
#include "DocInfo/YDocAdditionalAdvancedViewController.h"
#include "DocInfo/YDocAdditionalDataDialog.h"
#include "DocInfo/YDocAdditionalDataViewController.h"
#include "DocInfo/YDocAdditionalDescViewController.h"
#include "DocInfo/YDocAdvancedViewController.h"
#include "DocInfo/YDocCustomViewController.h"
#include "DocInfo/YDocDescViewController.h"
#include "DocInfo/YDocFontsViewController.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoDesc.h"
#include "DocInfo/YDocInfoInitialView.h"
#include "DocInfo/YDocInfoSecurity.h"
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfo/YDocInitialViewController.h"
#include "DocInfo/YDocPropDocument.h"
#include "DocInfo/YDocPropPageMakers.h"
#include "DocInfo/YDocPropPages.h"
#include "DocInfo/YDocPropShow.h"
#include "DocInfo/YDocPropViewController.h"
#include "DocInfo/YDocSecuViewController.h"
#include "DocInfo/YSPathTextField.h"
#include "DocInfo/YuDocInfo.h"
#include "DocInfoTestEnv.h"
#include "Document/YSCloudDrive.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "HFT/HFTEntryDef.h"
#include "HFT/HFTInit.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocViewController.h"
#include "UIDocView/YSDocViewHost.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameProcs.h"
#include "UIFrame/YSTabContentFactory.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"
#include "common/TestEnv.h"
#include "xmp/YAdditionalDataMgr.h"
#include "xmp/YPrefsData.h"

#include <folvane/folvane.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace tessarin::test;

namespace {

// Records the URLs the desktop would open.
class UrlRecorder : public QObject {
  Q_OBJECT

public:
  QList<QUrl> urls;

public slots:
  // setUrlHandler() finds this slot by the name "open" through the meta-object, which is why the
  // class needs Q_OBJECT and this source includes its own moc output.
  void open(const QUrl& url) { urls.append(url); }
};

class FakeCloudDrive final : public YSCloudDrive {
public:
  bool hasAuthorizedClient(const CloudItemURL&) override { return true; }
  void upload(YSDoc*, const QString&, const QString&, void*, bool) override {}
  QString cacheFolder() const override { return QDir::tempPath(); }
  // One cloud name has a drive name; any other gets an empty string. The cloud test expects "Team
  // Drive" as the shown location.
  QString driveName(const CloudItemURL& url) const override
  {
    return url.cloudDrive() == QLatin1String("dropbox") ? QStringLiteral("Team Drive") : QString();
  }
};

// Stands in for the additional-metadata dialog: confirms with a title of
// its own.
class FakeMetadataDialog final : public YDocAdditionalDataDialog {
public:
  explicit FakeMetadataDialog(std::shared_ptr<YDocInfoDesc>* seen) : seen_(seen) {}
  // The dialog owns its view, so the view must still be alive here: whoever embeds it may not
  // delete it first.
  ~FakeMetadataDialog() override { delete view_; }
  QWidget* view() override { return view_; }
  // Keeps a clone, so that later changes to the caller's description do not alter what the test
  // inspects.
  void setDesc(const std::shared_ptr<YDocInfoDesc>& desc) override { *seen_ = desc->clone(); }
  void setAVDoc(DVDoc) override {}
  void setCustomArray(const std::vector<YDocInfoCustomKeyPtr>&) override {}
  // Returning true is the confirmation; the changed title is then what the Description page shows
  // and writes.
  bool getDocInfoDes(YDocInfoDesc& desc) override
  {
    desc.title = QStringLiteral("From Metadata");
    return true;
  }

private:
  QWidget* view_ = new QWidget;
  std::shared_ptr<YDocInfoDesc>* seen_;
};

class DocProperties : public testing::Test {
protected:
  // The controller, presenter, view host and view-controller factory go in before the frame is
  // created, because opening a document in that frame uses them. The old properties hook is taken
  // out and kept, so that TearDown can put it back.
  void SetUp() override
  {
    YSDocumentController::install();
    YSDocPresenter::install();
    previousHost_ = DVInstallDocViewHost(&YSDocViewHost::shared());
    YSTabContentHooks::docViewControllerFactory.install(
        [](YSFrameDocument* doc) -> DocViewControllerProtocol* {
          return new YSDocViewController(doc);
        });
    // As start-up installs it.
    savedShow_ = YSFrameHooks::showDocumentProperties.take();
    YSFrameHooks::showDocumentProperties.install([](int page) { ShowDocumentProperties(page); });
    frame_ = YSFrameController::create();
    frame_->showWindow();
  }
  // Undoes SetUp from the inside out: documents are closed and frame windows deleted while the
  // hooks and hosts they may call are still installed, and only then are those replaced or
  // removed.
  void TearDown() override
  {
    for (YSDoc* doc : YSDocumentController::shared().documents())
      closeDoc(doc);
    for (YSFrameController* frame : YSFrameMgr::shared().windows())
      delete frame->window();
    // Objects released with deleteLater() are destroyed here, before the controllers they belong
    // to are uninstalled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    YSFrameHooks::showDocumentProperties.install(std::move(savedShow_));
    YSTabContentHooks::docViewControllerFactory.install({});
    DVInstallDocViewHost(previousHost_);
    YSDocPresenter::uninstall();
    YSDocumentController::uninstall();
  }

  // Start-up's did-close handler drops the cached XMP model; without it a
  // later document at the same address would find this one's.
  static void closeDoc(YSDoc* doc)
  {
    // Needs the document's handle, so it has to come before the close.
    YuResetAdditionalDataInPDDoc(doc->getPDDoc());
    doc->close(true);
  }
  // Opens through the viewer, so the document appears in the frame made by SetUp. A failed open
  // shows up as null, which callers assert against before using the result.
  YSDoc* openFile(const std::string& path)
  {
    DUPathName name = ASPathNameFromString(QString::fromStdString(path));
    DVDoc doc = DVDocOpenFromFile(name, DUGetDefaultFileSys(), nullptr);
    DUFileSysReleasePath(nullptr, name);
    // Lets work queued by the opening finish before the test looks at the document.
    QCoreApplication::processEvents();
    return YSDoc::fromDVDoc(doc);
  }
  static YDocPropViewController& dialogOf(QDialog& window)
  {
    auto* dialog = window.findChild<YDocPropViewController*>();
    EXPECT_TRUE(dialog);
    return *dialog;
  }
  // Opens the properties from the frame's hook on a tab and acts in it.
  void runDialog(int tab, std::function<void(QDialog&, YDocPropViewController&)> action)
  {
    // Queued before the hook is called, because the hook does not return until the modal dialog
    // has ended. The action therefore has to close the dialog itself, by a button or by closing
    // the window.
    runner.steps.push_back({QStringLiteral("YDocPropViewController"),
                            [action](QDialog& window) { action(window, dialogOf(window)); }});
    YSFrameHooks::showDocumentProperties(tab);
  }
  // Reads the title through a separate open of the file, so it sees what was saved and not what
  // the viewer holds in memory. A negative length counts as an empty title.
  static std::string infoTitle(const std::string& path)
  {
    DDDoc doc = openPdf(path);
    char buffer[256] = {};
    const int32_t length = DDDocGetInfo(doc, "Title", buffer, sizeof(buffer) - 1);
    DDDocClose(doc);
    return std::string(buffer, static_cast<size_t>(std::max(length, 0)));
  }

  ScriptedModalRunner runner;
  YSFrameController* frame_ = nullptr;
  YSHook<void(int)>::Function savedShow_;
  DVDocViewHost* previousHost_ = nullptr;
};

// Sets a numbered preference for the scope.
class ScopedPreference {
public:
  // The old value is read in the initialiser list, before the body overwrites it.
  ScopedPreference(int32_t number, intptr_t value)
      : number_(number), old_(DVAppGetPreference(number))
  {
    DVAppSetPreference(number, value);
  }
  ~ScopedPreference() { DVAppSetPreference(number_, old_); }

private:
  int32_t number_;
  intptr_t old_;
};

// Refuses the single pair object 1, operation 4 and allows any other, so the tests show the effect
// of this one permission while the document otherwise behaves normally.
DUBool refuseModify(DVDoc, int32_t object, int32_t operation)
{
  return object == 1 && operation == 4 ? 0 : 1;
}

} // namespace

// The width stays 646 while the height follows the tab: 547 for tab 1, 241 for tab 5, 699 for tab
// 0 and 544 for tab 4.
TEST_F(DocProperties, WindowIsSizedForEachTabWithItsTopLeftCornerKept)
{
  runDialog(1, [](QDialog& window, YDocPropViewController& dialog) {
    EXPECT_EQ(dialog.tabView()->currentIndex(), 1);
    EXPECT_EQ(window.size(), QSize(646, 547));
    EXPECT_EQ(window.windowTitle().toStdString(), "Document Properties");
    const QPoint corner = window.geometry().topLeft();
    // Goes to a much lower window and then to a higher one, so the corner is checked for both
    // shrinking and growing.
    dialog.tabView()->setCurrentIndex(5);
    EXPECT_EQ(window.size(), QSize(646, 241));
    EXPECT_EQ(window.geometry().topLeft(), corner);
    dialog.tabView()->setCurrentIndex(0);
    EXPECT_EQ(window.size(), QSize(646, 699));
    EXPECT_EQ(window.geometry().topLeft(), corner);
    dialog.cancelBtn()->click();
  });
  EXPECT_EQ(runner.ran, 1);

  runDialog(0, [](QDialog& window, YDocPropViewController& dialog) {
    EXPECT_EQ(window.size(), QSize(646, 699));
    // setCurPage() ignores 5, although the tab view above accepted that index, and it ignores -1;
    // 4 is taken. An ignored index leaves the current tab where it was.
    dialog.setCurPage(5);
    EXPECT_EQ(dialog.tabView()->currentIndex(), 0);
    dialog.setCurPage(-1);
    EXPECT_EQ(dialog.tabView()->currentIndex(), 0);
    dialog.setCurPage(4);
    EXPECT_EQ(dialog.tabView()->currentIndex(), 4);
    EXPECT_EQ(window.size(), QSize(646, 544));
    window.close();
  });
  EXPECT_EQ(runner.ran, 2);
}

TEST_F(DocProperties, ViewerTableEntryOpensTheSecurityTab)
{
  // Fills the table before the search; the placeholder check below makes sure that the entry has a
  // real procedure to call.
  DocInfoServeEntries();
  const HFTEntryDef* entry = nullptr;
  for (const HFTEntryDef& def : HFTZodeDivaEntries())
    if (def.entry == 1093)
      entry = &def;
  ASSERT_TRUE(entry);
  EXPECT_STREQ(entry->name, "DVCryptShowDocumentProperty");
  ASSERT_FALSE(entry->placeholder);
  // Starts at an impossible index, so the test also fails if the dialog never opens and the step
  // never runs.
  int shown = -1;
  runner.steps.push_back({QStringLiteral("YDocPropViewController"), [&shown](QDialog& window) {
                            shown = dialogOf(window).tabView()->currentIndex();
                            window.close();
                          }});
  // The table holds untyped procedures, so the cast has to match the real signature: no arguments
  // and no result. The call returns after the step has closed the dialog, when shown is already
  // set.
  reinterpret_cast<void (*)()>(entry->proc)();
  EXPECT_EQ(shown, 1);
}

TEST_F(DocProperties, OkWithNothingChangedLeavesTheDocumentUnmodified)
{
  // Fills every area the pages read back: layout, language, opening view, viewer preferences and
  // Info with a custom key. The open action names 6 0 R, the second of the three default pages,
  // and the keywords hold an escaped line break. A value that does not survive being shown and
  // read back would mark the document as modified.
  PdfParts parts;
  parts.catalog = "/PageMode /UseOutlines /PageLayout /OneColumn /Lang (en-US) "
                  "/OpenAction [6 0 R /XYZ null null 1.1] "
                  "/ViewerPreferences << /Direction /R2L /PrintScaling /None /CenterWindow true >>";
  parts.info = "/Title (Kept) /Author (A) /Keywords (k1\\nk2) /Custom (c)";
  YSDoc* doc = openFile(writePdf(scratchFile("unchanged.pdf"), parts));
  ASSERT_TRUE(doc);
  ASSERT_FALSE(doc->isModified());
  runDialog(0, [doc](QDialog&, YDocPropViewController& dialog) {
    // The dialog must have picked up the document just opened, otherwise the unmodified check
    // below would prove nothing.
    EXPECT_EQ(dialog.avDoc(), doc->dvDoc());
    EXPECT_TRUE(dialog.descController()->isViewLoaded());
    EXPECT_EQ(dialog.descController()->titleField()->text().toStdString(), "Kept");
    dialog.okBtn()->click();
  });
  EXPECT_EQ(runner.ran, 1);
  EXPECT_FALSE(doc->isModified());
}

TEST_F(DocProperties, AFrameWithoutADocumentShowsTheCurrentDocumentsProperties)
{
  YSDoc* doc = openFile(writePdf(scratchFile("current.pdf"), "/Title (Current)"));
  ASSERT_TRUE(doc);
  // A frame without a document stands in for the active one, as while a
  // command of an empty frame runs: the menu item stays enabled.
  YSFrameController* empty = YSFrameController::create();
  // From here on the active document is null while the registry still has a current one. The
  // dialog has to fall back to the registry, which the checks on avDoc() and the title confirm.
  SetTempActiveDoc(DVFrameForWindow(empty->window()));
  EXPECT_TRUE(YuUseTempActiveDoc());
  EXPECT_FALSE(DVAppGetActiveDoc());
  EXPECT_EQ(DVCurrentDocumentRegistry()->currentDocument(), doc->dvDoc());
  runDialog(0, [doc](QDialog&, YDocPropViewController& dialog) {
    EXPECT_EQ(dialog.avDoc(), doc->dvDoc());
    EXPECT_EQ(dialog.descController()->titleField()->text().toStdString(), "Current");
    dialog.cancelBtn()->click();
  });
  // Must happen inside the test, because TearDown deletes the empty frame that the temporary
  // setting refers to.
  ClearTempActiveDoc();
  EXPECT_EQ(runner.ran, 1);
}

TEST_F(DocProperties, TitleEditedInTheDialogReachesInfoAndXmpAfterSave)
{
  // The packet starts with the same title as Info, so the dialog has both places to update and a
  // missed one would still read "Before".
  const QString packet =
      packetWith(QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\""),
                 QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Before</rdf:li>"
                                "</rdf:Alt></dc:title>"));
  const std::string path =
      writePdf(scratchFile("edited.pdf"), "/Title (Before) /Author (A)", packet.toStdString());
  YSDoc* doc = openFile(path);
  ASSERT_TRUE(doc);
  runDialog(0, [](QDialog& window, YDocPropViewController& dialog) {
    EXPECT_EQ(dialog.descController()->titleField()->text().toStdString(), "Before");
    dialog.descController()->titleField()->setText(QStringLiteral("After"));
    dialog.okBtn()->click();
    EXPECT_FALSE(window.isVisible());
  });
  EXPECT_TRUE(doc->isModified());
  ASSERT_TRUE(doc->save());
  // Closes the viewer's copy first, so that the checks below read the saved file.
  closeDoc(doc);
  QCoreApplication::processEvents();

  EXPECT_EQ(infoTitle(path), "After");
  DDDoc reopened = openPdf(path);
  // The caller owns the returned text and destroys it once it has been converted.
  DUText stored = DDDocGetXAPMetadata(reopened);
  const QString xmp = NSStringFromASText(stored);
  DUTextDestroy(stored);
  DDDocClose(reopened);
  EXPECT_TRUE(xmp.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">After</rdf:li>")))
      << xmp.toStdString();
}

TEST_F(DocProperties, CancelAndTheCloseButtonWriteNothing)
{
  const std::string path = writePdf(scratchFile("cancelled.pdf"), "/Title (Before)");
  YSDoc* doc = openFile(path);
  ASSERT_TRUE(doc);
  // The first round ends with Cancel and the second by closing the window. Both use the same
  // document, so the modified flag checked afterwards covers the two together.
  for (int way = 0; way < 2; ++way)
    runDialog(0, [way](QDialog& window, YDocPropViewController& dialog) {
      dialog.descController()->titleField()->setText(QStringLiteral("Edited"));
      if (way == 0)
        dialog.cancelBtn()->click();
      else
        window.close();
    });
  EXPECT_EQ(runner.ran, 2);
  EXPECT_FALSE(doc->isModified());
}

TEST_F(DocProperties, DescriptionShowsTheFileAndDocumentFacts)
{
  // With preference 39 set to 1 the page size is shown in inches: the default 612 x 792 points
  // divided by 72 give 8.50 x 11.00. The guard has to last until the dialog has been read.
  ScopedPreference inches(39, 1);
  PdfParts parts;
  parts.pages = 2;
  parts.info = "/Creator (Writer) /Producer (Maker) /CreationDate (D:20200102030405)";
  parts.catalog = "/StructTreeRoot << /Type /StructTreeRoot >> /MarkInfo << /Marked true >>";
  const std::string path = writePdf(scratchFile("facts.pdf"), parts);
  // Taken from the file system, so the size shown is compared with the real length of the file.
  // The formatting itself has its own test, which is why getFileSize() may supply the expected
  // text here.
  const uint64_t size = std::filesystem::file_size(path);
  ASSERT_TRUE(openFile(path));
  runDialog(0, [&](QDialog& window, YDocPropViewController& dialog) {
    const YDocDescViewController& page = *dialog.descController();
    EXPECT_EQ(page.fileNameLabel()->text().toStdString(), "facts.pdf");
    EXPECT_EQ(page.locationValueLabel()->text().toStdString(),
              std::filesystem::path(path).parent_path().string());
    EXPECT_EQ(page.fileSizeValueLabel()->text(), YDocDescViewController::getFileSize(size));
    EXPECT_EQ(page.pageSizeValueLabel()->text().toStdString(), "8.50 in x 11.00 in");
    EXPECT_EQ(page.numberOfPagesValueLabel()->text().toStdString(), "2");
    EXPECT_EQ(page.versionValueLabel()->text().toStdString(), "1.7");
    EXPECT_EQ(page.applicationValueLabel()->text().toStdString(), "Writer");
    EXPECT_EQ(page.producerValueLabel()->text().toStdString(), "Maker");
    EXPECT_EQ(page.createdValueLabel()->text().toStdString(), "2020-01-02 03:04:05");
    EXPECT_EQ(page.taggedPDFValueLabel()->text().toStdString(), "Yes");
    EXPECT_EQ(page.faseWebViewValueLabel()->text().toStdString(), "No");
    EXPECT_TRUE(page.titleField()->isEnabled());
    // The additional-metadata dialog is not there to open.
    EXPECT_FALSE(page.additionalButton()->isEnabled());
    // With the environment variable set, the screenshot stays in that folder; otherwise it goes to
    // the temporary root of the process.
    const QByteArray keep = qgetenv("DOCINFO_TEST_SHOTS");
    const QString folder =
        keep.isEmpty() ? QString::fromStdString(processTempRoot()) : QString::fromLocal8Bit(keep);
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/description_tab.png")));
    window.close();
  });
}

TEST_F(DocProperties, PageSizeFollowsThePageAndTheViewRotation)
{
  ScopedPreference inches(39, 1);
  // Page and view rotation add up. A total of 90 swaps width and height; 90 + 90 = 180 brings them
  // back, so the fourth row reads like the first.
  const struct {
    const char* page;
    int16_t view;
    const char* text;
  } cases[] = {
      {"", 0, "8.50 in x 11.00 in"},
      {"/Rotate 90", 0, "11.00 in x 8.50 in"},
      {"", 90, "11.00 in x 8.50 in"},
      {"/Rotate 90", 90, "8.50 in x 11.00 in"},
      {"/Rotate 180", 0, "8.50 in x 11.00 in"},
  };
  for (const auto& c : cases) {
    PdfParts parts;
    parts.page = c.page;
    YSDoc* doc = openFile(writePdf(scratchFile("turned.pdf"), parts));
    ASSERT_TRUE(doc);
    QCoreApplication::processEvents();
    // An unturned view is left alone. Events are run before the rotation and again after it, so
    // the dialog measures a page view that has settled.
    if (c.view)
      DVPageViewRotateTo(YDocPropPageViewOf(doc->dvDoc()), c.view);
    QCoreApplication::processEvents();
    runDialog(0, [&c](QDialog& window, YDocPropViewController& dialog) {
      EXPECT_EQ(dialog.descController()->pageSizeValueLabel()->text().toStdString(), c.text)
          << c.page << " " << c.view;
      window.close();
    });
    // Closed in each round, so that the next dialog can only refer to the document opened for its
    // own case.
    closeDoc(doc);
  }
}

TEST_F(DocProperties, WithoutTheModifyPermissionTheFieldsShowButCannotBeEdited)
{
  // The check is one process-wide function and goes in before the document is opened; it is
  // cleared again once the dialog has closed.
  DVSetDocPermCheck(&refuseModify);
  ASSERT_TRUE(openFile(writePdf(scratchFile("locked.pdf"), "/Title (Shown) /Keywords (k)")));
  runDialog(0, [](QDialog& window, YDocPropViewController& dialog) {
    const YDocDescViewController& page = *dialog.descController();
    for (QLineEdit* field :
         {page.titleField(), page.authorField(), page.subjectField(), page.baseURLField()})
      EXPECT_FALSE(field->isEnabled());
    // The keyword box is made read-only instead of disabled, so it needs the window colour as its
    // background to look locked like the fields.
    EXPECT_TRUE(page.keywordTextView()->isReadOnly());
    EXPECT_EQ(page.keywordTextView()->palette().color(QPalette::Base),
              page.keywordTextView()->palette().color(QPalette::Window));
    EXPECT_EQ(page.titleField()->text().toStdString(), "Shown");
    EXPECT_EQ(page.keywordTextView()->toPlainText().toStdString(), "k");
    window.close();
  });
  DVSetDocPermCheck(nullptr);
}

TEST_F(DocProperties, ACloudDocumentShowsItsDriveAndItemName)
{
  FakeCloudDrive drive;
  // The drive is a local object, so the global pointer to it is cleared before the test returns.
  YSSetCloudDrive(&drive);
  YSDoc* doc = openFile(writePdf(scratchFile("local-copy.pdf"), ""));
  ASSERT_TRUE(doc);
  // Attached after the opening. The item name and the drive name must then replace the local file
  // name "local-copy.pdf" and its folder on the Description page.
  doc->setCloud(CloudItemURL::URLWithCloud(QStringLiteral("dropbox"), QStringLiteral("acct"),
                                           QStringLiteral("id:Q3"),
                                           QStringLiteral("Q3 Report.pdf")),
                {});
  runDialog(0, [](QDialog& window, YDocPropViewController& dialog) {
    EXPECT_EQ(dialog.descController()->fileNameLabel()->text().toStdString(), "Q3 Report.pdf");
    EXPECT_EQ(dialog.descController()->locationValueLabel()->text().toStdString(), "Team Drive");
    window.close();
  });
  YSSetCloudDrive(nullptr);
}

TEST_F(DocProperties, ShowInFolderOpensTheFolderAsAUrlWithoutACommand)
{
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
  // The folder name holds a command substitution, a semicolon and both kinds of quote. If the
  // location went through a shell, a file "pwned" could appear in the working directory; the last
  // check makes sure it does not.
  const std::string folder = scratchFile("odd $(touch pwned); name 'q\"");
  // scratchFile() creates only the parent folder, so the oddly named folder itself has to be made
  // here.
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(openFile(writePdf(folder + "/doc.pdf", "")));
  runDialog(0, [](QDialog& window, YDocPropViewController& dialog) {
    YSPathTextField* location = dialog.descController()->locationValueLabel();
    // The press is sent straight to the field at a point inside it, with the matching global
    // position, so no real pointer is needed.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), location->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(location, &press);
    window.close();
  });
  // The recorder is a local object, so the handler has to be removed before the test ends.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(recorder.urls.size(), 1);
  EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QString::fromStdString(folder)));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(DocProperties, ConfirmedMetadataIsWrittenAtOnceAndSurvivesCancel)
{
  std::shared_ptr<YDocInfoDesc> seen;
  // Registers itself as the maker when constructed, so the Additional button is already enabled
  // when the dialog opens. Each dialog it makes writes the description it receives into seen.
  struct FakeMaker final : YDocAdditionalDataMaker {
    explicit FakeMaker(std::shared_ptr<YDocInfoDesc>* out) : seen_(out)
    {
      YDocSetAdditionalDataMaker(this);
    }
    ~FakeMaker() { YDocSetAdditionalDataMaker(nullptr); }
    std::unique_ptr<YDocAdditionalDataDialog> make() override
    {
      return std::make_unique<FakeMetadataDialog>(seen_);
    }
    std::shared_ptr<YDocInfoDesc>* seen_;
  } maker(&seen);
  const std::string path =
      writePdf(scratchFile("metadata.pdf"), "/Title (Before) /ModDate (D:20200102030405)");
  YSDoc* doc = openFile(path);
  ASSERT_TRUE(doc);
  runDialog(0, [&](QDialog& window, YDocPropViewController& dialog) {
    YDocDescViewController& page = *dialog.descController();
    ASSERT_TRUE(page.additionalButton()->isEnabled());
    page.titleField()->setText(QStringLiteral("Typed"));
    // Queued while the outer step is still running: the click below opens a second modal dialog
    // inside the first, and the runner answers that one with 1, meaning confirmed.
    runner.steps.push_back({QStringLiteral("QDialog"), nullptr, 1});
    page.additionalButton()->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title.toStdString(), "Typed");
    // An edited description is stamped with the time of the edit.
    EXPECT_NE(seen->modifyData.toStdString(), "2020-01-02 03:04:05");
    EXPECT_EQ(page.titleField()->text().toStdString(), "From Metadata");
    // A cancelled metadata dialog writes nothing.
    page.titleField()->setText(QStringLiteral("Typed again"));
    // The answer 0 cancels, so the typed title must stay in the field and must not be replaced by
    // "From Metadata".
    runner.steps.push_back({QStringLiteral("QDialog"), nullptr, 0});
    page.additionalButton()->click();
    EXPECT_EQ(page.titleField()->text().toStdString(), "Typed again");
    window.close();
  });
  YDocSetAdditionalDataMaker(nullptr);
  // The properties window was closed without OK, yet the confirmed metadata is already in the
  // document. The title is "From Metadata" and not "Typed again", because the later typing was
  // never confirmed.
  EXPECT_TRUE(doc->isModified());
  char buffer[64] = {};
  const int32_t length = DDDocGetInfo(doc->getPDDoc(), "Title", buffer, sizeof(buffer) - 1);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "From Metadata");
}

namespace {

// Pages standing in for the ones still to come: the Initial View page
// refuses (its go-to-page entry names no page) while refuse is set, the
// Advanced page turns the binding on OK.
bool gRefuseInitialView = false;

class RefusingInitialViewPage final : public YDocInitialViewPage {
public:
  // A null result is how the page refuses: the dialog then abandons OK and stays open.
  std::shared_ptr<YDocInfoInitialView> initalViewInfo() override
  {
    return gRefuseInitialView ? nullptr : YDocInitialViewPage::initalViewInfo();
  }
};

class BindingAdvancedPage final : public YDocAdvancedPage {
public:
  // Flips the value instead of setting it, so the result tells how often it ran. One run turns the
  // missing direction into R2L; if the refused OK had reached this page too, the second run would
  // have flipped it back.
  void onOK() override { option_->rightBinding = !option_->rightBinding; }
};

} // namespace

TEST_F(DocProperties, OkStopsAtARefusedInitialViewAndWritesTheBindingLast)
{
  // Static, so it outlives the dialog that was built from it. Only two pages are replaced; the
  // base class supplies the others.
  static struct Pages final : YDocPropPageMaker {
    YDocInitialViewPage* initialView() override { return new RefusingInitialViewPage; }
    YDocAdvancedPage* advanced() override { return new BindingAdvancedPage; }
  } pages;
  YDocPropSetPageMaker(&pages);
  const std::string path = writePdf(scratchFile("order.pdf"), [] {
    PdfParts parts;
    parts.catalog = "/Lang (en-US) /ViewerPreferences << /PrintScaling /None >>";
    parts.info = "/Title (Before)";
    return parts;
  }());
  YSDoc* doc = openFile(path);
  ASSERT_TRUE(doc);
  // Opens on tab 2 and then moves to tab 0, so the Initial View tab has been shown before OK is
  // pressed with another tab in front.
  runDialog(2, [](QDialog& window, YDocPropViewController& dialog) {
    dialog.tabView()->setCurrentIndex(0);
    dialog.descController()->titleField()->setText(QStringLiteral("After"));
    gRefuseInitialView = true;
    // The refused OK returns with the window still open, so the same step can lift the refusal and
    // press OK a second time.
    dialog.okBtn()->click();
    EXPECT_TRUE(window.isVisible());
    gRefuseInitialView = false;
    dialog.okBtn()->click();
    EXPECT_FALSE(window.isVisible());
  });
  YDocPropSetPageMaker(nullptr);
  const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc->getPDDoc()));
  const DabObj prefs = DabDictGet(root, DUAtomFromString("ViewerPreferences"));
  // The direction is added to the existing viewer preferences: PrintScaling and the catalog's
  // language have to be there afterwards as well.
  EXPECT_STREQ(DUAtomGetString(DabNameValue(DabDictGet(prefs, DUAtomFromString("Direction")))),
               "R2L");
  EXPECT_EQ(DabObjGetType(DabDictGet(prefs, DUAtomFromString("PrintScaling"))), DAB_T_NAME);
  int32_t length = 0;
  const char* lang = DabStringValue(DabDictGet(root, DUAtomFromString("Lang")), &length);
  EXPECT_EQ(std::string(lang, static_cast<size_t>(length)), "en-US");
  char buffer[64] = {};
  const int32_t titleLength = DDDocGetInfo(doc->getPDDoc(), "Title", buffer, sizeof(buffer) - 1);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(titleLength)), "After");
}

TEST(DescriptionTexts, FileSizesKeepSixtyFourBitsAndGroupDigits)
{
  // Below 1,024 bytes there is no unit part, only the leading space. KB runs up to 999,999 and MB
  // starts at 1,000,000, but both divide by powers of 1,024: 1,000,000 / 1,048,576 = 0.95. The
  // last row, 5,368,709,120, does not fit into 32 bits.
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, " (0 Bytes)"},
      {1023, " (1,023 Bytes)"},
      {1024, "1.00 KB (1,024 Bytes)"},
      {999999, "976.56 KB (999,999 Bytes)"},
      {1000000, "0.95 MB (1,000,000 Bytes)"},
      {1234567, "1.18 MB (1,234,567 Bytes)"},
      {5ull << 30, "5120.00 MB (5,368,709,120 Bytes)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(YDocDescViewController::getFileSize(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST(DescriptionTexts, PageSizeIsShownAsTurnedByPageOrView)
{
  // The members run left, top, right, bottom, so this is 612 wide and 792 high with its origin at
  // the bottom left.
  const _t_DUFixedRect letter{0, FloatToDUFixed(792), FloatToDUFixed(612), 0};
  // In points: 595.28 / 72 x 25.4 = 210.00 mm and 841.89 / 72 x 25.4 = 297.00 mm.
  const _t_DUFixedRect a4{0, FloatToDUFixed(841.89), FloatToDUFixed(595.28), 0};
  const DUFixed one = FloatToDUFixed(1);
  // Page-to-device matrices of our page view: y turned down, and turned a
  // quarter for a page or view rotation of 90.
  const _t_DUFixedMatrix upright{one, 0, 0, -one, 0, 0};
  const _t_DUFixedMatrix quarter{0, -one, -one, 0, 0, 0};
  const _t_DUFixedMatrix half{-one, 0, 0, one, 0, 0};
  // A given view matrix replaces the page's own rotation, because it already contains it: the row
  // with 90 and the quarter matrix swaps the sides once, not twice. Without a matrix the page
  // rotation alone decides. The units are 0 for points, 1 for inches, 2 for millimetres and 3 for
  // centimetres.
  const struct {
    const _t_DUFixedRect* box;
    int32_t pageRotate;
    const _t_DUFixedMatrix* view;
    int32_t units;
    const char* text;
  } cases[] = {
      {&letter, 0, nullptr, 1, "8.50 in x 11.00 in"},
      {&letter, 0, &upright, 1, "8.50 in x 11.00 in"},
      {&letter, 90, nullptr, 1, "11.00 in x 8.50 in"},
      {&letter, 90, &quarter, 1, "11.00 in x 8.50 in"},
      {&letter, 0, &quarter, 1, "11.00 in x 8.50 in"},
      {&letter, 0, &half, 1, "8.50 in x 11.00 in"},
      {&a4, 0, &upright, 2, "210.00 mm x 297.00 mm"},
      {&a4, 0, &upright, 3, "21.00 cm x 29.70 cm"},
      {&letter, 0, &upright, 0, "612.00 pt x 792.00 pt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        YDocDescViewController::pageSizeText(*c.box, c.pageRotate, c.view, c.units).toStdString(),
        c.text)
        << c.pageRotate << " " << c.units;
  // The quarter matrix reads as 270 although it belongs to a rotation of 90. For the page size
  // this makes no difference, since both swap the sides.
  EXPECT_EQ(YDocDescViewController::rotationOfMatrix(upright), 0);
  EXPECT_EQ(YDocDescViewController::rotationOfMatrix(half), 180);
  EXPECT_EQ(YDocDescViewController::rotationOfMatrix(quarter), 270);
}

TEST(DescriptionTexts, TaggedNeedsAStructureTreeAndMarkedTrue)
{
  // The false rows each break one condition: no MarkInfo, Marked set to false, no structure tree,
  // and Marked given as a name instead of a boolean.
  const struct {
    const char* catalog;
    bool tagged;
  } cases[] = {
      {"/StructTreeRoot << >> /MarkInfo << /Marked true >>", true},
      {"/StructTreeRoot << >>", false},
      {"/StructTreeRoot << >> /MarkInfo << /Marked false >>", false},
      {"/MarkInfo << /Marked true >>", false},
      {"/StructTreeRoot << >> /MarkInfo << /Marked /Yes >>", false},
  };
  for (const auto& c : cases) {
    PdfParts parts;
    parts.catalog = c.catalog;
    // Needs the engine's document alone, so no frame or dialog is involved.
    DDDoc doc = openPdf(writePdf(scratchFile("tagged.pdf"), parts));
    EXPECT_EQ(YDocDescViewController::IsTaggedPDF(doc), c.tagged) << c.catalog;
    DDDocClose(doc);
  }
}

#include "DocPropTest.moc"

namespace {

// The pages' own controllers, installed as start-up does.
class PageMakers {
public:
  PageMakers() { YDocPropInstallPageMakers(); }
  // Removes the maker, so that later tests do not get these controllers by accident.
  ~PageMakers() { YDocPropSetPageMaker(nullptr); }
};

// Collects notes instead of showing them.
class NoteRecorder final : public AlertSink {
public:
  // Sinks form a chain through the returned previous one, so recorders have to be destroyed in the
  // reverse order of their construction.
  NoteRecorder() : previous_(InstallAlertSink(this)) {}
  ~NoteRecorder() override { InstallAlertSink(previous_); }
  void alertNote(const char* message) override { notes << QString::fromUtf8(message); }
  // Answers no and records nothing; only notes and alerts reach the list.
  bool alertConfirm(const char*) override { return false; }
  // Answers with the first button. When SaveOffers passes a save offer on to this sink, that
  // answer means "save now", and the offer's text appears among the notes.
  int16_t alert(int32_t, const char* message, const char*, const char*, const char*,
                int32_t) override
  {
    notes << QString::fromUtf8(message);
    return 1;
  }
  QStringList notes;

private:
  AlertSink* previous_;
};

std::string catalogString(DDDoc doc, const char* key)
{
  const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
  const DabObj value = DabDictGet(root, DUAtomFromString(key));
  // A missing key and a value of another type give the same text, which the language test expects
  // where nothing was written.
  if (DabObjGetType(value) != DAB_T_STRING)
    return "(none)";
  int32_t length = 0;
  const char* bytes = DabStringValue(value, &length);
  // Built with the reported length, because a PDF string may contain zero bytes.
  return std::string(bytes, static_cast<size_t>(length));
}

} // namespace

TEST_F(DocProperties, CustomPageGuardsReservedNamesAndChangesEntriesInPlace)
{
  PageMakers makers;
  // Title belongs to the Description page, so only Client and Zeta may appear in the custom list.
  YSDoc* doc = openFile(writePdf(scratchFile("custom.pdf"), "/Title (T) /Client (Old) /Zeta (Z)"));
  ASSERT_TRUE(doc);
  runDialog(3, [](QDialog&, YDocPropViewController& dialog) {
    auto* page = dynamic_cast<YDocCustomViewController*>(dialog.customController());
    ASSERT_TRUE(page);
    page->loadView();
    auto keys = [page] {
      QStringList out;
      for (const YDocInfoCustomKeyPtr& entry : page->customArray())
        out << entry->key;
      return out;
    };
    ASSERT_EQ(keys(), (QStringList{"Client", "Zeta"}));
    // Sets both fields before calling the handler, so that it judges the complete pair of name and
    // value.
    auto type = [page](const QString& name, const QString& value) {
      page->nameField()->setText(name);
      page->textField()->setText(value);
      page->onEditCustom();
    };
    // Reserved names are compared with case: "Title" is refused and "title" is not. A name with a
    // zero character is refused, as a C string would end there and leave "Title", and so is one
    // with a line break. "Client " is allowed because names are not trimmed.
    const struct {
      QString name;
      bool usable;
    } names[] = {{"Title", false},       {"title", true},
                 {"RevInfo", false},     {QStringLiteral("Title") + QChar(0) + "x", false},
                 {"Line\nBreak", false}, {"Client ", true}};
    for (const auto& c : names) {
      SCOPED_TRACE(c.name.toStdString());
      type(c.name, "v");
      EXPECT_EQ(page->addBtn()->isEnabled(), c.usable);
      EXPECT_EQ(page->textField()->isEnabled(), c.usable);
      EXPECT_FALSE(page->delBtn()->isEnabled());
      if (!c.usable) {
        // Calls the action directly, past the disabled button: it has to refuse by itself and
        // leave the two entries alone.
        page->addAction();
        EXPECT_EQ(keys().size(), 2);
      }
    }
    // A usable name is not enough; without a value there is nothing to add.
    type("Client", "");
    EXPECT_FALSE(page->addBtn()->isEnabled());

    // A name in the list is changed where it stands and its row selected.
    type("Client", "New");
    // The button's label tells which of the two things a click will do: change the listed entry or
    // add a new one.
    EXPECT_EQ(page->addBtn()->text(), LocalizedString::Lookup("IDS_CUSTOM_CHANGE"));
    EXPECT_TRUE(page->delBtn()->isEnabled());
    page->addBtn()->click();
    EXPECT_EQ(keys(), (QStringList{"Client", "Zeta"}));
    // The new value sits at the old position, so the order of the keys has not changed.
    EXPECT_EQ(page->customArray()[0]->value, "New");
    EXPECT_EQ(page->propTableView()->currentRow(), 0);

    // A trailing space makes another name.
    type("Client ", "Spaced");
    EXPECT_EQ(page->addBtn()->text(), LocalizedString::Lookup("IDS_CUSTOM_ADD"));
    page->addBtn()->click();
    EXPECT_EQ(keys(), (QStringList{"Client", "Zeta", "Client "}));
    EXPECT_EQ(page->propTableView()->selectedItems().first()->row(), 2);

    // Selecting a row loads it into the fields, and deleting it has to empty them again; otherwise
    // the next click on the button would bring the deleted entry back.
    page->propTableView()->selectRow(1);
    EXPECT_EQ(page->nameField()->text(), "Zeta");
    EXPECT_EQ(page->textField()->text(), "Z");
    page->delBtn()->click();
    EXPECT_EQ(keys(), (QStringList{"Client", "Client "}));
    EXPECT_TRUE(page->nameField()->text().isEmpty());
    EXPECT_TRUE(page->textField()->text().isEmpty());
    EXPECT_TRUE(page->propTableView()->selectedItems().isEmpty());
    EXPECT_EQ(page->addBtn()->text(), LocalizedString::Lookup("IDS_CUSTOM_ADD"));

    // A list written meanwhile replaces the rows; a name it holds keeps
    // the field and shows the new value.
    page->nameField()->setText("Client");
    page->updateCustom({std::make_shared<YDocInfoCustomKey>("Client", "Newer")});
    EXPECT_EQ(page->propTableView()->rowCount(), 1);
    EXPECT_EQ(page->textField()->text(), "Newer");
    // This is the list that OK writes. It holds Client alone, so Zeta, which is still in the
    // document at this point, has to be removed.
    page->updateCustom({std::make_shared<YDocInfoCustomKey>("Client", "New")});
    dialog.okBtn()->click();
  });
  char buffer[64] = {};
  const int32_t length = DDDocGetInfo(doc->getPDDoc(), "Client", buffer, sizeof(buffer) - 1);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max(length, 0))), "New");
  // A length below 1 means that the key is gone or empty.
  EXPECT_LT(DDDocGetInfo(doc->getPDDoc(), "Zeta", buffer, sizeof(buffer) - 1), 1);
}

TEST_F(DocProperties, InitialViewReadsTheGoToPageThroughPageLabels)
{
  PageMakers makers;
  NoteRecorder notes;
  YSDoc* doc = openFile(writePdf(scratchFile("labels.pdf"), [] {
    PdfParts parts;
    parts.pages = 5;
    // The five pages are labelled i, ii, iii, 1, 2: roman numerals from index 0 and decimal
    // numbers starting again at index 3. The open action names 6 0 R, the second page, so the
    // field shows "ii" and the count "2 (5)".
    parts.catalog = "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D >>] >> "
                    "/OpenAction [6 0 R /XYZ null null 1]";
    return parts;
  }()));
  ASSERT_TRUE(doc);
  runDialog(2, [&notes](QDialog& window, YDocPropViewController& dialog) {
    auto* page = dynamic_cast<YDocInitialViewController*>(dialog.initialController());
    ASSERT_TRUE(page);
    page->loadView();
    EXPECT_EQ(page->gotoPageField()->text(), "ii");
    EXPECT_EQ(page->numOfPagesLabel()->text(), "2 (5)");
    // Item 10 is the one for a zoom factor of 1, as in the open action.
    EXPECT_EQ(page->zoomPopupBtn()->currentIndex(), 10);

    // A label wins over a page number: "1" is the label of the fourth page and gives index 3. No
    // page is labelled "5", so it counts as the fifth page and gives index 4.
    const struct {
      const char* entry;
      int32_t pageNum;
    } accepted[] = {{"ii", 1}, {"1", 3}, {"5", 4}, {"iii", 2}};
    for (const auto& c : accepted) {
      page->gotoPageField()->setText(QString::fromLatin1(c.entry));
      const std::shared_ptr<YDocInfoInitialView> view = page->initalViewInfo();
      ASSERT_TRUE(view) << c.entry;
      EXPECT_EQ(view->pageNum, c.pageNum) << c.entry;
    }
    EXPECT_TRUE(notes.notes.isEmpty());
    // Each of these is neither a label nor a number from 1 to 5.
    for (const char* entry : {"0", "", "6", "vi"}) {
      notes.notes.clear();
      page->gotoPageField()->setText(QString::fromLatin1(entry));
      // Takes the focus away first, so the check below proves that the refusal moved it back to
      // the field.
      page->gotoPageField()->clearFocus();
      EXPECT_FALSE(page->initalViewInfo()) << entry;
      ASSERT_EQ(notes.notes.size(), 1) << entry;
      EXPECT_TRUE(notes.notes[0].contains(QString::fromLatin1("\"") + entry + "\"")) << entry;
      EXPECT_EQ(window.focusWidget(), page->gotoPageField()) << entry;
    }
    notes.notes.clear();
    // The same refusal through the OK button: one note, and the dialog stays open for a
    // correction.
    page->gotoPageField()->setText("6");
    dialog.okBtn()->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(notes.notes.size(), 1);

    // Full screen shows single pages only.
    page->pageLayoutPupupBtn()->setCurrentIndex(3);
    // Ticking full screen moves the layout from item 3 to item 1 and locks the list. Unticking
    // unlocks the list but does not bring item 3 back, so layout 1 is what gets written at the
    // end.
    page->windowFullScreenChkBtn()->click();
    EXPECT_EQ(page->pageLayoutPupupBtn()->currentIndex(), 1);
    EXPECT_FALSE(page->pageLayoutPupupBtn()->isEnabled());
    page->windowFullScreenChkBtn()->click();
    EXPECT_TRUE(page->pageLayoutPupupBtn()->isEnabled());
    EXPECT_EQ(page->pageLayoutPupupBtn()->currentIndex(), 1);

    page->gotoPageField()->setText("iii");
    page->zoomPopupBtn()->setCurrentIndex(2);
    dialog.okBtn()->click();
  });
  // Reads the settings afresh from the document, so the values compared below are the written ones
  // and not what the page still holds.
  const std::shared_ptr<YDocInfoInitialView> written = [&] {
    YDocInfo info;
    info.initDocInfo(doc->getPDDoc());
    return info.initialView();
  }();
  EXPECT_EQ(written->pageNum, 2);
  EXPECT_EQ(written->layout, 1);
  EXPECT_EQ(written->zoomType, 2);
}

TEST(InitialViewZoom, ZoomItemsFollowTheZoomTable)
{
  // Types -1, 1 and 4 map straight to items 0, 1 and 4. Type 0 goes by the factor: 0.0833 is item
  // 5, 1.0 is item 10 and 64 is item 19; 0.3 is expected on item 19 too. For an unknown type such
  // as 7 the third argument comes back, here 12.
  const struct {
    int32_t type;
    float zoom;
    int32_t item;
  } cases[] = {{-1, 0, 0},    {1, 0, 1},      {4, 0, 4},     {0, 0.0833f, 5},
               {0, 1.0f, 10}, {0, 64.0f, 19}, {0, 0.3f, 19}, {7, 0, 12}};
  for (const auto& c : cases)
    EXPECT_EQ(YDocInitialViewController::zoomItemFor(c.type, c.zoom, 12), c.item)
        << c.type << " " << c.zoom;
}

TEST_F(DocProperties, AdvancedPageWritesOnlyAChosenLanguage)
{
  PageMakers makers;
  EXPECT_EQ(YDocAdvancedViewController::languageTitles().size(), 18);
  // Without a choice the stored text stays as it is: "en-us" keeps its spelling although the list
  // shows English, the unknown "qq-zz" survives, and a document without a language does not get
  // one. Only choosing German writes "DE".
  const struct {
    const char* lang;
    const char* choose;
    const char* expected;
  } cases[] = {{"(en-us)", nullptr, "en-us"},
               {"(en-us)", "IDS_GERMAN", "DE"},
               {"(qq-zz)", nullptr, "qq-zz"},
               {nullptr, nullptr, "(none)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "none");
    PdfParts parts;
    if (c.lang)
      parts.catalog = std::string("/Lang ") + c.lang;
    YSDoc* doc = openFile(writePdf(scratchFile("lang.pdf"), parts));
    ASSERT_TRUE(doc);
    runDialog(0, [&c](QDialog&, YDocPropViewController& dialog) {
      auto* page = dynamic_cast<YDocAdvancedViewController*>(dialog.advancedController());
      ASSERT_TRUE(page);
      page->loadView();
      // The other rows have no expected entry in the list, so the shown language is checked for
      // this one alone.
      if (std::string(c.expected) == "en-us") {
        EXPECT_EQ(page->languagePopupBtn()->currentText(), LocalizedString::Lookup("IDS_ENGLISH"));
      }
      if (c.choose)
        page->languagePopupBtn()->setCurrentText(LocalizedString::Lookup(c.choose));
      dialog.okBtn()->click();
    });
    EXPECT_EQ(catalogString(doc->getPDDoc(), "Lang"), c.expected);
    closeDoc(doc);
  }
}

TEST_F(DocProperties, AdvancedPageRightBindingIsWritten)
{
  PageMakers makers;
  // These parts have no viewer preferences, so OK has to create that dictionary before it can
  // store the direction.
  YSDoc* doc = openFile(writePdf(scratchFile("bind.pdf"), PdfParts{}));
  ASSERT_TRUE(doc);
  runDialog(0, [](QDialog&, YDocPropViewController& dialog) {
    auto* page = dynamic_cast<YDocAdvancedViewController*>(dialog.advancedController());
    page->loadView();
    // Item 0 is shown when the document names no direction; item 1 is the one written as R2L.
    EXPECT_EQ(page->directionPopupBtn()->currentIndex(), 0);
    page->directionPopupBtn()->setCurrentIndex(1);
    dialog.okBtn()->click();
  });
  const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc->getPDDoc()));
  const DabObj prefs = DabDictGet(root, DUAtomFromString("ViewerPreferences"));
  EXPECT_STREQ(DUAtomGetString(DabNameValue(DabDictGet(prefs, DUAtomFromString("Direction")))),
               "R2L");
}

namespace {

// Waits for the page's gathering labels to go.
bool waitForFonts(YDocFontsViewController* page)
{
  QElapsedTimer timer;
  timer.start();
  // The rows arrive through the event loop, so it is kept running, for at most 20 seconds.
  // isHidden() reports an explicit hide(); a label that is merely out of sight because its page is
  // not shown does not end the wait.
  while (!page->gatheringLabel()->isHidden() && timer.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return page->gatheringLabel()->isHidden();
}

// Joins each top-level row with its direct children, as in "EmbFull (Embedded) | Type: TrueType",
// so that a whole tree can be compared as one list.
QStringList rowTexts(const QTreeWidget* tree)
{
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = tree->topLevelItem(i);
    QString line = row->text(0);
    for (int k = 0; k < row->childCount(); ++k)
      line += " | " + row->child(k)->text(0);
    out << line;
  }
  return out;
}

} // namespace

TEST_F(DocProperties, FontsPageListsMarkedFontsOrSaysThereAreNone)
{
  PageMakers makers;
  // The rows are in alphabetical order with the subset prefixes removed. GHIJKL+FormFont is a
  // subset as well, but being a default font of the form it is listed as plainly embedded. With no
  // font on the page there is one explaining row, even though the form still names its font.
  const struct {
    int fonts;
    QStringList rows;
  } cases[] = {
      {4,
       {"EmbFull (Embedded) | Type: TrueType", "FormFont (Embedded) | Type: TrueType", "Helvetica",
        "Subset (Embedded Subset) | Type: TrueType | Encoding: WinAnsiEncoding"}},
      {0, {"No fonts"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fonts);
    YSDoc* doc = openFile(writePdf(scratchFile("fonts.pdf"), fontParts(c.fonts)));
    ASSERT_TRUE(doc);
    runDialog(4, [&c](QDialog& window, YDocPropViewController& dialog) {
      auto* page = dynamic_cast<YDocFontsViewController*>(dialog.fontsController());
      ASSERT_TRUE(page);
      // Starts the gathering, which the next line waits for.
      page->viewDidLoad();
      ASSERT_TRUE(waitForFonts(page));
      EXPECT_TRUE(page->gatheringPercentLabel()->isHidden());
      QStringList rows = rowTexts(page->fontOutlineView());
      ASSERT_EQ(rows.size(), c.rows.size());
      // The stand-in for a font that is not embedded depends on the fonts
      // at hand; its own details come first.
      for (QString& row : rows)
        if (row.startsWith("Helvetica"))
          row = row.section(" | ", 0, 0);
      EXPECT_EQ(rows, c.rows);
      // Row 2 is Helvetica here. Its full text is checked only up to the name of the replacement
      // font, which varies between machines.
      if (c.fonts == 4) {
        EXPECT_TRUE(rowTexts(page->fontOutlineView())[2].startsWith(
            "Helvetica | Type: Type1 | Actual Font: "));
        const QByteArray keep = qgetenv("DOCINFO_TEST_SHOTS");
        const QString folder = keep.isEmpty() ? QString::fromStdString(processTempRoot())
                                              : QString::fromLocal8Bit(keep);
        QDir().mkpath(folder);
        EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/fonts_tab.png")));
      }
      dialog.cancelBtn()->click();
    });
    closeDoc(doc);
  }
}

TEST_F(DocProperties, ClosingDialogAndDocumentWhileFontsAreGatheredIsClean)
{
  PageMakers makers;
  YSDoc* doc = openFile(writePdf(scratchFile("early.pdf"), fontParts(4)));
  ASSERT_TRUE(doc);
  runDialog(4, [](QDialog&, YDocPropViewController& dialog) {
    auto* page = dynamic_cast<YDocFontsViewController*>(dialog.fontsController());
    ASSERT_TRUE(page);
    page->viewDidLoad();
    // Cancels straight after the gathering has started, without waiting for a single row.
    dialog.cancelBtn()->click();
  });
  // The dialog is gone before its rows could arrive; the close waits for
  // the gathering.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  closeDoc(doc);
  // Anything the gathering had queued for the deleted page would be delivered here. Getting past
  // this line is what the test checks.
  QCoreApplication::processEvents();
  SUCCEED();
}

namespace {

// Stands in for the security settings and details dialogs: the settings
// set a permission password and print-only permissions.
class FakeSecurityDialogs final : public DVSecurityDialogs {
public:
  FakeSecurityDialogs() : previous_(DVInstallSecurityDialogs(this)) {}
  ~FakeSecurityDialogs() override { DVInstallSecurityDialogs(previous_); }
  // Returning true confirms the settings. The password "owner" set here is the one that the
  // password prompt accepts later on.
  bool doStdSecurity(DDDoc, _t_StdSecurityDataV7* rec) override
  {
    ++settings;
    // Without an open password the secured file opens without a prompt, but also without the
    // owner's rights.
    rec->hasOpenPassword = 0;
    rec->hasPermissionPassword = 1;
    rec->permissionPasswordChanged = 1;
    std::strcpy(rec->permissionPassword, "owner");
    rec->permissions = 4;
    rec->revision = 4;
    rec->keyLength = 16;
    rec->cryptMethod = 6;
    return true;
  }
  void displayStdSecurity(const _t_StdSecurityDataV7*) override { ++details; }
  int settings = 0;
  int details = 0;

private:
  DVSecurityDialogs* previous_;
};

// The served tables with the password prompt, for the scope.
class ServedPrompt {
public:
  // The prompt is added to the served tables, so they have to be initialised first; the destructor
  // goes the other way round.
  ServedPrompt()
  {
    HFTInit();
    YSServePasswordPrompt();
  }
  ~ServedPrompt()
  {
    DlgReleasePasswordPrompt();
    HFTUnInit();
  }
};

int gMethodChanges = 0;
// Registered as a plain function without client data, hence the global counter.
void countMethodChange(uint32_t, int32_t, void*, void*)
{
  ++gMethodChanges;
}

// Counts the offers to save and answers them: "save now" through the sink
// installed before (save set), otherwise "save later". Other alerts go to
// that sink.
int gSaveOffers = 0;
class SaveOffers final : public AlertSink {
public:
  // Starts both counters at zero, so every test that uses this class counts from its own
  // beginning. It takes over the sink installed before it and needs one to be there, so it is
  // declared after the NoteRecorder.
  explicit SaveOffers(bool save) : save_(save), next_(InstallAlertSink(this))
  {
    gSaveOffers = 0;
    gMethodChanges = 0;
    DVAppRegisterNotificationEx(DUAtomFromString("SecurityMethodChange"), &countMethodChange,
                                nullptr);
  }
  ~SaveOffers() override
  {
    DVAppUnregisterNotificationEx(DUAtomFromString("SecurityMethodChange"), &countMethodChange,
                                  nullptr);
    InstallAlertSink(next_);
  }
  void alertNote(const char* message) override { next().alertNote(message); }
  bool alertConfirm(const char* message) override { return next().alertConfirm(message); }
  int16_t alert(int32_t icon, const char* message, const char* b1, const char* b2, const char* b3,
                int32_t beep) override
  {
    // The offer is recognised by its localised text. An alert without a message or with another
    // text goes on uncounted.
    if (!message || QString::fromUtf8(message) !=
                        LocalizedString::Lookup(QStringLiteral("IDS_SECURITY_CHANGE_TIP")))
      return next().alert(icon, message, b1, b2, b3, beep);
    ++gSaveOffers;
    // The answer 2 means "save later". For "save now" the next sink answers, which is how the
    // offer also ends up among the recorded notes.
    return save_ ? next().alert(icon, message, b1, b2, b3, beep) : 2;
  }

private:
  // The sink installed before; the tests install one first.
  AlertSink& next() { return *next_; }

  bool save_;
  AlertSink* next_;
};

// Builds the answer to one password prompt: null cancels it, any other text is typed and
// confirmed. The step keeps the pointer and not a copy, so the text must live until the step has
// run; the tests pass literals.
ScriptedModalRunner::Step password(const char* typed)
{
  if (!typed)
    return {QStringLiteral("YSPasswordDlg"), nullptr, 0};
  return {QStringLiteral("YSPasswordDlg"),
          [typed](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("pwField"))->setText(QLatin1String(typed));
          },
          1};
}

// The handler takes no argument, so the list has to show the new method before it is called. It is
// called by hand, because setCurrentIndex() does not emit activated().
void chooseMethod(YDocSecuViewController* page, int item)
{
  page->secMethodPopupBtn()->setCurrentIndex(item);
  page->securityMethodchangedAction();
}

} // namespace

TEST_F(DocProperties, SecurityPageChangesTheMethodOnlyWithTheRightToChangeIt)
{
  PageMakers makers;
  ServedPrompt served;
  FakeSecurityDialogs dialogs;
  NoteRecorder notes;
  SaveOffers offers(false);
  // A file with a permission password only: it opens without the right to
  // change its security.
  const std::string path = scratchFile("secured.pdf");
  {
    DDDoc plain = openPdf(writePdf(scratchFile("plain.pdf"), "/Title (S)"));
    // The settings come from the fake dialog installed above, so it must already exist. The
    // handler is stored in the new file when the plain document is saved to the target.
    ASSERT_EQ(DDDocSaveAsProc(plain, DUAtomFromString("Standard")), 1);
    DUPathName target = DUPathFromPlatformPath(path.c_str());
    DDDocSave(plain, DD_SAVE_FULL, target, nullptr, nullptr, nullptr);
    DUFileSysReleasePath(nullptr, target);
    DDDocClose(plain);
  }
  YSDoc* doc = openFile(path);
  ASSERT_TRUE(doc);
  const DDDoc pdDoc = doc->getPDDoc();
  // With bit 0x2 missing, the page has to ask for the password before it changes the method.
  ASSERT_EQ(DDDocGetPermissionsEx(pdDoc) & 0x2u, 0u);
  runDialog(1, [&](QDialog&, YDocPropViewController& dialog) {
    auto* page = dynamic_cast<YDocSecuViewController*>(dialog.secuController());
    ASSERT_TRUE(page);
    page->loadView();
    EXPECT_EQ(page->secMethodPopupBtn()->currentIndex(), 1);
    EXPECT_TRUE(page->settingsBtn()->isEnabled());
    EXPECT_TRUE(page->detailsBtn()->isEnabled());
    page->detailsBtn()->click();
    EXPECT_EQ(dialogs.details, 1);

    // Three wrong passwords, each told, and the list back.
    for (const char* typed : {"bad1", "bad2", "bad3"})
      runner.steps.push_back(password(typed));
    // One change of the list uses up all three prompts: the page asks again after a wrong password
    // and gives up after the third, going back to item 1.
    chooseMethod(page, 0);
    EXPECT_EQ(notes.notes,
              QStringList(3, LocalizedString::Lookup(QStringLiteral("IDS_DOCINFO_PWDINCORRECT"))));
    EXPECT_EQ(page->secMethodPopupBtn()->currentIndex(), 1);

    // A cancelled prompt: back at once, without a note.
    notes.notes.clear();
    runner.steps.push_back(password(nullptr));
    chooseMethod(page, 0);
    EXPECT_TRUE(notes.notes.isEmpty());
    EXPECT_EQ(page->secMethodPopupBtn()->currentIndex(), 1);
    // Neither the three failures nor the cancelled prompt may lead to an offer to save.
    EXPECT_EQ(gSaveOffers, 0);

    // The right password removes the security.
    runner.steps.push_back(password("owner"));
    chooseMethod(page, 0);
    EXPECT_EQ(page->secMethodPopupBtn()->currentIndex(), 0);
    // The page's own data has to follow the list, or its buttons and permission lines would still
    // describe the removed security.
    EXPECT_EQ(page->securityInfo()->method, 0);
    EXPECT_FALSE(page->settingsBtn()->isEnabled());
    for (QLabel* line : page->valueLabels())
      EXPECT_EQ(line->text(), LocalizedString::Lookup(QStringLiteral("IDS_DOCINFO_ALLOW")));
    dialog.cancelBtn()->click();
  });
  // One offer and one notification in all: the failed and cancelled attempts before the right
  // password added none, and Cancel afterwards does not undo the change.
  EXPECT_EQ(gSaveOffers, 1);
  EXPECT_EQ(gMethodChanges, 1);
  EXPECT_TRUE(DDDocGetFlags(pdDoc) & 1u);
  // The offer was answered with "save later", so the removal is so far only noted in the open
  // document, as the new handler -1.
  EXPECT_EQ(DDDocGetNewCryptHandler(pdDoc), static_cast<DUAtom>(-1));
}

TEST_F(DocProperties, SecurityAddedWithOwnerRightsIsSavedEncrypted)
{
  PageMakers makers;
  ServedPrompt served;
  FakeSecurityDialogs dialogs;
  NoteRecorder notes;
  SaveOffers offers(true);
  const std::string path = writePdf(scratchFile("open.pdf"), "/Title (O)");
  YSDoc* doc = openFile(path);
  ASSERT_TRUE(doc);
  runDialog(1, [&](QDialog&, YDocPropViewController& dialog) {
    auto* page = dynamic_cast<YDocSecuViewController*>(dialog.secuController());
    ASSERT_TRUE(page);
    page->loadView();
    EXPECT_EQ(page->secMethodPopupBtn()->currentIndex(), 0);
    EXPECT_FALSE(page->settingsBtn()->isEnabled());
    EXPECT_FALSE(page->detailsBtn()->isEnabled());
    // An unprotected document allows everything.
    for (QLabel* line : page->valueLabels())
      EXPECT_EQ(line->text(), LocalizedString::Lookup(QStringLiteral("IDS_DOCINFO_ALLOW")));
    // No prompt: the document is open with every right. The save offer
    // is answered "save now".
    chooseMethod(page, 1);
    // The settings dialog was asked once, and no password step had been queued for a prompt.
    EXPECT_EQ(dialogs.settings, 1);
    EXPECT_EQ(page->secMethodPopupBtn()->currentIndex(), 1);
    EXPECT_TRUE(page->settingsBtn()->isEnabled());
    // This one note is the save offer itself, which SaveOffers passed on to the recorder.
    EXPECT_EQ(notes.notes.size(), 1);
    // Cancel comes too late to take the security back: it has been saved already, as the reopened
    // file shows.
    dialog.cancelBtn()->click();
  });
  EXPECT_EQ(gSaveOffers, 1);
  EXPECT_EQ(gMethodChanges, 1);
  // Closes the viewer's copy, so that the handler and the permissions below are read from the
  // saved file.
  closeDoc(doc);
  DDDoc reopened = openPdf(path);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(DDDocGetCryptHandler(reopened), DUAtomFromString("Standard"));
  // The file opens without a password, since only a permission password was set, but the right to
  // change it is gone.
  EXPECT_EQ(DDDocGetPermissionsEx(reopened) & 0x2u, 0u);
  DDDocClose(reopened);
}

namespace {

// The real additional-metadata dialog, opened from the Description page.
class MetadataDialog : public DocProperties {
protected:
  // The frame and document set-up of the base class comes first. The file of remembered values is
  // deleted, so that entries from an earlier test or run cannot fill the drop-down menus.
  void SetUp() override
  {
    DocProperties::SetUp();
    YDocInstallAdditionalDataMaker();
    QFile::remove(YPrefsData::prefsFilePath());
  }
  // Clears the file panels and the permission check here, so a test may leave them set. The base
  // class goes last, because it closes the documents and frames.
  void TearDown() override
  {
    YDocSetAdditionalDataMaker(nullptr);
    DVSetFilePanelFactories(nullptr, nullptr);
    DVSetDocPermCheck(nullptr);
    QFile::remove(YPrefsData::prefsFilePath());
    DocProperties::TearDown();
  }
  // Opens the metadata dialog from the properties' Description page, acts
  // in it, then confirms the properties when it was confirmed.
  void runMetadata(std::function<void(YDocAdditionalDataViewController&)> action)
  {
    runDialog(0, [this, action](QDialog& window, YDocPropViewController& dialog) {
      // The metadata controller sits inside a plain QDialog, so the step goes by that class name
      // and the controller is looked up as a child. The step is added from within the outer one,
      // because the click below opens the inner dialog.
      runner.steps.push_back({QStringLiteral("QDialog"), [action](QDialog& inner) {
                                auto* metadata =
                                    inner.findChild<YDocAdditionalDataViewController*>();
                                ASSERT_TRUE(metadata);
                                action(*metadata);
                              }});
      dialog.descController()->additionalButton()->click();
      // OK is pressed whenever the properties window is still open, however the inner dialog
      // ended.
      if (window.isVisible())
        dialog.okBtn()->click();
    });
  }
  // Returns an empty string for a document without a packet, which some tests use as their
  // starting point.
  static QString packetOf(YSDoc* doc)
  {
    DUText stored = DDDocGetXAPMetadata(doc->getPDDoc());
    const QString xmp = NSStringFromASText(stored);
    DUTextDestroy(stored);
    return xmp;
  }
  // Walks nested rows as well and returns the first match, or null. It compares the beginning
  // only, because a row's text can go on after the name.
  static QTreeWidgetItem* rowTitled(QTreeWidget* tree, const QString& start)
  {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0).startsWith(start))
        return *it;
    return nullptr;
  }
};

const QString kDcNs = QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"");

// A packet to start from: a model is ready only with one.
std::string pdfWithPacket(const char* name, const std::string& info)
{
  return writePdf(
      scratchFile(name), info,
      packetWith(kDcNs, QStringLiteral("<dc:format>application/pdf</dc:format>")).toStdString());
}

// The file closes when it goes out of scope, so its content is on disk by the time the path is
// used.
std::string xmpFile(const char* name, const QString& content)
{
  const std::string path = scratchFile(name);
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::WriteOnly);
  file.write(content.toUtf8());
  return path;
}

} // namespace

TEST_F(MetadataDialog, RememberedAuthorIsAppendedAndTheFileIsWrittenOnOk)
{
  // Leaves one remembered author and nothing else, so exactly one menu entry and one enabled
  // button are to be expected below.
  YDocInfoXMP earlier;
  earlier.author = QStringLiteral("Rem");
  YPrefsData().saveDoc(earlier);
  YSDoc* doc = openFile(pdfWithPacket("remember.pdf", "/Author (A)"));
  ASSERT_TRUE(doc);
  runMetadata([](YDocAdditionalDataViewController& dialog) {
    YDocAdditionalDescViewController& page = *dialog.descController();
    ASSERT_EQ(page.dropButtons().size(), 8u);
    // Button 1 belongs to the author and has something to offer; button 0 has no remembered values
    // and stays disabled.
    EXPECT_TRUE(page.dropButtons()[1]->isEnabled());
    EXPECT_FALSE(page.dropButtons()[0]->isEnabled());
    QMenu* menu = page.getMenuByName(page.getNameByDropBtn(page.dropButtons()[1]));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    // Choosing a remembered author adds it after a semicolon and keeps the one already there.
    menu->actions().front()->trigger();
    EXPECT_EQ(page.authorField()->text().toStdString(), "A;Rem");
    page.keywordsTextView()->setPlainText(QStringLiteral("k1"));
    dialog.okButton()->click();
  });
  EXPECT_NE(packetOf(doc).indexOf(QStringLiteral("Rem")), -1);
  // A fresh object that loads the file, so the lists below show what OK has stored.
  YPrefsData prefs;
  prefs.createXmlDoc();
  // The joined text "A;Rem" is stored as two authors, and "Rem", which was remembered before, is
  // not listed twice.
  EXPECT_EQ(prefs.authorItems(), (QStringList{QStringLiteral("A"), QStringLiteral("Rem")}));
  EXPECT_EQ(prefs.keywordsItems(), QStringList{QStringLiteral("k1")});
}

TEST_F(MetadataDialog, ItsWindowIsTitledAndCanNeitherMinimiseNorResize)
{
  YSDoc* doc = openFile(pdfWithPacket("titled.pdf", "/Title (T)"));
  ASSERT_TRUE(doc);
  // The checks sit inside a step, so without this flag the test would pass if the dialog never
  // opened.
  bool ran = false;
  runMetadata([&ran](YDocAdditionalDataViewController& dialog) {
    ran = true;
    QWidget* window = dialog.window();
    // The controller must be embedded in a window of its own; otherwise the title and flags below
    // would be read from the wrong widget.
    EXPECT_NE(window, &dialog);
    EXPECT_EQ(window->windowTitle().toStdString(),
              LocalizedString::Lookup("IDS_ADDITIONAL_XMP_TITLE").toStdString());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    // Equal limits leave no room for resizing.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    dialog.cancelButton()->click();
  });
  EXPECT_TRUE(ran);
  closeDoc(doc);
}

TEST_F(MetadataDialog, OkWritesThePacketOnlyWhenSomethingChanged)
{
  const struct {
    bool changeStatus;
    bool written;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    YSDoc* doc = openFile(pdfWithPacket("status.pdf", "/Title (T)"));
    ASSERT_TRUE(doc);
    const QString before = packetOf(doc);
    runMetadata([&c](YDocAdditionalDataViewController& dialog) {
      if (c.changeStatus)
        dialog.descController()->copyrightStatusPopBtn()->setCurrentIndex(1);
      dialog.okButton()->click();
    });
    EXPECT_EQ(packetOf(doc) != before, c.written) << c.changeStatus;
    EXPECT_EQ(packetOf(doc).contains(QStringLiteral("Marked")), c.written);
    // Holds for both cases: OK stores the remembered values even when the document itself is not
    // touched.
    EXPECT_TRUE(QFileInfo::exists(YPrefsData::prefsFilePath()));
    closeDoc(doc);
  }
}

TEST_F(MetadataDialog, ADocumentWithoutAPacketGetsOneOnlyForMadeEdits)
{
  // Without edits, a later change of the Info title alone must not bring
  // the packet started for the dialog into the document either.
  const struct {
    bool edit;
    const char* infoTitle;
  } cases[] = {{true, "Fresh"}, {false, "Info only"}};
  for (const auto& c : cases) {
    YSDoc* doc = openFile(writePdf(scratchFile("nopacket.pdf"), "/Title (T)"));
    ASSERT_TRUE(doc);
    // Makes sure that the document really starts without a packet, as the second case would prove
    // nothing otherwise.
    ASSERT_TRUE(packetOf(doc).isEmpty());
    runDialog(0, [this, &c](QDialog&, YDocPropViewController& dialog) {
      runner.steps.push_back({QStringLiteral("QDialog"), [&c](QDialog& inner) {
                                auto* metadata =
                                    inner.findChild<YDocAdditionalDataViewController*>();
                                ASSERT_TRUE(metadata);
                                YDocAdditionalDescViewController& page =
                                    *metadata->descController();
                                EXPECT_EQ(page.docTitleField()->text(), QStringLiteral("T"));
                                if (c.edit) {
                                  page.docTitleField()->setText(QStringLiteral("Fresh"));
                                  page.keywordsTextView()->setPlainText(QStringLiteral("orchid"));
                                }
                                metadata->okButton()->click();
                              }});
      dialog.descController()->additionalButton()->click();
      // Typed on the Description page after the metadata dialog has closed, so Info gets a new
      // title while the metadata stays unedited.
      if (!c.edit)
        dialog.descController()->titleField()->setText(QLatin1String(c.infoTitle));
      dialog.okBtn()->click();
    });
    // Info receives the title in both cases, once from the metadata dialog and once from the
    // Description page.
    EXPECT_EQ(YuPDDocGetInfo(doc->getPDDoc(), "Title"), QLatin1String(c.infoTitle));
    const QString packet = packetOf(doc);
    if (c.edit) {
      EXPECT_TRUE(packet.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">Fresh")))
          << packet.toStdString();
      EXPECT_TRUE(packet.contains(QStringLiteral("<rdf:li>orchid</rdf:li>")));
      // A packet made from nothing needs its opening processing instruction as well as the edited
      // values.
      EXPECT_TRUE(packet.startsWith(QStringLiteral("<?xpacket begin=")));
    } else {
      EXPECT_TRUE(packet.isEmpty()) << packet.toStdString();
    }
    closeDoc(doc);
  }
}

TEST_F(MetadataDialog, AdvancedPageAppendsDeletesAndCancelDropsIt)
{
  const std::string bag = xmpFile(
      "bag.xmp", packetWith(kDcNs, QStringLiteral("<dc:subject><rdf:Bag><rdf:li>Apple</rdf:li>"
                                                  "<rdf:li>Pear</rdf:li></rdf:Bag></dc:subject>")));
  const QString packet =
      packetWith(kDcNs + QStringLiteral(" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""),
                 QStringLiteral("<photoshop:CaptionWriter>Writer</photoshop:CaptionWriter>"));
  YSDoc* doc = openFile(writePdf(scratchFile("advanced.pdf"), "/Title (T)", packet.toStdString()));
  ASSERT_TRUE(doc);
  // Lets the test choose the file: the panel returns gChosenPaths, and the runner answers it under
  // the name "openPanel".
  DVSetFilePanelFactories(&test_panels::choosingOpenPanel, nullptr);
  test_panels::gChosenPaths = {QString::fromStdString(bag)};
  const QString before = packetOf(doc);

  // Cancel after append and delete leaves the document as it was.
  runDialog(0, [this](QDialog& window, YDocPropViewController& dialog) {
    runner.steps.push_back({QStringLiteral("QDialog"), [this](QDialog& inner) {
                              auto& metadata =
                                  *inner.findChild<YDocAdditionalDataViewController*>();
                              // Row 1 of the list on the left brings up the Advanced page.
                              metadata.catalogOutlineView()->setCurrentRow(1);
                              YDocAdditionalAdvancedViewController& page =
                                  *metadata.advancedController();
                              runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
                              page.appendBtn()->click();
                              // Items of a bag are numbered from 1, so Pear, the second one, shows
                              // that the whole bag has arrived.
                              EXPECT_TRUE(rowTitled(page.xmlTreeOutlineView(), "[2]:Pear"));
                              QTreeWidgetItem* writer =
                                  rowTitled(page.xmlTreeOutlineView(), "photoshop:CaptionWriter");
                              ASSERT_TRUE(writer);
                              page.xmlTreeOutlineView()->setCurrentItem(writer);
                              page.deleteBtn()->click();
                              metadata.cancelButton()->click();
                            }});
    dialog.descController()->additionalButton()->click();
    window.close();
  });
  // Compares the complete packet, so any trace of the append or the deletion would show.
  EXPECT_EQ(packetOf(doc), before);

  // OK on the Advanced page hands the appended values back; a deletion is written.
  runMetadata([this](YDocAdditionalDataViewController& dialog) {
    dialog.catalogOutlineView()->setCurrentRow(1);
    YDocAdditionalAdvancedViewController& page = *dialog.advancedController();
    // The row is there again, since the deletion in the cancelled dialog was dropped along with
    // the dialog.
    QTreeWidgetItem* writer = rowTitled(page.xmlTreeOutlineView(), "photoshop:CaptionWriter");
    ASSERT_TRUE(writer);
    page.xmlTreeOutlineView()->setCurrentItem(writer);
    ASSERT_TRUE(page.deleteBtn()->isEnabled());
    page.deleteBtn()->click();
    EXPECT_FALSE(rowTitled(page.xmlTreeOutlineView(), "photoshop:CaptionWriter"));
    // The chosen path is still the bag from above, so only the answer to the panel has to be
    // queued again.
    runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
    page.appendBtn()->click();
    dialog.okButton()->click();
  });
  const QString after = packetOf(doc);
  EXPECT_FALSE(after.contains(QStringLiteral("CaptionWriter"))) << after.toStdString();
  EXPECT_TRUE(after.contains(QStringLiteral("Pear")));
  YPrefsData prefs;
  prefs.createXmlDoc();
  // The appended subject counts as keywords after OK, so it is also remembered for the next
  // document.
  EXPECT_TRUE(prefs.keywordsItems().contains(QStringLiteral("Pear")));
}

TEST_F(MetadataDialog, UnusableFilesShowANoteAndChangeNothing)
{
  // Three ways for a file to be unusable: elements that are never closed, a document type
  // declaration, and a path where no file exists.
  const std::string malformed = xmpFile("malformed.xmp", QStringLiteral("<x:xmpmeta><rdf:RDF>"));
  const std::string dtd =
      xmpFile("dtd.xmp",
              QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE x SYSTEM \"http://example.invalid/"
                             "x.dtd\"><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"));
  const std::string missing = scratchFile("missing.xmp");
  QFile::remove(QString::fromStdString(missing));
  // A folder that cannot be written to: its place is a plain file.
  const QString readOnly = QString::fromStdString(xmpFile("not-a-folder", QStringLiteral("x")));
  const std::string path = pdfWithPacket("notes.pdf", "/Title (T)");
  YSDoc* doc = openFile(path);
  ASSERT_TRUE(doc);
  const QString before = packetOf(doc);
  // Keeps the bytes of the open PDF, because its own path is later offered as a place to save the
  // XMP.
  const QByteArray pdfBytes = [&] {
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  NoteRecorder notes;
  DVSetFilePanelFactories(&test_panels::choosingOpenPanel, &test_panels::choosingPanel);
  runMetadata([&](YDocAdditionalDataViewController& dialog) {
    dialog.catalogOutlineView()->setCurrentRow(1);
    YDocAdditionalAdvancedViewController& page = *dialog.advancedController();
    const int rows = page.xmlTreeOutlineView()->topLevelItemCount();
    // Each of the three files is tried with Append and with Replace, which makes the six notes
    // counted below. The number of rows must not change, so a failed Replace may not empty the
    // tree first.
    for (const std::string& file : {malformed, dtd, missing}) {
      test_panels::gChosenPaths = {QString::fromStdString(file)};
      runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
      page.appendBtn()->click();
      runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
      page.replaceBtn()->click();
      EXPECT_EQ(page.xmlTreeOutlineView()->topLevelItemCount(), rows) << file;
    }
    EXPECT_EQ(notes.notes.size(), 6);
    // Two targets have to be refused: one whose folder is a plain file, and the open document
    // itself. They bring the notes from six to eight.
    for (const QString& target :
         {readOnly + QStringLiteral("/out.xmp"), QString::fromStdString(path)}) {
      test_panels::gChosenPath = target;
      runner.steps.push_back({"savePanel", nullptr, QDialog::Accepted});
      page.saveBtn()->click();
    }
    EXPECT_EQ(notes.notes.size(), 8);
    // OK after nothing but refused actions counts as no edit, so the packet checked next has to be
    // unchanged.
    dialog.okButton()->click();
  });
  EXPECT_EQ(packetOf(doc), before);
  EXPECT_FALSE(QFileInfo::exists(readOnly + QStringLiteral("/out.xmp")));
  QFile f(QString::fromStdString(path));
  f.open(QIODevice::ReadOnly);
  // The refused save must not have touched a single byte of the PDF.
  EXPECT_EQ(f.readAll(), pdfBytes);
}

TEST_F(MetadataDialog, WithoutModifyPermissionEverythingIsDisabled)
{
  // With a remembered title and author, the drop-down buttons would have something to offer.
  // Finding them disabled therefore shows the effect of the missing permission and not of empty
  // lists.
  YDocInfoXMP earlier;
  earlier.title = QStringLiteral("Old");
  earlier.author = QStringLiteral("Rem");
  YPrefsData().saveDoc(earlier);
  // Stays set until TearDown clears it, so it also covers the moment when the properties are
  // closed.
  DVSetDocPermCheck(&refuseModify);
  ASSERT_TRUE(openFile(pdfWithPacket("report.pdf", "/Title (T)")));
  runMetadata([](YDocAdditionalDataViewController& dialog) {
    YDocAdditionalDescViewController& page = *dialog.descController();
    for (QWidget* field : std::initializer_list<QWidget*>{
             page.docTitleField(), page.authorField(), page.authorTitleField(),
             page.descWriterField(), page.copyrightInfoUrlField(), page.copyrightStatusPopBtn()})
      EXPECT_FALSE(field->isEnabled());
    for (QPlainTextEdit* view :
         {page.descTextView(), page.keywordsTextView(), page.copyrightNoticeTextView()})
      EXPECT_TRUE(view->isReadOnly());
    for (QToolButton* button : page.dropButtons())
      EXPECT_FALSE(button->isEnabled());
    YDocAdditionalAdvancedViewController& advanced = *dialog.advancedController();
    for (QPushButton* button :
         {advanced.replaceBtn(), advanced.appendBtn(), advanced.saveBtn(), advanced.deleteBtn()})
      EXPECT_FALSE(button->isEnabled());
    // The proposed name is the document's own file name with its extension replaced: "report.pdf"
    // gives "report.xmp".
    EXPECT_EQ(
        YDocAdditionalAdvancedViewController::proposedFileName(DVAppGetActiveDoc()).toStdString(),
        "report.xmp");
    dialog.cancelButton()->click();
  });
}
