/*
 * Offers PDF/A as a conversion format and makes the file by running the source through a
 * recognition engine page by page. InitToPDFAHandler registers PDFAConvertFromPDF, which passes
 * both paths to Mirot_SaveAsPDFA and, once that succeeds, has CloneNecessaryData fill in the
 * result from the open document. Mirot_SaveAsPDFA loads the engine for one conversion, writes to a
 * temporary file beside the destination, unloads the engine and only then renames the file into
 * place.
 */
#include "BuildinConversion/PDFAConversion.h"

#include "BuildinConversion/PDFACloneData.h"
#include "Common/CanonicalPath.h"
#include "Common/LocalizedString.h"
#include "Common/QRSKShell.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/ProgressMonitor.h"
#include "Document/YSOpenOtherWithoutSave.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr const char* kHandlerID = "com.ynok.quarnel.pdfa";
constexpr int16_t kHandlerPriority = 100;
constexpr int kImageFilePDF = 46;
constexpr int kCompatibilityPDFA = 8;

void note(const char* key)
{
  DVAlertNote(LocalizedString::Lookup(QString::fromLatin1(key)).toUtf8().constData());
}

// The message with the path in its placeholder; the path is the argument,
// never part of the format.
QString withPath(const QString& key, const QString& path)
{
  QString text = LocalizedString::Lookup(key);
  const qsizetype placeholder = text.indexOf(QStringLiteral("%s"));
  if (placeholder >= 0)
    text.replace(placeholder, 2, path);
  return text;
}

// These warnings count as success, so that a page giving one of them does not end the whole
// conversion.
bool recognised(RECERR result)
{
  return result == REC_OK || result == NO_TXT_WARN || result == ZONE_SKIPPED_WARN ||
         result == RECOGNITION_WARN_ERR;
}

// Recognition languages: the interface language's, then English.
QByteArray recognitionLanguages()
{
  static const struct {
    const char* ui;
    const char* tesseract;
  } kLanguages[] = {{"de", "deu"}, {"fr", "fra"}, {"es", "spa"}, {"it", "ita"},
                    {"nl", "nld"}, {"pt", "por"}, {"ja", "jpn"}, {"zh", "chi_sim"}};
  QByteArray languages("eng");
  // Only the part before the first hyphen counts: "de-AT" becomes "de" and gives "deu+eng". An
  // empty list or a language not in the table leaves "eng".
  const QString ui = QLocale::system().uiLanguages().value(0).section(QLatin1Char('-'), 0, 0);
  for (const auto& language : kLanguages)
    if (ui == QLatin1String(language.ui))
      languages = QByteArray(language.tesseract) + "+eng";
  return languages;
}

// The application's progress window and its Cancel, for callers that
// bring no status monitor of their own.
class AppStatusMonitor {
public:
  AppStatusMonitor()
  {
    procs_.size = sizeof procs_;
    procs_.progMon = DVAppGetDocProgressMonitor(&procs_.progMonClientData);
    procs_.cancelProc = [](void* window) -> DUBool { return YuIsProgressCancelled(window); };
    // Cancel is asked of the same window that shows the progress; DVAppGetDocProgressMonitor has
    // to fill in progMonClientData before it is copied here.
    procs_.cancelProcClientData = procs_.progMonClientData;
  }
  const _t_StatusMonitorProcs* get() const { return &procs_; }

private:
  _t_StatusMonitorProcs procs_{};
};

// A new empty file beside the destination, for the runtime to write into:
// the destination is replaced only once the whole file is there.
QString besideDestination(const QString& destination)
{
  const QFileInfo info(destination);
  // In the destination's own folder, so that the later rename stays within one file system. For
  // report.pdf the name is .report.pdf. followed by six random characters.
  QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                      QStringLiteral(".XXXXXX"));
  // The file must outlive this object; from here on the caller has to rename or remove it.
  file.setAutoRemove(false);
  if (!file.open())
    return QString();
  return file.fileName();
}

} // namespace

void InitToPDFAHandler()
{
  static const _t_DVConversionFileFilter kFilters[] = {{"pdf"}};
  _t_DVConversionFromPDFHandler handler{};
  handler.common.title = ASTextFromString(QStringLiteral("PDF/A"));
  handler.common.fileFilters = kFilters;
  handler.common.numFileFilters = 1;
  handler.common.size = sizeof handler;
  std::strncpy(handler.common.uniqueID, kHandlerID, sizeof handler.common.uniqueID - 1);
  handler.common.flag = 1;
  handler.common.priority = kHandlerPriority;
  // The cast hides the signature from the compiler, so a change to PDFAConvertFromPDF's parameters
  // would go unnoticed here.
  handler.common.Convert = reinterpret_cast<void*>(&PDFAConvertFromPDF);
  DVAppRegisterFromPDFHandler(&handler);
}

uint16_t PDFAConvertFromPDF(DUCab, uint32_t, DDDoc doc, DUPathName path, DUFileSys fileSys,
                            void* status, void*)
{
  const QString source = NSStringFromPDDoc(doc);
  const QString destination = NSStringFromASPath(fileSys, path);
  // A conversion takes seconds: without a monitor of the caller's, the
  // application's shows how far it is and offers Cancel.
  std::optional<AppStatusMonitor> own;
  if (!status)
    own.emplace();
  const auto* monitor = own ? own->get() : static_cast<const _t_StatusMonitorProcs*>(status);
  if (!Mirot_SaveAsPDFA(source.toUtf8().constData(), destination.toUtf8().constData(), monitor))
    return 0;
  // Comes after the rename, since it opens the file at the destination and saves it over itself.
  CloneNecessaryData(destination, doc);
  setOpenOtherWithoutSave(1);
  return 1;
}

// Sets ret on a match and never clears it, so each search needs a fresh query.
DUBool _CompareFilePathProc(DVDoc doc, void* query)
{
  auto* find = static_cast<PDFAOpenPathQuery*>(query);
  const DDDoc engineDoc = DVDocGetDDDoc(doc);
  if (!engineDoc)
    return 1;
  // Compared as files, not as texts: a link or "./" names the same file.
  if (YuIsSamePath(NSStringFromPDDoc(engineDoc), QString::fromUtf8(find->path))) {
    find->ret = true;
    return 0;
  }
  return 1;
}

// Starts the engine in two stages and undoes the first when the second fails, so after false there
// is nothing to unload.
bool Mirot_LoadEngine()
{
  const QByteArray resources =
      (LocalizedString::ResourceFolder() + QStringLiteral("/pdfa")).toUtf8();
  if (kRecInitU8(resources.constData(), recognitionLanguages().constData()) != REC_OK)
    return false;
  if (RecInitPlusU8("Mirot", "Tessarin") != REC_OK) {
    kRecQuit();
    return false;
  }
  return true;
}

bool Mirot_UnloadEngine()
{
  RecQuitPlus();
  kRecQuit();
  return true;
}

bool Mirot_SaveAsPDFA(const char* source, const char* destination,
                      const _t_StatusMonitorProcs* monitor)
{
  if (!source || !*source || !destination || !*destination)
    return false;
  const QString sourcePath = QString::fromUtf8(source);
  const QString destinationPath = QString::fromUtf8(destination);
  // Also false for a source that does not exist.
  if (!QFileInfo(sourcePath).isWritable()) {
    note("IDS_SAVE_PDFA_ERROR");
    return false;
  }
  PDFAOpenPathQuery query;
  query.path = destination;
  // A destination open in the application is refused before any work starts, even when it is the
  // source document itself.
  DVAppEnumDocs(&_CompareFilePathProc, &query);
  if (query.ret) {
    DVAlertNote(
        withPath(QStringLiteral("IDS_FILE_PDFASAVE_EXIST"), destinationPath).toUtf8().constData());
    return false;
  }

  shellQRSK();
  // From here on every way out has to pass SMEndOperation.
  SMBeginOperation(monitor);
  SMSetDuration(monitor, 100);
  SMSetCurrValue(monitor, 0);
  if (!Mirot_LoadEngine()) {
    SMEndOperation(monitor);
    note("IDS_SAVE_PDFA_ERROR");
    return false;
  }

  HDOC document = nullptr;
  HIMGFILE imageFile = nullptr;
  QString written;
  bool ok = false;
  // A return inside the lambda only ends the work and leaves ok false; control still reaches the
  // cleanup below, which closes what was opened and unloads the engine.
  [&] {
    SMSetCurrValue(monitor, 5);
    if (SMIsCanceled(monitor))
      return;
    if (shell_RecCreateDoc(0, "", &document, 0) != REC_OK)
      return;
    if (shell_kRecOpenImgFile(source, &imageFile, 0, kImageFilePDF) != REC_OK || !document ||
        !imageFile)
      return;
    SMSetCurrValue(monitor, 10);
    int count = 0;
    if (SMIsCanceled(monitor) || shell_kRecGetImgFilePageCount(imageFile, &count) != REC_OK)
      return;
    for (int i = 1; i <= count; ++i) {
      HPAGE page = nullptr;
      // The result is not checked: a null page is the sign of failure. i does not choose the page,
      // it only counts for the progress.
      shell_kRecLoadImg(0, imageFile, &page, -1);
      if (!page)
        return;
      // Each step runs only if the one before succeeded. A page that did not get into the document
      // is freed here; one that did is left to it.
      if (shell_kRecPreprocessImg(0, page) != REC_OK ||
          !recognised(shell_kRecRecognize(0, page, nullptr)) ||
          shell_RecInsertPage(0, document, page, -1) != REC_OK) {
        shell_kRecFreeImg(page);
        return;
      }
      // Pages cover 10 to 80 of the 100 steps: with 4 pages the first gives 70 / 4 + 10 = 27, the
      // last 80. Multiplying first keeps the integer division from giving 0 until the last page.
      SMSetCurrValue(monitor, i * 70 / count + 10);
      if (SMIsCanceled(monitor))
        return;
    }
    shell_RecSetOutputFormat(0, "Converters.Text.PDF");
    shell_kRecSetIntSetting(0, "Converters.Text.PDF.Compatibility", kCompatibilityPDFA);
    // Made only after all pages are through, so a cancel during recognition leaves no file behind.
    written = besideDestination(destinationPath);
    ok = !written.isEmpty() &&
         shell_RecConvert2Doc(0, document, written.toUtf8().constData()) == REC_OK;
    SMSetCurrValue(monitor, 100);
  }();

  // Both handles belong to the engine and are closed before it is unloaded.
  if (imageFile)
    shell_kRecCloseImgFile(imageFile);
  if (document)
    shell_RecCloseDoc(0, document);
  Mirot_UnloadEngine();
  SMEndOperation(monitor);
  // Replaces an existing destination in one step on POSIX systems; until then the old file is
  // untouched, whatever failed before.
  if (ok)
    ok = std::rename(QFile::encodeName(written).constData(),
                     QFile::encodeName(destinationPath).constData()) == 0;
  if (!ok) {
    if (!written.isEmpty())
      QFile::remove(written);
    note("IDS_SAVE_PDFA_ERROR");
  }
  return ok;
}
