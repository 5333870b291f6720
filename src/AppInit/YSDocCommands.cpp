/*
 * Creates and opens documents for the New, Open and Create commands. A new page or portfolio
 * passes the open limit, becomes an engine document, takes a numbered title and is opened as a
 * temporary document marked blank. The file commands show a dialog and give the chosen paths to a
 * helper that opens and releases them. The scanner, clipboard and web page commands call entries
 * of function tables found by name and cached in file-level pointers, and do nothing while the
 * table or entry is absent.
 */
#include "AppInit/YSDocCommands.h"

#include "AppInit/AppRecentSource.h"
#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDMSHandler.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/YuFileDialog.h"
#include "DVAPI/YuUserContext.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "PDF/DUOwned.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>

#include <vector>

namespace {

// Numbers for the next untitled document and the next portfolio, counted separately and starting
// at 1 in each run.
int64_t nCounter = 1;
int64_t nPortfolioCounter = 1;
HFT gScanToPDFHFT = nullptr;
HFT gConvertFileHFT = nullptr;
YSDocCommands::PortfolioMaker gPortfolioMaker = nullptr;

// A4 portrait in points.
constexpr double kA4Width = 595.2756;
constexpr double kA4Height = 841.8898;

using ScanEntry = void (*)(int32_t mode, int32_t reserved);
using ClipboardEntry = DDDoc (*)(const char* name);
using WebPageEntry = void (*)();

// The reference is to one of the cached globals, so a table found here is stored there. Only a
// null one is looked up, so a withdrawn table stays cached until forgetOutsideTables runs.
HFT outsideTable(HFT& kept, const char* name)
{
  // A table that is not there yet is looked for again next time.
  if (!kept)
    kept = DUGetHFTByNameAndVersion(DUAtomFromString(name), 1);
  return kept;
}

// Puts the counter in place of the first %d, %ld, %lld or %1. With counter 3, "Untitled %ld"
// becomes "Untitled 3"; a text without a placeholder comes back unchanged.
QString formatCounter(const QString& key, int64_t counter)
{
  static const QRegularExpression placeholder(QStringLiteral("%(?:l{0,2}d|1)"));
  QString text = LocalizedString::Lookup(key);
  const QRegularExpressionMatch match = placeholder.match(text);
  if (match.hasMatch())
    text.replace(match.capturedStart(), match.capturedLength(), QString::number(counter));
  return text;
}

// "D:YYYYMMDDHHmmSS" with the local zone as +HH'mm' or Z.
QString pdfDateNow()
{
  const QDateTime now = QDateTime::currentDateTime();
  QString text = QStringLiteral("D:") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
  const int offset = now.offsetFromUtc();
  if (offset == 0)
    return text + QLatin1Char('Z');
  // The sign is written separately, so the division works on the absolute value. An offset of
  // -12600 seconds is 210 minutes and gives -03'30'.
  const int minutes = qAbs(offset) / 60;
  return text + QStringLiteral("%1%2'%3'")
                    .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void setInfo(DDDoc doc, const char* key, const QString& value)
{
  DUText text = ASTextFromString(value);
  int32_t length = 0;
  // The call returns a copy that is freed below. Its length travels along because encoded text may
  // contain zero bytes.
  char* bytes = DUTextGetDDTextCopy(text, &length);
  DDDocSetInfo(doc, key, bytes, length);
  DUTextDestroy(text);
  DUfree(bytes);
}

// The blank one-page document, or null; nothing is shown on failure.
DDDoc createBlankDocument()
{
  DDDoc doc = nullptr;
  const bool ok = CallInEngineFrame([&] {
    doc = DDDocCreate();
    if (!doc)
      return;
    DDDocLockTWFlag(doc);
    // The order is left, top, right, bottom, so the height comes second and the width third.
    const _t_DUFixedRect mediaBox{FloatToDUFixed(0), FloatToDUFixed(kA4Height),
                                  FloatToDUFixed(kA4Width), FloatToDUFixed(0)};
    DDPage page = DDDocCreatePage(doc, -1, &mediaBox);
    // The flag is unlocked before the close, and doc is set to null so that the check after the
    // frame does not close it a second time.
    if (!page) {
      DDDocUnlockTWFlag(doc);
      DDDocClose(doc);
      doc = nullptr;
      return;
    }
    // Only the page's creation matters here, so its reference is given back at once.
    DDPageRelease(page);
    const QString now = pdfDateNow();
    setInfo(doc, "Author", YuGetLoginName());
    setInfo(doc, "CreationDate", now);
    setInfo(doc, "ModDate", now);
    setInfo(doc, "Creator", LocalizedString::Lookup(QStringLiteral("IDS_CREATOR")));
    setInfo(doc, "Producer", LocalizedString::Lookup(QStringLiteral("IDS_PRODUCER")));
    DDDocUnlockTWFlag(doc);
  });
  // A frame that failed part-way can leave doc set. The half-made document is then closed in a
  // frame of its own and the caller gets null.
  if (!ok && doc) {
    CallInEngineFrame([&] { DDDocClose(doc); });
    doc = nullptr;
  }
  return doc;
}

// Opens pdDoc as a temporary document without a path; pdDoc is closed
// when no document takes it over.
DVDoc openTemporary(DDDoc pdDoc, const QString& title)
{
  DUText titleText = ASTextFromString(title);
  DVDoc doc = DVDocOpenFromDDDoc(pdDoc, titleText);
  DUTextDestroy(titleText);
  if (!doc) {
    // After a null answer pdDoc is gone, so callers must not use it again.
    CallInEngineFrame([&] { DDDocClose(pdDoc); });
    return nullptr;
  }
  DVDocToImpl(doc)->setTemp(true);
  return doc;
}

// Opens each chosen path; at the open limit the rest is skipped.
void openChosen(DUFileSys fileSys, DUPathName* paths, uint16_t count)
{
  // A failed open alone does not stop the run; skipping starts when the limit is reached as well.
  // If that happens at the third of five paths, the last two are not opened. Each path is still
  // released and the array freed, so the caller gives up both.
  bool skipping = false;
  for (uint16_t i = 0; i < count; ++i) {
    // A document-management file lends its name as the temporary title.
    if (!skipping) {
      const DUOwnedText title(GetTempNameOfDMSFile(DUGetDefaultFileSys(), paths[i]));
      if (!DVDocOpenFromFile(paths[i], fileSys, title.get()) && !DVDocBelowOpenLimit(false))
        skipping = true;
    }
    DUFileSysReleasePath(fileSys, paths[i]);
  }
  DUfree(paths);
}

} // namespace

DVDoc YSDocCommands::newDocument()
{
  // Checked before anything is made, so a refusal uses up no number.
  if (!DVDocBelowOpenLimit(true))
    return nullptr;
  DDDoc pdDoc = createBlankDocument();
  if (!pdDoc)
    return nullptr;
  const QString title = formatCounter(QStringLiteral("filename_untitled"), nCounter);
  // Counted up before the open, so a document that then fails to open leaves a gap in the numbers.
  ++nCounter;
  DVDoc doc = openTemporary(pdDoc, title);
  // A blank document counts as unchanged in the engine; the document
  // object still shows it as new and lets it be saved.
  if (doc) {
    CallInEngineFrame([&] { DDDocClearFlags(pdDoc, DD_DOC_MODIFIED); });
    if (YSDoc* blank = YSDoc::fromDVDoc(doc)) {
      blank->setBlankDoc(true);
      blank->updateTitle();
    }
  }
  return doc;
}

DVDoc YSDocCommands::newPortfolio()
{
  // The limit holds for portfolios as for every other new document.
  if (!gPortfolioMaker || !DVDocBelowOpenLimit(true))
    return nullptr;
  // The engine document passes to openTemporary, which closes it if the open fails.
  DDDoc pdDoc = gPortfolioMaker(1);
  if (!pdDoc)
    return nullptr;
  const QString title = formatCounter(QStringLiteral("filename_newportfolio"), nPortfolioCounter);
  ++nPortfolioCounter;
  DVDoc doc = openTemporary(pdDoc, title);
  // New and never saved: it shows the modified mark and can be saved.
  if (YSDoc* made = YSDoc::fromDVDoc(doc)) {
    // Unlike newDocument, this path does not clear the engine's modified flag.
    made->setBlankDoc(true);
    made->updateTitle();
  }
  return doc;
}

void YSDocCommands::open(const QString& initialPath)
{
  _t_DVOpenSaveDialogParams params{};
  YuDialogFilters blocks;
  DUFileSys fileSys = nullptr;
  DUPathName* paths = nullptr;
  uint16_t count = 0;
  DUBool chosen = 0;
  CallInEngineFrame([&] {
    params.size = sizeof(params);
    params.flags = 3; // an all-files entry, several files
    PrepareDialogParams(LocalizedString::Lookup(QStringLiteral("file_filter_pdf")) +
                            QStringLiteral("|pdf"),
                        &params, &blocks);
    if (!initialPath.isEmpty())
      params.initialPath = ASPathNameFromString(initialPath);
    // The result starts at 0 and the paths at null, so a cancelled dialog or a frame that fails
    // before an answer opens nothing.
    chosen = HFT_AVAppOpenDialog(&params, &fileSys, &paths, &count, nullptr);
    ReleaseOpenSaveDialogParams(&params);
  });
  // Stands after the frame so that the filter blocks are freed even when the dialog call fails,
  // and not while the parameters may still refer to them.
  FreeDialogFilters(&blocks);
  if (chosen && paths)
    openChosen(fileSys, paths, count);
}

void YSDocCommands::newDocumentFromFile(const QString& initialPath)
{
  // The to-PDF conversion handlers' filters, then the all-files entry,
  // which is preselected.
  std::vector<_t_DVFileFilterRec*> filters(static_cast<std::size_t>(GetAVFileFilter(nullptr, 0)));
  // The first call, without a buffer, gives the size to reserve; this one fills the list, and its
  // answer trims it to what was delivered.
  filters.resize(static_cast<std::size_t>(
      GetAVFileFilter(filters.data(), static_cast<int32_t>(filters.size()))));
  _t_DVOpenSaveDialogParams params{};
  DUFileSys fileSys = nullptr;
  DUPathName* paths = nullptr;
  uint16_t count = 0;
  // One past the last filter is the all-files entry: four filters take 0 to 3, so the index is 4.
  int16_t filterIndex = static_cast<int16_t>(filters.size());
  DUBool chosen = 0;
  CallInEngineFrame([&] {
    params.size = sizeof(params);
    params.flags = kDVOpenSaveAllowAllFlag; // one file at a time
    params.fileFilters = filters.empty() ? nullptr : filters.data();
    params.numFileFilters = static_cast<uint16_t>(filters.size());
    if (!initialPath.isEmpty())
      params.initialPath = ASPathNameFromString(initialPath);
    chosen = DVAppOpenDialog(&params, &fileSys, &paths, &count, &filterIndex);
    ReleaseOpenSaveDialogParams(&params);
  });
  if (chosen && paths)
    openChosen(nullptr, paths, count);
}

bool YSDocCommands::openRecentDocument(const AppRecentItem& item)
{
  return YSDocumentController::shared().openDocumentWithRecentItem(item);
}

void YSDocCommands::newDocumentFromScanner()
{
  // Entries are called by index through a cast, so the function type must match what the table's
  // provider put there. The settings command uses the same entry with mode 0 instead of 1.
  if (HFT table = outsideTable(gScanToPDFHFT, "AcroSDK:ScanToPDF"); table && table[1])
    reinterpret_cast<ScanEntry>(table[1])(1, -1);
}

void YSDocCommands::scanSetting()
{
  if (HFT table = outsideTable(gScanToPDFHFT, "AcroSDK:ScanToPDF"); table && table[1])
    reinterpret_cast<ScanEntry>(table[1])(0, -1);
}

void YSDocCommands::newDocumentFromClipboard()
{
  HFT table = outsideTable(gConvertFileHFT, "RARA:ConvertFile");
  if (!table || !table[1])
    return;
  DDDoc pdDoc = reinterpret_cast<ClipboardEntry>(table[1])("");
  if (!pdDoc)
    return;
  QString title;
  CallInEngineFrame([&] {
    DDDocSetFlags(pdDoc, DD_DOC_MODIFIED);
    // Keeps what follows the last slash: "a/b/page" gives "page", and a name without a slash stays
    // whole.
    title = NSStringFromPDDoc(pdDoc).section(QLatin1Char('/'), -1);
  });
  openTemporary(pdDoc, title);
}

void YSDocCommands::newDocumentFromWebPage()
{
  // Shares the cached table with the clipboard command, which uses entry 1.
  if (HFT table = outsideTable(gConvertFileHFT, "RARA:ConvertFile"); table && table[8])
    reinterpret_cast<WebPageEntry>(table[8])();
}

bool YSDocCommands::hasScanToPDF()
{
  // Asking also caches a table that is found, so the command itself need not look again.
  return outsideTable(gScanToPDFHFT, "AcroSDK:ScanToPDF") != nullptr;
}

bool YSDocCommands::hasConvertFile()
{
  return outsideTable(gConvertFileHFT, "RARA:ConvertFile") != nullptr;
}

void YSDocCommands::forgetOutsideTables()
{
  // Only the cached pointers are dropped; the tables themselves are left alone.
  gScanToPDFHFT = nullptr;
  gConvertFileHFT = nullptr;
}

bool YSDocCommands::hasPortfolioMaker()
{
  return gPortfolioMaker != nullptr;
}

void YSDocCommands::setPortfolioMaker(PortfolioMaker maker)
{
  // Replaces an earlier maker. Null removes it, and newPortfolio then returns null.
  gPortfolioMaker = maker;
}
