// Several files printed one after another with one set of settings.
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "Print/CYPDFPrint.h"
#include "Print/PrintContext.h"
#include "Print/PrintPackage.h"
#include "Print/PrintStatusPanelController.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QFile>

void CYPDFPrint::SetMultiFilesPrintParam(const std::vector<QString>& paths,
                                         std::shared_ptr<PrintContext> context,
                                         const PrintInfo& settings)
{
  // Clears what an earlier package left, its refusal count and position included. The index names
  // the last file dealt with, so PrintPackageFile opens index + 1 and accepts an index of -1.
  multi_ = {};
  multi_.paths = paths;
  multi_.context = std::move(context);
  multi_.settings = settings;
}

void CYPDFPrint::noteRefused()
{
  if (multi_.refused == 0)
    return;
  // index + 1 is the number of files dealt with. After three files (index 2), three refusals
  // choose the first message and one refusal the second.
  const char* key = multi_.refused == multi_.index + 1 ? "IDS_PORTFOLIO_NOT_PRINT_MSG1"
                                                       : "IDS_PORTFOLIO_NOT_PRINT_MSG2";
  DVAlertNote(LocalizedString::Lookup(QString::fromLatin1(key)).toUtf8().constData());
}

void CYPDFPrint::StartMultiFilePrint(const std::vector<QString>& paths, const PrintInfo& settings,
                                     std::shared_ptr<PrintContext> context)
{
  SetMultiFilesPrintParam(paths, std::move(context), settings);
  // The first file makes the panel that then serves every file.
  panel_.reset();
  const auto last = static_cast<int32_t>(multi_.paths.size()) - 1;
  // Ends at the last file, on a stop, or when PrintPackageFile returns false, as it does for a
  // file that cannot be opened.
  while (!stop_ && multi_.index != last && PrintPackageFile()) {
  }
  // Files are left over, so the closing note for a package gone through to its end does not apply.
  if (multi_.index < last)
    return;
  noteRefused();
}

// Handles the next file and moves the index on. True means the package may continue, which
// includes a file that was refused; false leaves the index where it was.
bool CYPDFPrint::PrintPackageFile()
{
  if (!multiFiles_)
    return false;
  const auto count = static_cast<int32_t>(multi_.paths.size());
  if (multi_.index < -1 || multi_.index + 1 >= count) {
    noteRefused();
    return false;
  }
  const QByteArray native = QFile::encodeName(multi_.paths[size_t(multi_.index + 1)]);
  // Starts as null so that an opening that fails inside the engine frame is caught by the test
  // after it.
  DDDoc doc = nullptr;
  CallInEngineFrame([&] {
    DUPathName path = DUPathFromPlatformPath(native.constData());
    doc = DDDocOpenEx(path, nullptr, &DefaultPDAuthProcEx, nullptr, 1);
    DUFileSysReleasePath(nullptr, path);
  });
  if (!doc)
    return false;
  // A file that forbids printing is closed and counted, and the package goes on with the next one.
  if (DDDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT, nullptr) !=
      DD_PERM_REQUEST_GRANTED) {
    CallInEngineFrame([doc] { DDDocClose(doc); });
    ++multi_.refused;
    ++multi_.index;
    return true;
  }
  // Each file gets its own copy, so its page count and range do not carry over to the next. A file
  // of 5 pages prints the range 0 to 4.
  PrintInfo record = multi_.settings;
  record.pageCount = DDDocGetNumPages(doc);
  record.ranges = {{0, record.pageCount - 1}};
  Print(doc, record, multi_.context);
  CallInEngineFrame([doc] { DDDocClose(doc); });
  ++multi_.index;
  // After the last file this object gives up its share of the print context.
  if (multi_.index + 1 >= count)
    multi_.context.reset();
  if (stop_ && multi_.refused > 0)
    DVAlertNote(LocalizedString::Lookup(QStringLiteral("IDS_PORTFOLIO_NOT_PRINT_MSG2"))
                    .toUtf8()
                    .constData());
  return true;
}
