// Export through the from-PDF conversion handlers: the handler gets a
// private copy with the unsaved changes and the shown layers, the document
// and its file stay as they were, the result opens as asked, and the menu
// bar's Export rows follow the registered handlers.
#include "DocumentTestSupport.h"

#include "../BuildinAction/UrlRecorder.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSMainMenu.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/YSGlobalData.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Document/YSOpenOtherWithoutSave.h"
#include "Document/YSSaveAsOther.h"
#include "Fixtures.h"
#include "PDF/DUOwned.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/YSFrameController.h"
#include "common/ChoosingSavePanel.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace document_test;
using tessarin::test::addLayer;
using tessarin::test::encryptWithQpdf;
using tessarin::test::makePdf;
using tessarin::test::readFileBytes;

namespace {

// What the handlers saw of the copy they got.
struct Seen {
  int calls = 0;
  // Stays -1 until a handler has run, so it can't be mistaken for a page count.
  int pages = -1;
  // One state for each layer of the copy, in the order of its groups; untouched when the copy has
  // no layers.
  std::vector<DUBool> layers;
  QString copyPath;
  QString target;
};
Seen gSeen;
// What the next conversion answers and whether it asks to replace the
// document.
uint16_t gAnswer = 1;
bool gAskReplace = false;

uint16_t convert(DUCab, uint32_t flags, DDDoc copy, DUPathName path, DUFileSys fileSys, void*,
                 void*)
{
  ++gSeen.calls;
  EXPECT_EQ(flags, 5u);
  gSeen.pages = DDDocGetNumPages(copy);
  gSeen.copyPath = NSStringFromPDDoc(copy);
  gSeen.target = NSStringFromASPath(fileSys, path);
  if (const int32_t n = DDDocGetNumOCGs(copy); n > 0) {
    DabObj* groups = DDDocGetOCGs(copy);
    // The buffer has one entry more than there are groups, and the resize below drops it again.
    // With one layer it is two entries while the states are read and one afterwards, which is what
    // the layer test compares.
    gSeen.layers.assign(size_t(n) + 1, 0);
    DDOCContextGetOCGStates(DDDocGetOCContext(copy), groups, gSeen.layers.data());
    gSeen.layers.resize(size_t(n));
    // The array of groups belongs to the caller, so it is freed once the states are read.
    DUfree(groups);
  }
  // The recording comes before this return, so a failed conversion still counts as a call, but it
  // leaves no file at the target.
  if (gAnswer != 1)
    return gAnswer;
  // The target's name decides, not the position of the handler. Saving the copy itself lets a test
  // count the pages of the result and so see whether unsaved deletions reached it.
  if (gSeen.target.endsWith(QLatin1String(".pdf"))) {
    _t_DDDocCopyParams params{};
    params.size = sizeof params;
    params.newPath = path;
    params.fileSys = fileSys;
    params.saveChanges = 1;
    DDDocCopyToFile(copy, &params);
  } else {
    QFile out(gSeen.target);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("exported");
  }
  // Reached only after a result was written, so a failed conversion never asks to replace the
  // document.
  if (gAskReplace)
    setOpenOtherWithoutSave(1);
  return 1;
}

// These are at file scope because the handlers are given pointers to them, which must stay good
// after registerHandlers() returns.
const _t_DVConversionFileFilter kPng[] = {{"png"}};
const _t_DVConversionFileFilter kRtf[] = {{"rtf"}};
const _t_DVConversionFileFilter kPdf[] = {{"pdf"}};

// Registered in this order: position 1 PNG, 2 RTF, 3 PDF/A.
void registerHandlers()
{
  struct Spec {
    const char* id;
    const _t_DVConversionFileFilter* filter;
  };
  for (const Spec& spec : {Spec{"com.ynok.quarnel.png", kPng}, Spec{"com.ynok.quarnel.rtf", kRtf},
                           Spec{"com.test.pdfa", kPdf}}) {
    // Zeroed for each format, so the entries not set below are null. All three formats share
    // convert(), and tests tell them apart by position, target and proposal.
    _t_DVConversionFromPDFHandler handler{};
    handler.common.size = sizeof handler;
    std::strcpy(handler.common.uniqueID, spec.id);
    handler.common.fileFilters = spec.filter;
    handler.common.numFileFilters = 1;
    handler.common.Convert = reinterpret_cast<void*>(&convert);
    DVAppRegisterFromPDFHandler(&handler);
  }
}

// Counted from 1, while SaveAsOther counts from 0; exportTo() takes the one off. The save panel
// has PDF ahead of them, so there RTF is 3.
constexpr int16_t kPngPosition = 1;
constexpr int16_t kRtfPosition = 2;
constexpr int16_t kPdfPosition = 3;

// The save panel answers the type it was opened with and records the
// proposal.
int16_t& gPreselected = test_panels::gShownFilter;
QString& gProposedName = test_panels::gProposedName;
// What the panel returns as the chosen file. A test sets it before it runs a command that opens
// the panel.
QString& gChosen = test_panels::gChosenPath;

// Gives every test the same three handlers, a matching filter list and a save panel that answers
// from test_panels. Tests either call exportTo(), which goes past the panel, or run a document
// command or menu row, which goes through it.
class Exporting : public DocumentTest {
protected:
  void SetUp() override
  {
    DocumentTest::SetUp();
    // The recorder and the switches are globals, so they are reset here; otherwise a failure set
    // by one test would carry into the next.
    gSeen = {};
    gAnswer = 1;
    gAskReplace = false;
    registerHandlers();
    // The order and the ids must match registerHandlers(). A format's place in this list decides
    // its number in the panel: RTF has index 1 and is preselected as 3, after PDF as 1 and PNG as
    // 2.
    YSDocHooks::conversionFilters.install([] {
      return std::vector<YSConversionFilter>{
          {QStringLiteral("com.ynok.quarnel.png"),
           QStringLiteral("PNG"),
           {QStringLiteral("png")},
           {}},
          {QStringLiteral("com.ynok.quarnel.rtf"),
           QStringLiteral("RTF"),
           {QStringLiteral("rtf")},
           {}},
          {QStringLiteral("com.test.pdfa"), QStringLiteral("PDF/A"), {QStringLiteral("pdf")}, {}}};
    });
    DVSetFilePanelFactories(nullptr, &test_panels::choosingTypedPanel);
  }
  void TearDown() override
  {
    DVSetFilePanelFactories(nullptr, nullptr);
    DocumentTest::TearDown();
    // Every copy a handler got is gone, with the folder made for it.
    if (!gSeen.copyPath.isEmpty()) {
      // Checks the folder and not just the file, since the copy's folder is made for it alone. A
      // test that ran no handler leaves copyPath empty and skips this.
      EXPECT_FALSE(QFileInfo::exists(QFileInfo(gSeen.copyPath).path()));
    }
    // The registered handlers go with the shared data, so the next SetUp() starts from none and
    // the positions begin at 1 again.
    YSGlobalData::destroySharedForTesting();
  }

  // Starts the export directly, with the panel's answers as arguments. The position is one of the
  // constants above, so kRtfPosition (2) reaches SaveAsOther as 1. The path object lives until the
  // call returns and then releases the path.
  bool exportTo(YSDoc* doc, const QString& target, int16_t position, bool openAfter)
  {
    const DUOwnedPath path(ASPathNameFromString(target));
    return SaveAsOther(doc->getPDDoc(), path.get(), DUGetDefaultFileSys(), 0, position - 1,
                       openAfter);
  }
  QString file(const char* name) { return QDir(QString::fromStdString(folder())).filePath(name); }
};

} // namespace

TEST_F(Exporting, TheHandlerGetsAPrivateCopyWithTheChangesWhileTheDocumentStays)
{
  const std::string path = makePdf(folder() + "/three.pdf", 3);
  // Taken before the edit, to show at the end that the export did not write the unsaved change
  // into the document's own file.
  const std::string bytes = readFileBytes(path);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  // Leaves two of three pages in memory while the file on disk still has three. The handler seeing
  // two pages proves that the copy comes from the open document and not from its file.
  DDDocDeletePages(doc->getPDDoc(), 0, 0, nullptr, nullptr);
  ASSERT_TRUE(doc->isModified());

  EXPECT_TRUE(exportTo(doc, file("three.rtf"), kRtfPosition, false));
  EXPECT_EQ(gSeen.pages, 2);
  EXPECT_NE(gSeen.copyPath, QString::fromStdString(path));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(gSeen.copyPath).path())) << "the copy goes";
  EXPECT_TRUE(QFileInfo::exists(file("three.rtf")));
  EXPECT_EQ(doc->getFilePath(), QString::fromStdString(path));
  EXPECT_EQ(doc->getTitle(), QStringLiteral("three.pdf"));
  // The export is not a save: the document must still count as changed, or closing it could lose
  // the deletion without a prompt.
  EXPECT_TRUE(doc->isModified());
  EXPECT_EQ(readFileBytes(path), bytes);
  EXPECT_TRUE(alerts.messages.isEmpty());

  // A failed conversion answers false and asks nothing.
  gAnswer = 0;
  // Asks for open-after on purpose, so the empty message list shows that the question is put only
  // after a success.
  EXPECT_FALSE(exportTo(doc, file("failed.png"), kPngPosition, true));
  EXPECT_TRUE(alerts.messages.isEmpty());
  // No handler at that position: nothing converts.
  const int calls = gSeen.calls;
  // Position 9 becomes index 8, past the three registered handlers. The call count from before
  // shows that no other handler took its place.
  EXPECT_FALSE(exportTo(doc, file("none.rtf"), 9, true));
  EXPECT_EQ(gSeen.calls, calls);
}

TEST_F(Exporting, ALayerHiddenOnScreenIsHiddenInTheCopy)
{
  const std::string path = makePdf(folder() + "/layer.pdf", 1);
  editFile(path, [](DDDoc, DabDoc dab, DabObj root) { addLayer(dab, root); });
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  DabObj* groups = DDDocGetOCGs(doc->getPDDoc());
  // Two entries for the one layer that addLayer() made, in step with the extra entry that
  // convert() reserves.
  const DUBool hidden[] = {0, 0};
  // Changes the state only in the open document's context, as a click in a layer list would; the
  // file is not touched. The copy must take over this shown state and not the one stored in the
  // file.
  DDOCContextSetOCGStates(DDDocGetOCContext(doc->getPDDoc()), groups, hidden);
  DUfree(groups);

  EXPECT_TRUE(exportTo(doc, file("layer.rtf"), kRtfPosition, false));
  EXPECT_EQ(gSeen.layers, std::vector<DUBool>{0});
}

TEST_F(Exporting, AnEncryptedDocumentsCopyOpensWithItsPassword)
{
  const std::string plain = makePdf(folder() + "/plain.pdf", 2);
  const std::string locked = folder() + "/locked.pdf";
  ASSERT_TRUE(encryptWithQpdf(plain, locked, "user", "owner", 256, true));
  const DUOwnedPath name(ASPathNameFromString(QString::fromStdString(locked)));
  // A writable array and not a literal, since it is passed as the procedure's untyped data, which
  // is not const.
  char password[] = "user";
  YSDoc* doc = YSDoc::openFromFile(name.get(), DUGetDefaultFileSys(), nullptr,
                                   &YSDoc::DefaultPDAuthProcEx, password);
  ASSERT_NE(doc, nullptr);

  // Made after the open and given no steps, so it counts only dialogs that the export itself would
  // run. Reading the copy's pages must work without asking the user again.
  dialog_test::DialogRunner runner;
  EXPECT_TRUE(exportTo(doc, file("locked.rtf"), kRtfPosition, false));
  EXPECT_EQ(gSeen.pages, 2);
  EXPECT_EQ(runner.ran, 0) << "no password asked";
}

TEST_F(Exporting, OpenAfterAsksForTheFolderOfImagesAndTheFileOfOthers)
{
  YSDoc* doc = openPath(makePdf(folder() + "/ask.pdf", 1));
  ASSERT_NE(doc, nullptr);
  // The target's format picks the question, and yes picks the button: 1 to open, 2 to decline.
  struct Case {
    int16_t position;
    const char* target;
    bool yes;
    const char* question;
    bool opensFolder;
  };
  for (const Case& c : {Case{kPngPosition, "ask.png", true, "IDS_OPEN_EXPORT_FOLDER", true},
                        Case{kRtfPosition, "ask.rtf", true, "IDS_OPEN_EXPORT_FILE", false},
                        Case{kRtfPosition, "no.rtf", false, "IDS_OPEN_EXPORT_FILE", false}}) {
    SCOPED_TRACE(c.target);
    // A new recorder for each round, so the list of opened addresses starts empty and the declined
    // case can expect it to stay so.
    action_test::UrlRecorder urls({"file"});
    alerts.messages.clear();
    alerts.icons.clear();
    alerts.buttons = {int16_t(c.yes ? 1 : 2)};
    EXPECT_TRUE(exportTo(doc, file(c.target), c.position, true));
    EXPECT_EQ(alerts.messages,
              QStringList{LocalizedString::Lookup(QString::fromLatin1(c.question))});
    EXPECT_EQ(alerts.icons, std::vector<int32_t>{4}) << "a question, not a warning";
    // For ask.png the place is the folder that holds it, as an image export may write several
    // files; for ask.rtf it is the file itself.
    const QString place = c.opensFolder ? QFileInfo(file(c.target)).path() : file(c.target);
    EXPECT_EQ(urls.opened, c.yes ? QList<QUrl>{QUrl::fromLocalFile(place)} : QList<QUrl>{});
  }
}

TEST_F(Exporting, APdfResultReplacesTheDocumentUnaskedOnlyWhenTheHandlerSaysSo)
{
  for (const bool askReplace : {true, false}) {
    SCOPED_TRACE(askReplace);
    // Written anew under the same name in each round; the documents of the round before were
    // closed at the end of the loop.
    const std::string path = makePdf(folder() + "/source.pdf", 2);
    YSDoc* doc = openPath(path);
    ASSERT_NE(doc, nullptr);
    // Leaves the document modified with one page of two. That makes replacing it a matter for the
    // save prompt, and the one page later identifies the result.
    DDDocDeletePages(doc->getPDDoc(), 0, 0, nullptr, nullptr);
    gAskReplace = askReplace;
    // No answer is queued for either round. With the handler's consent no prompt may come at all,
    // and without it the prompt that comes is not answered with a save or a discard.
    alerts.buttons.clear();
    alerts.messages.clear();
    const QString target = file(askReplace ? "pdfa-yes.pdf" : "pdfa-no.pdf");

    EXPECT_TRUE(exportTo(doc, target, kPdfPosition, true));
    // Looks the document up by the target's path, so a non-null answer means that the result was
    // opened and not merely written.
    YSDoc* shown = YSDocumentController::shared().documentBy(target);
    if (askReplace) {
      EXPECT_TRUE(alerts.messages.isEmpty());
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(DDDocGetNumPages(shown->getPDDoc()), 1);
      EXPECT_EQ(YSDocumentController::shared().documentBy(QString::fromStdString(path)), nullptr);
    } else {
      // The save prompt came and was cancelled: the document stays.
      EXPECT_EQ(alerts.messages.size(), 1);
      EXPECT_EQ(shown, nullptr);
      EXPECT_NE(YSDocumentController::shared().documentBy(QString::fromStdString(path)), nullptr);
    }
    for (YSDoc* open : YSDocumentController::shared().documents())
      open->close(true);
    settle();
  }
  // convert() set this to 1 in the first round. It must be back at 0, or a later open would drop a
  // modified document unasked.
  EXPECT_EQ(openOtherWithoutSave(), 0);
}

TEST_F(Exporting, AnotherOpenDocumentsFileIsRefusedAndTheOwnFileOnlyWithOpenAfter)
{
  const std::string otherPath = makePdf(folder() + "/other.pdf", 1);
  const std::string link = folder() + "/link.pdf";
  // The link has another name but leads to the same file, so a comparison of path strings alone
  // would let the export overwrite an open document.
  std::filesystem::create_symlink(otherPath, link);
  YSDoc* doc = openPath(makePdf(folder() + "/own.pdf", 2));
  ASSERT_NE(openPath(otherPath), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string ownBytes = readFileBytes(doc->getFilePath().toStdString());
  const QString locked = LocalizedString::Lookup(QStringLiteral("error_save_file_locked"));

  for (const std::string& target : {otherPath, link}) {
    SCOPED_TRACE(target);
    alerts.messages.clear();
    EXPECT_FALSE(exportTo(doc, QString::fromStdString(target), kPdfPosition, true));
    EXPECT_EQ(alerts.messages, QStringList{locked});
  }
  alerts.messages.clear();
  // Without open-after the document would stay open over a file that had changed beneath it, so
  // its own path is refused like another document's.
  EXPECT_FALSE(exportTo(doc, doc->getFilePath(), kPdfPosition, false));
  EXPECT_EQ(alerts.messages, QStringList{locked});
  // The refusals come before any conversion, so neither a copy nor a partial result is made for
  // them.
  EXPECT_EQ(gSeen.calls, 0) << "no handler ran";

  // Onto its own file: a failure leaves the file as it was, nothing beside.
  gAnswer = 0;
  EXPECT_FALSE(exportTo(doc, doc->getFilePath(), kPdfPosition, true));
  EXPECT_EQ(readFileBytes(doc->getFilePath().toStdString()), ownBytes);
  // The three entries are other.pdf, link.pdf and own.pdf. Hidden files are listed too, so a
  // leftover temporary file with a dotted name would raise the count.
  EXPECT_EQ(QDir(QString::fromStdString(folder())).entryList(QDir::Files | QDir::Hidden).size(), 3);

  // A success replaces the document by the result, unasked.
  const QString own = doc->getFilePath();
  // Two pages become one, so the page count below tells the exported result from the old file
  // content.
  DDDocDeletePages(doc->getPDDoc(), 0, 0, nullptr, nullptr);
  gAnswer = 1;
  alerts.messages.clear();
  EXPECT_TRUE(exportTo(doc, own, kPdfPosition, true));
  EXPECT_TRUE(alerts.messages.isEmpty());
  // Looked up again by path, because doc was replaced by the export and must not be used after it.
  YSDoc* replaced = YSDocumentController::shared().documentBy(own);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(DDDocGetNumPages(replaced->getPDDoc()), 1);
  EXPECT_FALSE(replaced->isModified());
}

TEST_F(Exporting, EachCommandPreselectsItsHandlerAndRenamesTheProposal)
{
  YSDoc* doc = openPath(makePdf(folder() + "/cmd.pdf", 1));
  ASSERT_NE(doc, nullptr);
  // PNG and RTF have handlers and get their own type and extension. JPEG has none here, so the
  // panel falls back to PDF at 1 and the proposal keeps its .pdf name.
  struct Case {
    void (YSDoc::*command)();
    int16_t preselected; // counted from 1, PDF first
    const char* proposal;
  };
  for (const Case& c :
       {Case{&YSDoc::exportToPNG, 2, "cmd.png"}, Case{&YSDoc::exportToRTF, 3, "cmd.rtf"},
        Case{&YSDoc::exportToJPEG, 1, "cmd.pdf"}}) {
    SCOPED_TRACE(c.proposal);
    gChosen = file(c.proposal);
    alerts.confirms = {false};
    dialog_test::DialogRunner runner;
    // Accepting the panel unchanged returns gChosen with the preselected type, so the test sees
    // the command's own choice.
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& dialog) { dialog.accept(); }});
    (doc->*c.command)();
    EXPECT_EQ(runner.ran, 1);
    EXPECT_EQ(gPreselected, c.preselected);
    EXPECT_EQ(gProposedName, QString::fromLatin1(c.proposal));
  }
  EXPECT_TRUE(doc->canExportTo());
  EXPECT_TRUE(doc->canExportToImage());

  const std::string portfolio = folder() + "/portfolio.pdf";
  // The /Collection entry in the catalog is what makes a PDF a portfolio. Both export checks
  // refuse such a document although handlers are registered.
  makePdf(portfolio, std::vector<tessarin::test::PageSpec>(1),
          "/Collection << /Type /Collection >>");
  YSDoc* package = openPath(portfolio);
  ASSERT_NE(package, nullptr);
  EXPECT_FALSE(package->canExportTo());
  EXPECT_FALSE(package->canExportToImage());
}

// With a handler for every format, each of the eleven commands preselects
// its own and proposes its extension; the handler at that place converts.
TEST_F(Exporting, EveryCommandReachesItsOwnHandler)
{
  // Two text formats share the extension txt, so the proposal can't tell them apart; the
  // preselected position does.
  struct Format {
    void (YSDoc::*command)();
    const char* id;
    const char* extension;
  };
  static const Format formats[] = {
      {&YSDoc::exportToPNG, "com.ynok.quarnel.png", "png"},
      {&YSDoc::exportToRTF, "com.ynok.quarnel.rtf", "rtf"},
      {&YSDoc::exportToJPEG, "com.ynok.quarnel.jpeg", "jpg"},
      {&YSDoc::exportToJPX, "com.ynok.quarnel.jpx", "jpf"},
      {&YSDoc::exprotToTIFF, "com.ynok.quarnel.tiff", "tif"},
      {&YSDoc::exportToSimpleText, "com.ynok.quarnel.TextTransSimple", "txt"},
      {&YSDoc::exportToUnicodeText, "com.ynok.quarnel.TextTransUnicode", "txt"},
      {&YSDoc::exportToWordDocx, "com.ynok.quarnel.docx", "docx"},
      {&YSDoc::exportToXLS, "com.ynok.quarnel.xls", "xls"},
      {&YSDoc::exportToXLSX, "com.ynok.quarnel.xlsx", "xlsx"},
      {&YSDoc::exportToPPTX, "com.ynok.quarnel.pptx", "pptx"},
  };
  // PNG and RTF are registered already, then PDF/A; the others follow in
  // the order of the list, as the dialog offers them.
  static std::vector<YSConversionFilter> filters;
  filters = YSDocHooks::conversionFilters();
  // Sized once and never grown, because each handler is given the address of its entry and a
  // reallocation would leave those pointers dangling. The first two entries stay unused.
  static std::vector<_t_DVConversionFileFilter> extensions(std::size(formats));
  // Starts at 2 since formats[0] and formats[1], PNG and RTF, came with SetUp().
  for (size_t i = 2; i < std::size(formats); ++i) {
    std::strcpy(extensions[i].extension, formats[i].extension);
    _t_DVConversionFromPDFHandler handler{};
    handler.common.size = sizeof handler;
    std::strcpy(handler.common.uniqueID, formats[i].id);
    handler.common.fileFilters = &extensions[i];
    handler.common.numFileFilters = 1;
    handler.common.Convert = reinterpret_cast<void*>(&convert);
    DVAppRegisterFromPDFHandler(&handler);
    // Added in step with the registration, so an index in filters is also the handler's index.
    // JPEG is formats[2] but lands at index 3 behind PDF/A, and the panel shows it as 5.
    filters.push_back({QString::fromLatin1(formats[i].id),
                       QString::fromLatin1(formats[i].extension),
                       {QString::fromLatin1(formats[i].extension)},
                       {}});
  }
  // The lambda needs no capture because filters is static, so the hook stays usable after this
  // function ends.
  YSDocHooks::conversionFilters.install([] { return filters; });

  YSDoc* doc = openPath(makePdf(folder() + "/each.pdf", 1));
  ASSERT_NE(doc, nullptr);
  for (const Format& format : formats) {
    SCOPED_TRACE(format.id);
    const QString proposal = QStringLiteral("each.") + QString::fromLatin1(format.extension);
    gChosen = file(proposal.toLatin1().constData());
    alerts.confirms = {false};
    dialog_test::DialogRunner runner;
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& dialog) { dialog.accept(); }});
    const int calls = gSeen.calls;
    (doc->*format.command)();
    EXPECT_EQ(runner.ran, 1);
    // Searched by id and not taken from the loop's index, as PDF/A sits between RTF and the rest.
    const auto at = std::find_if(filters.begin(), filters.end(), [&](const YSConversionFilter& f) {
      return f.uniqueID == QLatin1String(format.id);
    });
    ASSERT_NE(at, filters.end());
    // The panel counts its types from 1 with PDF first, the conversions after.
    EXPECT_EQ(gPreselected, int16_t(at - filters.begin()) + 2);
    EXPECT_EQ(gProposedName, proposal);
    // Exactly one more call: the command converted once, and the target that convert() recorded
    // has the proposed name.
    EXPECT_EQ(gSeen.calls, calls + 1);
    EXPECT_EQ(QFileInfo(gSeen.target).fileName(), proposal);
  }
}

TEST_F(Exporting, ExportRowsNeedAnExportableDocumentAndAHandlerForTheirFormat)
{
  YSDoc* doc = openPath(makePdf(folder() + "/rows.pdf", 1));
  ASSERT_NE(doc, nullptr);
  YSMainMenu bar(YSDocPresenter::of(doc)->frameController());
  const char* rows[] = {"doExportToRTF:",         "doExportToWordDocx:",   "doExportToExcel:",
                        "doExportToExcelXlsx:",   "doExportToPowerPoint:", "doExportToTextSimple:",
                        "doExportToTextUnicode:", "doExportToJPEG:",       "doExportToJPEG2000:",
                        "doExportToPNG:",         "doExportToTIFF:"};
  const QString noConverter = YSLocalized("tooltip_export_no_converter");
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    QAction* item = bar.actionNamed(QString::fromLatin1(row));
    ASSERT_NE(item, nullptr);
    // Only two of the eleven rows have a handler. PDF/A is registered too, but no row belongs to
    // it, so it must not enable one.
    const bool registered =
        std::strcmp(row, "doExportToRTF:") == 0 || std::strcmp(row, "doExportToPNG:") == 0;
    EXPECT_EQ(bar.validateMenuItem(item), registered);
    // Checked in both directions: a disabled row explains that the converter is missing, and an
    // enabled row must not say so. Validation runs first, since the tip is read from the same item
    // afterwards.
    EXPECT_EQ(item->toolTip() == noConverter, !registered);
  }

  // The RTF row opens Save As with its handler chosen.
  gChosen = file("rows.rtf");
  alerts.confirms = {false};
  dialog_test::DialogRunner runner;
  runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& dialog) { dialog.accept(); }});
  EXPECT_TRUE(bar.perform(bar.actionNamed(QStringLiteral("doExportToRTF:"))));
  EXPECT_EQ(runner.ran, 1);
  // One more than the handler's position, because PDF holds the first place in the panel.
  EXPECT_EQ(gPreselected, kRtfPosition + 1);
  EXPECT_TRUE(QFileInfo::exists(file("rows.rtf")));

  // With no handler registered every row is disabled.
  YSGlobalData::destroySharedForTesting();
  // The same menu bar is asked again, so validation has to follow the current registrations and
  // not an answer kept from before.
  for (const char* row : rows)
    EXPECT_FALSE(bar.validateMenuItem(bar.actionNamed(QString::fromLatin1(row)))) << row;
}
