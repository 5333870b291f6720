/*
 * Exports a portfolio's members to private temporary files, drops those that are not PDFs and
 * prints the rest as one multi-file job. PrintPackageDocuments drives it:
 * GetAllFilePathFromPackage asks the source held in gSource for members and hands each to
 * EmbedFileEnum, which records a path or a failed name. From then on the path list is the only
 * record of the files on disk, so each way out has to delete them.
 */
#include "Print/PrintPackage.h"

#include "Common/LocalizedString.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVCrypt.h"
#include "Print/CYPDFPrint.h"
#include "Print/PrintBridge.h"
#include "Print/PrintContext.h"
#include "Print/PrintInfo.h"
#include "Print/PrintPath.h"
#include "Print/PrintSettingWindow.h"

#include <folvane/dd.h>

#include <QFileInfo>

namespace {

std::shared_ptr<PortfolioPrintSource> gSource;

// The text from the last full stop of the name; a name without one passes.
bool isPdfPath(const QString& path)
{
  // Only the last component is searched, so a full stop in a folder name does not count:
  // "report.PDF" passes, "a.b/report" passes as a name without one, "report.pdf.txt" fails.
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 || name.mid(dot).compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0;
}

// The exported copies hold the members' contents: none is left behind.
void removeAll(std::vector<QString>& paths)
{
  for (QString& path : paths)
    RemovePrivateTempFile(path);
  paths.clear();
}

} // namespace

std::shared_ptr<PortfolioPrintSource>
SetPortfolioPrintSource(std::shared_ptr<PortfolioPrintSource> source)
{
  // After the swap the parameter holds the former source, so the caller receives it and can put it
  // back later.
  std::swap(gSource, source);
  return source;
}

DUBool DefaultPDAuthProcEx(DDDoc doc, void* data)
{
  // The permission asked for is the one tested; other bits in the answer do not count as success.
  if (data)
    return (DDDocAuthorize(doc, 1, data) & 1) ? 1 : 0;
  return DVAuthOpen(doc, nullptr);
}

bool EmbedFileEnum(PortfolioMember& member, ExportedMembers& out)
{
  // A fresh private folder and file, whatever the member calls itself.
  const QString name = member.Name();
  QString path = YuGetTempFilePath(name);
  // An empty path counts as a failed export, and ExportTo is not tried.
  if (!path.isEmpty() && member.ExportTo(path)) {
    out.paths.push_back(path);
    return true;
  }
  // A failed export may have left a partial file, so it goes together with its folder; an empty
  // path is ignored there.
  RemovePrivateTempFile(path);
  out.failed.push_back(name);
  // Failure answers true as well, so one bad member does not stop the others from being exported.
  return true;
}

ExportedMembers GetAllFilePathFromPackage(int printType, DVDoc doc)
{
  ExportedMembers out;
  if (!gSource || (printType != kPrintAllMembers && printType != kPrintSelectedMembers))
    return out;
  for (const std::unique_ptr<PortfolioMember>& member : gSource->Members(printType, doc))
    if (!EmbedFileEnum(*member, out))
      break;
  return out;
}

void PrintPackageDocuments(int printType, DVDoc doc)
{
  // Asked before the export, so a refusal leaves no files to clean up.
  if (!CheckPrint())
    return;
  ExportedMembers exported = GetAllFilePathFromPackage(printType, doc);
  std::vector<QString>& paths = exported.paths;
  // A member that could not be exported is left out and named.
  if (!exported.failed.isEmpty()) {
    QString message = LocalizedString::Lookup(QStringLiteral("IDS_PORTFOLIO_EXPORT_FAILED"));
    message.replace(QStringLiteral("%@"), exported.failed.join(QStringLiteral(", ")));
    DVAlertNote(message.toUtf8().constData());
  }
  if (paths.empty())
    return;
  bool removed = false;
  for (auto it = paths.begin(); it != paths.end();) {
    if (isPdfPath(*it)) {
      ++it;
      continue;
    }
    // The file goes before its entry: once the path is erased nothing else knows where the file
    // is. erase answers the next element, so the iterator moves on only for kept paths.
    RemovePrivateTempFile(*it);
    it = paths.erase(it);
    removed = true;
  }
  if (removed &&
      !DVAlertConfirm(LocalizedString::Lookup(QStringLiteral("IDS_CONFIRM_PRINT_PDF_FILE"))
                          .toUtf8()
                          .constData())) {
    removeAll(paths);
    return;
  }
  // The dialog offers files, so a desktop without printers prints them there.
  if (PrintRefusedForNoPrinter(true)) {
    removeAll(paths);
    return;
  }
  std::unique_ptr<PrintSettingWindow> dialog = MakePrintSettingWindow(nullptr, 1);
  if (!dialog) {
    removeAll(paths);
    return;
  }
  DVAppBeginModal(nullptr);
  const int answer = dialog->RunModal();
  DVAppEndModal();
  if (answer == 1) {
    // Copied, because GetPrintData answers a reference into the dialog's interface.
    const PrintInfo record = dialog->GetPrintData();
    std::shared_ptr<PrintContext> context = dialog->GetPrintContext();
    CYPDFPrint* job = GetPDFPrintInstance();
    job->SetReleaseContext(true);
    job->SetMultiFiles(true);
    job->StartMultiFilePrint(paths, record, context);
    FreePDFPrintInstance();
  }
  // The files have to last until StartMultiFilePrint has returned, as it works from their paths. A
  // cancelled dialog ends here too.
  removeAll(paths);
}
