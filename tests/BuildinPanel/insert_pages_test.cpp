// Inserting pages from files, the clipboard and as blank pages, over
// numbered documents shown in a fake page view: which sources are usable,
// where their pages land, and what the insert, new pages, insert location
// and preview dialogs answer.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/PageInsertWindowController.h"
#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/YSInsertPagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSNewPagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"
#include "BuildinPanel/Thumbnail/YSPreviewWindowController.h"
#include "CommandUI/YSCombineRecord.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVConversion.h"
#include "DialogTestSupport.h"
#include "Document/YSDocWindows.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "Viewer/FakePageView.h"
#include "Viewer/FakeViewHost.h"

#include <folvane/hft.h>

#include "common/ChoosingSavePanel.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using thumbnail_test::PageTest;

namespace {

// Looks the key up at run time, so expected alerts are compared with the localized string for that
// key and not with wording copied into the tests.
QString text(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

using test_panels::choosingOpenPanel;
using test_panels::gChosenPaths;

// A to-PDF handler for ".txt" that answers a two-page document.
int gConversions = 0;
// Counts its calls in gConversions, so a test can tell that a text file was converted and a PDF
// was not. The new document is handed over through out and is not closed here; the return value 1
// reports success.
uint16_t convertText(DUCab, uint32_t, DUPathName, DUFileSys, DDDoc* out, void*, void*)
{
  ++gConversions;
  DDDoc doc = DDDocCreate();
  for (int i = 0; i < 2; ++i) {
    // The box is in 16.16 fixed point, hence the shifts: the first page is 300 points wide, the
    // second 301, and both are 792 high.
    const _t_DUFixedRect box{0, 792 << 16, (300 + i) << 16, 0};
    // Page i is created after page i - 1, so the first pass gives -1 to start an empty document.
    // The page handle that comes back is released at once because just the document is needed.
    DDPageRelease(DDDocCreatePage(doc, i - 1, &box));
  }
  *out = doc;
  return 1;
}

// Kept at namespace scope because the handler stores a pointer to this filter, not a copy of it.
const _t_DVConversionFileFilter kTextFilter = {"txt"};

void registerTextConverter()
{
  // Static, so the record passed by address below outlives this function. The initializer runs
  // once, however often a test registers the converter.
  static const _t_DVConversionToPDFHandler handler = [] {
    _t_DVConversionToPDFHandler h{};
    // The size field tells the receiver which layout of the struct was filled in; the value
    // initialization above leaves the fields not set here at zero or null.
    h.common.size = sizeof h;
    h.common.fileFilters = &kTextFilter;
    h.common.numFileFilters = 1;
    std::strcpy(h.common.uniqueID, "InsertTest:Text");
    h.common.Convert = reinterpret_cast<void*>(&convertText);
    return h;
  }();
  DVAppRegisterToPDFHandler(&handler);
}

// The clipboard entry of the conversion table: a one-page document of
// width 400 written at the path.
HFT gClipTable = nullptr;
// Set by the clipboard test to make the conversion entry answer null, as if there were nothing to
// convert.
bool gClipboardEmpty = false;
// The path the last conversion was asked to write to, kept so that the test can look for a file
// left behind.
QString gClipPath;
DDDoc clipboardEntry(const char* path)
{
  // Recorded before the empty check, so the path is known for a failed conversion too.
  gClipPath = QString::fromUtf8(path);
  if (gClipboardEmpty)
    return nullptr;
  // A width of 400 is 200 above the tag width, so order() reports this page as 200, a number that
  // the small target documents do not use.
  const std::string file = tessarin::test::makePdf(path, {tessarin::test::PageSpec{400, 500}});
  DUPathName name = ASPathNameFromString(QString::fromUtf8(file.c_str()));
  DDDoc doc = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
  // The path name is released as soon as the open call is done with it; the document returned
  // below belongs to the caller.
  DUFileSysReleasePath(nullptr, name);
  return doc;
}

// Answers version 1 and refuses others with null. The table is built on the first request and
// reused until the clipboard test destroys it and resets gClipTable, which makes the next request
// build a new one.
HFT provideClipboard(HFTServer server, uint32_t version, void*)
{
  if (version != 1)
    return nullptr;
  if (!gClipTable) {
    // Entries are addressed by index, so the table needs one slot more than the index of the
    // clipboard entry; the lower slots are not filled in here.
    gClipTable = HFTNew(server, kConvertFileClipboardEntry + 1);
    HFTReplaceEntry(gClipTable, kConvertFileClipboardEntry,
                    reinterpret_cast<void*>(&clipboardEntry), 0);
  }
  return gClipTable;
}

// Shared ground for the insertion tests. show() opens a target and points the fake view at it,
// source() makes files with recognizable pages, and runner_ holds scripted steps that answer the
// dialogs a test expects to open, while notes_ collects the alerts.
class InsertTest : public PageTest {
protected:
  // The chosen paths and the conversion count are globals that outlive a test, so they are reset
  // here; otherwise one test's files or count would show up in the next. The base fixture is set
  // up first.
  void SetUp() override
  {
    PageTest::SetUp();
    DVSetFilePanelFactories(&choosingOpenPanel, nullptr);
    gChosenPaths.clear();
    gConversions = 0;
  }
  // Undoes the process-wide hooks before the base fixture goes down, so that no later test meets
  // this one's file panel, dialog runner or conversion table.
  void TearDown() override
  {
    DVSetFilePanelFactories(nullptr, nullptr);
    SetInsertDialogRunner(nullptr);
    ResetClipboardConversionTable();
    PageTest::TearDown();
  }

  // A numbered document shown at page current.
  YSDoc* show(int pages, int current = 0, const std::string& name = "target.pdf")
  {
    // The numbered file gives each page its index as tag, so order() on a fresh three-page target
    // reads 0, 1, 2. A failed open returns null and leaves the fake view as it was, which is why
    // callers assert on the result.
    YSDoc* doc = openPath(numberedFile(pages, name));
    if (!doc)
      return nullptr;
    // The view is one member shared by the whole test, so a second call moves it to the new
    // document. Page count and current page must agree with that document, because dialogs take
    // the current page as their default place. The page index is zero-based.
    view_.document = doc->dvDoc();
    view_.layout.pages = pages;
    view_.layout.current = current;
    view_.layout.logical = current;
    views_.view = view_.handle();
    return doc;
  }

  // A file of pages whose widths are 200 + first, 200 + first + 1, ...
  QString source(const std::string& name, int pages, int first)
  {
    // The width is the page's identity. With first 10 and two pages the widths are 210 and 211,
    // which order() reads back as 10 and 11, so a test can see where each source page landed.
    // Choose first so that the tags do not overlap those of the target.
    std::vector<tessarin::test::PageSpec> specs(static_cast<std::size_t>(pages));
    for (int i = 0; i < pages; ++i)
      specs[static_cast<std::size_t>(i)].width = thumbnail_test::kTagWidth + first + i;
    return QString::fromStdString(tessarin::test::makePdf(folder() + "/" + name, specs));
  }

  // Writes the body as it is, up to the first null character, so a file can have an extension that
  // does not match its content. The file is flushed and closed when the local QFile is destroyed
  // on return, before the caller uses the path.
  QString plain(const std::string& name, const std::string& body)
  {
    const QString path = QString::fromStdString(folder() + "/" + name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body.c_str());
    return path;
  }

  // Goes through the real button and not accept(), so the dialog's own checks run and may keep it
  // open.
  static void ok(QDialog& d) { dialog_test::clickWidget(d.findChild<QWidget*>("okButton")); }

  viewer_test::FakePageView view_;
  viewer_test::FakeViewHost views_;
  dialog_test::DialogRunner runner_;
  dialog_test::NoteRecorder notes_;
};

// Follows files through both stages: choosing filters the paths, and preparing opens or converts
// what is left. Order matters because the list order later becomes the insertion order.
TEST_F(InsertTest, ChoosingAndVettingKeepTheUsableFilesInOrder)
{
  registerTextConverter();
  YSDoc* doc = show(3);
  ASSERT_NE(doc, nullptr);
  const QString self = NSStringFromPDDoc(doc->pdDoc());
  const QString a = source("a.pdf", 2, 10);
  const QString b = plain("b.txt", "text");

  // The open document among several is left out with one alert.
  gChosenPaths = {a, self, b};
  // A step with no action just closes the panel with the given result; the paths it answers come
  // from gChosenPaths.
  runner_.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
  const std::optional<QStringList> chosen = GetFilesForInsertion(doc->dvDoc());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, QStringList({a, b}));
  EXPECT_EQ(notes_.notes, QStringList({text("thumbnail_error_insertpages_insertself_multi")}));
  const YSDocItems items = PrepareDocsForInsertion(doc->dvDoc(), *chosen);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].file(), a);
  EXPECT_EQ(items[1].file(), b);
  // For a converted file, file() still names the chosen source while pdfFile() names something
  // else. The count of one below shows that a.pdf did not go through the converter.
  EXPECT_NE(items[1].pdfFile(), b);
  EXPECT_EQ(DDDocGetNumPages(items[1].pdDoc()), 2);
  EXPECT_EQ(gConversions, 1);

  // Choosing only the open document asks again; cancelling answers nothing.
  notes_.notes.clear();
  gChosenPaths = {self};
  // Two steps are needed: the first accepts the panel with the open document alone, which raises
  // the alert, and the second rejects the panel that opens again. The answer is then empty, and
  // just one alert was shown.
  runner_.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
  runner_.steps.push_back({"openPanel", nullptr, QDialog::Rejected});
  EXPECT_FALSE(GetFilesForInsertion(doc->dvDoc()));
  EXPECT_EQ(notes_.notes, QStringList({text("thumbnail_error_insertpages_insertself")}));
}

// Each source is prepared on its own, so the single alert expected belongs to that file. The
// unknown extension is reported with its full path, the broken and the locked file with the bare
// file name.
TEST_F(InsertTest, RefusedSourcesEachTellWhy)
{
  YSDoc* doc = show(3);
  ASSERT_NE(doc, nullptr);
  const QString xfa = QString::fromStdString(
      tessarin::test::makePdf(folder() + "/form.pdf", {tessarin::test::PageSpec{}},
                              "/AcroForm << /Fields [] /XFA (<xdp:xdp/>) >>"));
  const QString xyz = plain("notes.xyz", "?");
  const QString broken = plain("broken.pdf", "not a pdf");
  // Opens without a password but refuses taking its pages.
  const std::string locked = folder() + "/locked.pdf";
  // The user password is empty, so the file opens without asking; the owner password and the
  // extract option put the restriction in place.
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(source("open.pdf", 1, 0).toStdString(), locked, "",
                                              "owner", 128, true, {"--extract=n"}));
  {
    // Checks the fixture itself first: the file must open and must withhold page extraction, or
    // the locked case below would prove nothing. The document is closed again before the file is
    // prepared for insertion.
    DUPathName name = ASPathNameFromString(QString::fromStdString(locked));
    DDDoc opened = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
    DUFileSysReleasePath(nullptr, name);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(DDDocPermRequest(opened, DD_PERM_OBJ_DOC, DD_PERM_OPR_EXTRACT_PAGES, nullptr),
              DD_PERM_REQUEST_GRANTED);
    DDDocClose(opened);
  }
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {xfa, text("thumbnail_error_insertpages_insertxfa")},
      {xyz, YSLocalizedFormat("error_open_file_failure", {xyz})},
      {broken, YSLocalizedFormat("thumbnail_error_insertpages_protected", {"broken.pdf"})},
      {QString::fromStdString(locked),
       YSLocalizedFormat("thumbnail_error_insertpages_protected", {"locked.pdf"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    notes_.notes.clear();
    EXPECT_TRUE(PrepareDocsForInsertion(doc->dvDoc(), {c.path}).empty());
    EXPECT_EQ(notes_.notes, QStringList({c.message}));
  }
  // The refused sources must leave the target as it was.
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 1, 2}));
}

// With a single file no dialog step is scripted: the place comes from the arguments. Page indexes
// are zero-based, so inserting after 4 in a six-page target puts the new pages 10, 11, 12 between
// 4 and 5, and inserting before 0 puts them at the front.
TEST_F(InsertTest, DirectInsertionLandsAfterOrBeforeThePage)
{
  const struct {
    int32_t page;
    bool after;
    std::vector<int> order;
  } cases[] = {
      {4, true, {0, 1, 2, 3, 4, 10, 11, 12, 5}},
      {4, false, {0, 1, 2, 3, 10, 11, 12, 4, 5}},
      {0, false, {10, 11, 12, 0, 1, 2, 3, 4, 5}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    // The counter goes into the file name, so each case starts from a fresh target and not from
    // one that an earlier case has already extended.
    YSDoc* doc = show(6, 0, "target" + std::to_string(n++) + ".pdf");
    ASSERT_NE(doc, nullptr);
    RealInsert({source("three.pdf", 3, 10)}, true, c.page, c.after, doc->dvDoc());
    EXPECT_EQ(order(doc->pdDoc()), c.order);
  }
}

// With two files RealInsert opens the insert dialog, and the order left in its list decides the
// order of the pages. The place is still the one passed in: before page 1, so the result starts
// with 0, then b's page 20, then a's pages 10 and 11.
TEST_F(InsertTest, SeveralFilesAreOrderedInTheDialogAndInsertedInListOrder)
{
  YSDoc* doc = show(3);
  ASSERT_NE(doc, nullptr);
  const QString a = source("a.pdf", 2, 10);
  const QString b = source("b.pdf", 1, 20);
  bool hintShown = false;
  runner_.steps.push_back({"YSInsertPagesWindowController", [&](QDialog& d) {
                             auto* table = d.findChild<QTableView*>("tableFiles");
                             // An ASSERT in here leaves just this lambda, not the test, which is
                             // why the outcome is also copied to hintShown and checked again after
                             // the dialog has closed.
                             ASSERT_NE(table, nullptr);
                             EXPECT_EQ(table->model()->rowCount(), 2);
                             // Visibility is asked relative to the dialog, so the answer does not
                             // depend on the dialog itself being on screen. With several files the
                             // hint stands in place of the settings.
                             hintShown = d.findChild<QWidget*>("labelHint")->isVisibleTo(&d) &&
                                         !d.findChild<QWidget*>("stackSetting")->isVisibleTo(&d);
                             // b moves up above a.
                             table->selectionModel()->select(table->model()->index(1, 0),
                                                             QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
                             dialog_test::clickWidget(d.findChild<QWidget*>("btnUp"));
                             ok(d);
                           }});
  RealInsert({a, b}, true, 1, false, doc->dvDoc());
  EXPECT_EQ(runner_.ran, 1);
  EXPECT_TRUE(hintShown);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 20, 10, 11, 1, 2}));
}

// Walks the list from three files down to none and checks the buttons at each stage. It ends with
// Cancel, so runModal answers 0 and the target keeps its one page.
TEST_F(InsertTest, TheInsertDialogsListButtonsFollowTheSelection)
{
  YSDoc* doc = show(1);
  ASSERT_NE(doc, nullptr);
  YSDocItems items = PrepareDocsForInsertion(
      doc->dvDoc(), {source("a.pdf", 1, 10), source("b.pdf", 1, 20), source("c.pdf", 1, 30)});
  ASSERT_EQ(items.size(), 3u);
  YSInsertPagesWindowController dlg;
  runner_.steps.push_back({"YSInsertPagesWindowController", [&](QDialog& d) {
                             QTableView* table = dlg.tableFiles();
                             // Clears first and then adds row by row. The Select flag extends the
                             // selection, so {0, 1} ends with both rows selected; ClearAndSelect
                             // would keep just the last one.
                             const auto select = [&](std::initializer_list<int> rows) {
                               table->selectionModel()->clear();
                               for (int row : rows)
                                 table->selectionModel()->select(table->model()->index(row, 0),
                                                                 QItemSelectionModel::Select |
                                                                     QItemSelectionModel::Rows);
                             };
                             // One target page: the location buttons are off.
                             EXPECT_FALSE(dlg.location().first->isEnabled());
                             EXPECT_TRUE(dlg.location().current->isChecked());
                             EXPECT_FALSE(dlg.radioSrcRange()->isEnabled());
                             select({0, 1});
                             EXPECT_TRUE(dlg.btnDelete()->isEnabled());
                             EXPECT_TRUE(dlg.okButton()->isEnabled());
                             // With two rows selected, moving and previewing are off, while
                             // deleting and OK remain available.
                             EXPECT_FALSE(dlg.btnUp()->isEnabled());
                             EXPECT_FALSE(dlg.btnDown()->isEnabled());
                             EXPECT_FALSE(dlg.btnPreview()->isEnabled());
                             dialog_test::clickWidget(dlg.btnDelete());
                             // Both selected rows are gone, leaving c.pdf, and the selection moves
                             // to the row that remains, so the next click on delete works without
                             // selecting again.
                             ASSERT_EQ(dlg.files().size(), 1u);
                             EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);
                             // One file left: its range can be chosen.
                             EXPECT_TRUE(dlg.radioSrcRange()->isEnabled());
                             // The end of the range starts at the page count of the remaining
                             // file, which is 1.
                             EXPECT_EQ(dlg.editSrcTo()->text(), QStringLiteral("1"));
                             dialog_test::saveScreenshot(&d, d.objectName());
                             // Removing the last file leaves nothing to insert, so OK must go off.
                             dialog_test::clickWidget(dlg.btnDelete());
                             EXPECT_FALSE(dlg.okButton()->isEnabled());
                             dialog_test::clickWidget(d.findChild<QWidget*>("cancelButton"));
                           }});
  EXPECT_EQ(dlg.runModal(doc->dvDoc(), true, true, std::move(items)), 0);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0}));
}

TEST_F(InsertTest, ALongPathWidensTheColumnInsteadOfBeingCut)
{
  YSDoc* doc = show(2);
  ASSERT_NE(doc, nullptr);
  // 184 characters with the extension: short enough for common file name limits, and long enough
  // to exceed the width of the table once the folder is added.
  const std::string name = std::string(180, 'n') + ".pdf";
  YSDocItems items = PrepareDocsForInsertion(doc->dvDoc(), {source(name, 1, 10)});
  ASSERT_EQ(items.size(), 1u);
  YSInsertPagesWindowController dlg;
  int column = 0;
  int visible = 0;
  runner_.steps.push_back({"YSInsertPagesWindowController", [&](QDialog& d) {
                             // Waiting this way keeps the event loop running, so layout work that
                             // is posted or on a timer can finish before the widths are read.
                             QTest::qWait(450);
                             column = dlg.tableFiles()->columnWidth(0);
                             // The viewport is the part that shows cells, without frame or scroll
                             // bars, so a wider column means that the table scrolls sideways.
                             visible = dlg.tableFiles()->viewport()->width();
                             dialog_test::clickWidget(d.findChild<QWidget*>("cancelButton"));
                           }});
  EXPECT_EQ(dlg.runModal(doc->dvDoc(), true, true, std::move(items)), 0);
  EXPECT_GT(column, visible);
}

// The target's current page is 2, yet choosing the first page overrides it. The range fields count
// from 1 and include both ends: 3 to 5 of the pages tagged 10 to 15 gives 12, 13 and 14.
TEST_F(InsertTest, OneFileWithARangeGoesBeforeTheFirstPage)
{
  YSDoc* doc = show(4, 2);
  ASSERT_NE(doc, nullptr);
  YSDocItems items = PrepareDocsForInsertion(doc->dvDoc(), {source("six.pdf", 6, 10)});
  YSInsertPagesWindowController dlg;
  runner_.steps.push_back({"YSInsertPagesWindowController", [&](QDialog& d) {
                             // No row starts selected: OK waits for one.
                             QTableView* table = dlg.tableFiles();
                             EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
                             EXPECT_FALSE(dlg.okButton()->isEnabled());
                             // A real click at the middle of the row, so that the selection comes
                             // about as it does for a user and not through the selection model.
                             QTest::mouseClick(
                                 table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                 table->visualRect(table->model()->index(0, 0)).center());
                             EXPECT_TRUE(dlg.okButton()->isEnabled());
                             dialog_test::clickWidget(dlg.radioSrcRange());
                             dlg.editSrcFrom()->setText("3");
                             dlg.editSrcTo()->setText("5");
                             // Entry 1 of this popup means before the chosen page; the first-page
                             // button then picks page 0, and together they place the range at the
                             // very front.
                             dlg.location().popup->setCurrentIndex(1);
                             dialog_test::clickWidget(dlg.location().first);
                             ok(d);
                           }});
  EXPECT_EQ(dlg.runModal(doc->dvDoc(), true, true, std::move(items)), 1);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({12, 13, 14, 0, 1, 2, 3}));
}

// Calls InsertPages directly, past the vetting that would already have turned the file away, to
// show that the insertion itself refuses and leaves the page count alone.
TEST_F(InsertTest, ARefusedSourceAddsNoPage)
{
  YSDoc* doc = show(2);
  ASSERT_NE(doc, nullptr);
  const std::string plainFile = source("plain.pdf", 2, 10).toStdString();
  const std::string locked = folder() + "/locked.pdf";
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(plainFile, locked, "", "owner", 128, true,
                                              {"--modify=none", "--extract=n"}));
  DUPathName name = ASPathNameFromString(QString::fromStdString(locked));
  // From here on the local name hides the fixture's source() helper, so the plain file has to be
  // made before this line.
  DDDoc source = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
  DUFileSysReleasePath(nullptr, name);
  ASSERT_NE(source, nullptr);
  // The test depends on the library denying insertion for this file. If it is granted, the test is
  // skipped, and the document is closed first because the skip returns at once.
  if (DDDocPermRequest(source, DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT, nullptr) ==
      DD_PERM_REQUEST_GRANTED) {
    DDDocClose(source);
    GTEST_SKIP() << "the restricted fixture still grants page insertion";
  }
  EXPECT_FALSE(InsertPages(doc->dvDoc(), 0, source, 0, 2));
  EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), 2);
  // The counterpart to the refusal: the same target and place accept a page from the target's own
  // document, so the failure above came from the source and not from the other arguments.
  EXPECT_TRUE(InsertPages(doc->dvDoc(), 0, doc->pdDoc(), 0, 1));
  DDDocClose(source);
}

// The new pages dialog: the size it opens on, the unit fields and checks,
// and the pages OK makes.
class NewPagesTest : public InsertTest {
protected:
  // Like show(), but with the page sizes given, and without setting a current page, which the size
  // tests do not look at.
  YSDoc* showSized(const std::vector<tessarin::test::PageSpec>& pages, const std::string& name)
  {
    YSDoc* doc = openPath(tessarin::test::makePdf(folder() + "/" + name, pages));
    if (!doc)
      return nullptr;
    view_.document = doc->dvDoc();
    view_.layout.pages = static_cast<int>(pages.size());
    views_.view = view_.handle();
    return doc;
  }

  // Reads the media box as stored, in points, without applying the page's rotation. A landscape
  // page made by turning a portrait one would therefore show up as portrait here.
  static std::pair<float, float> size(DDDoc pd, int page)
  {
    DDPage p = DDDocAcquirePage(pd, page);
    _t_DUFixedRect media{};
    DDPageGetMediaBox(p, &media);
    DDPageRelease(p);
    return {DUFixedToFloat(media.right - media.left), DUFixedToFloat(media.top - media.bottom)};
  }
};

// The half-point difference in the first case still counts as one size and picks entry 6. In the
// second, the page turned by 90 degrees is shown as 841.89 by 595.28, so both pages agree and the
// custom entry 11 takes that size. In the third the sizes differ, and the choice falls back to
// entry 0.
TEST_F(NewPagesTest, OpensOnTheDocumentsPageSize)
{
  using tessarin::test::PageSpec;
  const struct {
    std::vector<PageSpec> pages;
    int selected;
    QString width, height;
  } cases[] = {
      {{PageSpec{612, 792}, PageSpec{612.5, 791.5}}, 6, "522", "756"},
      {{PageSpec{841.89, 595.28}, PageSpec{595.28, 841.89, 90}}, 11, "841.89", "595.28"},
      {{PageSpec{595.28, 841.89}, PageSpec{612, 792}}, 0, "522", "756"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    YSDoc* doc = showSized(c.pages, "sized" + std::to_string(n++) + ".pdf");
    ASSERT_NE(doc, nullptr);
    YSNewPagesWindowController dlg;
    runner_.steps.push_back({"YSNewPagesWindowController", [&](QDialog& d) {
                               EXPECT_EQ(dlg.popupSize()->currentIndex(), c.selected);
                               // For entries other than the custom one the fields keep 522 by 756,
                               // whatever the pages measure; the first and third cases show the
                               // same pair.
                               EXPECT_EQ(dlg.editWidth()->text(), c.width);
                               EXPECT_EQ(dlg.editHeight()->text(), c.height);
                               // The custom entry shows the size fields and hides the orientation,
                               // the other entries the reverse.
                               EXPECT_EQ(dlg.stackSize()->isVisibleTo(&d), c.selected == 11);
                               EXPECT_EQ(dlg.stackOrientation()->isVisibleTo(&d), c.selected != 11);
                               dialog_test::clickWidget(d.findChild<QWidget*>("cancelButton"));
                             }});
    EXPECT_EQ(dlg.runModal(doc->dvDoc()), 0);
  }
}

// The size is kept apart from the rounded text in the field. 300 mm shows as 11.81 inches;
// converting that text back would give 299.97, but switching back to millimetres must show 300
// again.
TEST_F(NewPagesTest, UnitsConvertFromTheStoredValueAndLimitsCorrect)
{
  YSDoc* doc = show(2);
  ASSERT_NE(doc, nullptr);
  YSNewPagesWindowController dlg;
  QStringList widths;
  runner_.steps.push_back({"YSNewPagesWindowController", [&](QDialog& d) {
                             dlg.popupSize()->setCurrentIndex(11);
                             dlg.popupButtonClicked(dlg.popupSize());
                             // The handler runs after the index is set and before the text is
                             // read, so the recorded width is the one converted to the new unit.
                             const auto unit = [&](int index) {
                               dlg.popupUnit()->setCurrentIndex(index);
                               dlg.popupButtonClicked(dlg.popupUnit());
                               widths << dlg.editWidth()->text();
                             };
                             // The document's 200-point pages are the custom size.
                             unit(2);
                             dlg.editWidth()->setText("300");
                             // Tells the dialog about the edit, so that 300 becomes the stored
                             // value the following unit changes start from.
                             dlg.controlTextDidChange(dlg.editWidth());
                             unit(1);
                             unit(2);
                             // Entry 0 is points: 300 / 25.4 * 72 gives 850.39.
                             unit(0);
                             unit(2);
                             // Below the minimum: alert, the field holds it.
                             dlg.editWidth()->setText("2");
                             // OK is refused and the dialog stays open, which is why the corrected
                             // text can be read next and Cancel is still needed to end it.
                             ok(d);
                             widths << dlg.editWidth()->text();
                             dialog_test::clickWidget(d.findChild<QWidget*>("cancelButton"));
                           }});
  EXPECT_EQ(dlg.runModal(doc->dvDoc()), 0);
  EXPECT_EQ(widths, QStringList({"70.56", "11.81", "300", "850.39", "300", "2.54"}));
  EXPECT_EQ(notes_.notes, QStringList({YSLocalizedFormat("thumbnail_error_newpages_widthrange",
                                                         {"2.54", "5080"})}));
}

// A count outside 1 to 120 is replaced by the nearest limit, with the same alert for both ends,
// and the dialog stays open. The third OK succeeds with a count of 2.
TEST_F(NewPagesTest, CountIsHeldAndLandscapeLegalIsMade)
{
  YSDoc* doc = show(2, 1);
  ASSERT_NE(doc, nullptr);
  YSNewPagesWindowController dlg;
  QStringList counts;
  runner_.steps.push_back({"YSNewPagesWindowController", [&](QDialog& d) {
                             for (const char* typed : {"0", "500"}) {
                               dlg.editNumber()->setText(typed);
                               ok(d);
                               counts << dlg.editNumber()->text();
                             }
                             // Entry 7 is 8.5 by 14 inches, that is 612 by 1008 points. Landscape
                             // swaps the two in the media box itself, as size() confirms below.
                             dlg.popupSize()->setCurrentIndex(7);
                             dlg.popupOrientation()->setCurrentIndex(1);
                             dlg.editNumber()->setText("2");
                             // The popup is left on its default, after, so choosing the first page
                             // puts the new pages at indexes 1 and 2 and keeps the original first
                             // page in front.
                             dialog_test::clickWidget(dlg.location().first);
                             ok(d);
                           }});
  EXPECT_EQ(dlg.runModal(doc->dvDoc()), 1);
  EXPECT_EQ(counts, QStringList({"1", "120"}));
  const QString range = YSLocalizedFormat("thumbnail_error_newpages_numberrange", {"120"});
  EXPECT_EQ(notes_.notes, QStringList({range, range}));
  ASSERT_EQ(DDDocGetNumPages(doc->pdDoc()), 4);
  EXPECT_EQ(size(doc->pdDoc(), 1), std::make_pair(1008.0f, 612.0f));
  EXPECT_EQ(size(doc->pdDoc(), 2), std::make_pair(1008.0f, 612.0f));
  EXPECT_EQ(order(doc->pdDoc()).front(), 0);
}

// The dialog inserts nothing; it answers a result, a side and a zero-based page. Untouched, it
// gives after page 3, the view's current page. Cancelling gives 0 with the side at after and the
// page at 0.
TEST_F(InsertTest, TheInsertLocationDialogAnswersThePlace)
{
  YSDoc* doc = show(5, 3);
  ASSERT_NE(doc, nullptr);
  const struct {
    std::function<void(PageInsertWindowController&)> act;
    bool ok;
    int64_t ret;
    bool after;
    int32_t page;
  } cases[] = {
      {[](PageInsertWindowController&) {}, true, 1, true, 3},
      {[](PageInsertWindowController& c) {
         c.locationList()->setCurrentIndex(1);
         dialog_test::clickWidget(c.firstPageRadio());
       },
       true, 1, false, 0},
      {[](PageInsertWindowController& c) {
         dialog_test::clickWidget(c.inputPageRadio());
         EXPECT_FALSE(c.currentPageRadio()->isChecked());
         c.inputPageText()->setFocus();
         // The typed number lies beyond the five pages, so it is held to the last one, index 4.
         // The field counts from 1 while the answer counts from 0.
         dialog_test::typeText(c.inputPageText(), "99");
       },
       true, 1, true, 4},
      {[](PageInsertWindowController&) {}, false, 0, true, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n++);
    // Each case gets its own dialog, so no choice made in one carries over to the next.
    const auto dlg = PageInsertWindowController::create(doc->pdDoc());
    EXPECT_EQ(dlg->inputPageText()->text(), QStringLiteral("1"));
    runner_.steps.push_back({"PageInsertWindowController", [&](QDialog& d) {
                               c.act(*dlg);
                               dialog_test::clickWidget(
                                   d.findChild<QWidget*>(c.ok ? "okButton" : "cancelButton"));
                             }});
    EXPECT_EQ(dlg->runModal(), c.ret);
    EXPECT_EQ(dlg->getIsInsertAfter(), c.after);
    EXPECT_EQ(dlg->getInsertAtPageNum(), c.page);
  }
}

// Goes through three states in order: no conversion table, a table whose conversion yields
// nothing, and a working one. The insert location dialog may open in the last state alone, which
// is why the run count is checked after each call.
TEST_F(InsertTest, ClipboardPagesLandAtTheChosenPlaceAndLeaveNoFile)
{
  YSDoc* doc = show(3, 1);
  ASSERT_NE(doc, nullptr);
  // Static, so the hook's lambda can reach it without a capture. It is assigned separately because
  // a static initializer runs just once per process.
  static YSDoc* active = nullptr;
  active = doc;
  // Takes out the present hook and keeps the means to restore it. The checks from here on are
  // EXPECTs, which do not end the test, so a failed one still lets the clean-up at the end run.
  const std::function<void()> putBack = YSDocWindowHooks::currentDocument.withdraw();
  YSDocWindowHooks::currentDocument.install([] { return static_cast<YSFrameDocument*>(active); });
  // Without the conversion table nothing happens.
  InsertPageFromClipboardExecute(nullptr);
  EXPECT_EQ(runner_.ran, 0);

  // From here the table can be found under this name, so the same command that did nothing above
  // now reaches the conversion.
  HFTServer server = HFTServerNew("RARA:ConvertFile", &provideClipboard, nullptr, nullptr);
  gClipboardEmpty = true;
  InsertPageFromClipboardExecute(nullptr);
  EXPECT_EQ(runner_.ran, 0);
  // A recorded path proves that the conversion was really called and that the command stopped on
  // its null answer.
  EXPECT_FALSE(gClipPath.isEmpty());
  EXPECT_FALSE(QFile::exists(gClipPath));
  gClipboardEmpty = false;
  runner_.steps.push_back(
      {"PageInsertWindowController", [&](QDialog& d) {
         // Entry 1 means before, and the current page is index 1, so the clipboard page tagged 200
         // goes between 0 and 1.
         d.findChild<KeyboardNavigationComboBox*>("mLocationList")->setCurrentIndex(1);
         ok(d);
       }});
  InsertPageFromClipboardExecute(nullptr);
  EXPECT_EQ(runner_.ran, 1);
  // Before the current page (page 2).
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 200, 1, 2}));
  // The conversion did write this file, so its absence shows that the command removed it after
  // inserting the page.
  EXPECT_FALSE(QFile::exists(gClipPath));
  // The table is destroyed before the server that made it, and the pointer is cleared so that
  // provideClipboard does not hand out a dead table later.
  if (gClipTable)
    HFTDestroy(gClipTable);
  gClipTable = nullptr;
  HFTServerDestroy(server);
  putBack();
}

// Covers a missing document, a single page, and moving through ten pages by typing and with the
// buttons. pageNum() counts from 0 while the field counts from 1.
TEST_F(InsertTest, PreviewStepsThroughThePagesRenderingEachOnce)
{
  DDDoc one = nullptr;
  DDDoc ten = nullptr;
  // Each pair carries a page count and the address of the variable that receives the document, so
  // one loop opens both.
  for (auto [pages, out] : {std::pair{1, &one}, std::pair{10, &ten}}) {
    const QString path = source("p" + std::to_string(pages) + ".pdf", pages, 0);
    DUPathName name = ASPathNameFromString(path);
    *out = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
    DUFileSysReleasePath(nullptr, name);
  }
  // Without a document the call answers -1001 at once; no dialog step is scripted for it.
  EXPECT_EQ(YSPreviewWindowController().runModal(nullptr, "x"), -1001);

  YSPreviewWindowController single;
  runner_.steps.push_back(
      {"YSPreviewWindowController", [&](QDialog& d) {
         // With one page there is nowhere to go, so the first and last buttons are off from the
         // start.
         EXPECT_FALSE(single.btnFirst()->isEnabled());
         EXPECT_FALSE(single.btnLast()->isEnabled());
         EXPECT_EQ(single.editPage()->text(), YSLocalizedFormat("thumbnail_pageofnum", {"1", "1"}));
         EXPECT_TRUE(single.previewView()->imageView()->isVisibleTo(&d));
         d.done(1);
       }});
  EXPECT_EQ(single.runModal(one, "one.pdf"), 1);

  YSPreviewWindowController preview;
  std::vector<int32_t> pages;
  int renders = 0;
  runner_.steps.push_back({"YSPreviewWindowController", [&](QDialog& d) {
                             // Setting the text does not finish an edit, so the end-of-editing
                             // handler is called by hand before the page is read.
                             const auto typed = [&](const char* value) {
                               preview.editPage()->setText(value);
                               preview.controlTextDidEndEditing();
                               pages.push_back(preview.pageNum());
                             };
                             // Numbers out of range are held to the nearest page: 0 gives index 0
                             // and 999 gives index 9. Text in the field's own form, 4 of 10, is
                             // read by its leading number and gives index 3.
                             typed("0");
                             typed("999");
                             typed("4 of 10");
                             // Taken while page 4 is showing. Typing 4 again must leave the count
                             // unchanged, as the page has already been rendered.
                             renders = preview.previewView()->renderCount();
                             typed("4");
                             EXPECT_EQ(preview.previewView()->renderCount(), renders);
                             preview.btnFirst()->click();
                             pages.push_back(preview.pageNum());
                             preview.btnLast()->click();
                             pages.push_back(preview.pageNum());
                             d.done(1);
                           }});
  EXPECT_EQ(preview.runModal(ten, "ten.pdf"), 1);
  EXPECT_EQ(pages, std::vector<int32_t>({0, 9, 3, 3, 0, 9}));
  DDDocClose(one);
  DDDocClose(ten);
}

// Images keep the page's proportions inside a 100 by 100 box. A 400 by 200 page becomes 100 by 50,
// and so does a 200 by 400 page with a rotation of 90; an extra turn of 90 or -90 on the first
// gives 50 by 100.
TEST_F(InsertTest, PageImagesFitTheBoxTurnedAndNeverEmpty)
{
  using tessarin::test::PageSpec;
  // The third page has an empty crop box. Its image must still come out at 100 by 100, the
  // proportions of its 300 by 300 page size.
  const std::string file = tessarin::test::makePdf(
      folder() + "/shapes.pdf",
      {PageSpec{400, 200}, PageSpec{200, 400, 90}, PageSpec{300, 300, 0, "/CropBox [0 0 0 0]"}});
  DUPathName name = ASPathNameFromString(QString::fromStdString(file));
  DDDoc pd = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
  DUFileSysReleasePath(nullptr, name);
  ASSERT_NE(pd, nullptr);
  const struct {
    int page;
    int16_t rotation;
    QSize size;
  } cases[] = {
      {0, 0, {100, 50}},   {1, 0, {100, 50}},  {0, 90, {50, 100}},
      {0, -90, {50, 100}}, {2, 0, {100, 100}},
  };
  for (const auto& c : cases) {
    // Combines page and rotation into one number that differs for each case, for example 2000 for
    // page 2 unturned and -90 for page 0 turned left.
    SCOPED_TRACE(c.page * 1000 + c.rotation);
    const QImage image = DrawPreviewPageImage(pd, c.page, c.rotation, 100, 100);
    EXPECT_EQ(image.size(), c.size);
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
  }
  // The file has three pages, so index 7 does not exist, and the answer is a null image.
  EXPECT_TRUE(DrawPreviewPageImage(pd, 7, 0, 100, 100).isNull());
  DDDocClose(pd);
}

} // namespace
