#include "Document/YSSaveAsOther.h"

#include "Common/AlertShortcuts.h"
#include "Common/CanonicalPath.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuDocEngine.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/ProgressMonitor.h"
#include "DVAPI/YSDocPassword.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Document/YSOpenOtherWithoutSave.h"
#include "PDF/DUOwned.h"

#include <folvane/dd.h>
#include <folvane/ddsave.h>
#include <folvane/du.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kExportFlags = 5;

const char* const s_uniqueID[] = {"com.ynok.quarnel.png", "com.ynok.quarnel.tiff",
                                  "com.ynok.quarnel.jpx", "com.ynok.quarnel.jpeg"};

// The password that opened doc, copied so that the store may change while
// the copy opens; wiped when it goes.
class PasswordCopy {
public:
  explicit PasswordCopy(DDDoc doc)
  {
    if (const char* password = YSDocPassword::shared().getPassword(doc))
      text_ = password;
  }
  ~PasswordCopy()
  {
    volatile char* bytes = text_.data();
    for (size_t i = 0; i < text_.size(); ++i)
      bytes[i] = 0;
  }
  PasswordCopy(const PasswordCopy&) = delete;
  PasswordCopy& operator=(const PasswordCopy&) = delete;

  void* data() { return text_.empty() ? nullptr : text_.data(); }

private:
  std::string text_;
};

// The private copy with the unsaved changes and the current layer states,
// closed and its file removed when it goes.
class PrivateCopy {
public:
  explicit PrivateCopy(DDDoc source) : path_(YuGetTempFilePath(QString()))
  {
    if (path_.isEmpty())
      return;
    PasswordCopy password(source);
    CallInEngineFrame([&] {
      const DUOwnedPath name(ASPathNameFromString(path_));
      _t_DDDocCopyParams params{};
      params.size = sizeof params;
      params.newPath = name.get();
      params.fileSys = DUGetDefaultFileSys();
      params.saveChanges = 1;
      // Read by the handler and deleted: it need not reach the disk.
      DDDocCopyToScratchFile(source, &params);
      doc_ = DDDocOpenEx(name.get(), DUGetDefaultFileSys(), &YSDoc::DefaultPDAuthProcEx,
                         password.data(), 1);
      YuCopyOCGStates(source, doc_);
    });
  }
  ~PrivateCopy()
  {
    if (doc_)
      CallInEngineFrame([this] { DDDocClose(doc_); });
    if (!path_.isEmpty()) {
      QFile::remove(path_);
      // The fresh folder it was made in goes too.
      QDir().rmdir(QFileInfo(path_).path());
    }
  }
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;

  DDDoc doc() const { return doc_; }

private:
  QString path_;
  DDDoc doc_ = nullptr;
};

_t_StatusMonitorProcs statusMonitor()
{
  _t_StatusMonitorProcs monitor{};
  monitor.size = sizeof monitor;
  monitor.progMon = DVAppGetDocProgressMonitor(&monitor.progMonClientData);
  monitor.cancelProc = DVAppGetCancelProc(&monitor.cancelProcClientData);
  monitor.reportProc = reinterpret_cast<void*>(DVAppGetReportProc(&monitor.reportProcClientData));
  return monitor;
}

void noteKey(const char* key)
{
  AVAlertNoteString(LocalizedString::Lookup(QString::fromLatin1(key)));
}

// A fresh name beside target, with its extension, for writing the
// document's own file without touching it until the conversion succeeded.
QString besidePath(const QString& target)
{
  const QFileInfo info(target);
  QTemporaryFile file(QDir(info.path())
                          .filePath(QLatin1Char('.') + info.completeBaseName() +
                                    QStringLiteral("-XXXXXX.") + info.suffix()));
  file.setAutoRemove(false);
  return file.open() ? file.fileName() : QString();
}

void openResult(DDDoc source, const QString& target, const char* uniqueID, bool replaceUnasked,
                bool ownFile)
{
  if (QFileInfo(target).suffix().toLower() == QLatin1String("pdf")) {
    const DUOwnedPath path(ASPathNameFromString(target));
    YSDoc* open = YSDocumentController::shared().documentFor(source);
    // Its own file would only bring the document forward: the new file
    // is opened in its place directly.
    if (open && ownFile)
      open->openAnotherFile(path.get(), true, nullptr, nullptr);
    else if (DVDoc shown = DVDocFromDDDoc(source))
      DVDocOpenAnotherFile(shown, path.get(), replaceUnasked ? 1 : 0, nullptr);
    else
      DVDocOpenFromFile(path.get(), nullptr, nullptr);
    return;
  }
  const bool folder = IsHandlerOpenFolder(uniqueID);
  const char* question = folder ? "IDS_OPEN_EXPORT_FOLDER" : "IDS_OPEN_EXPORT_FILE";
  // An offer, not a warning: the question icon, Yes first.
  if (AVAlertString(4, LocalizedString::Lookup(QString::fromLatin1(question)),
                    LocalizedString::Lookup(QStringLiteral("generic_yes")),
                    LocalizedString::Lookup(QStringLiteral("generic_no")), QString(), 0) != 1)
    return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder ? QFileInfo(target).path() : target));
}

} // namespace

bool IsHandlerOpenFolder(const char* uniqueID)
{
  if (!uniqueID)
    return false;
  for (const char* id : s_uniqueID)
    if (std::strcmp(id, uniqueID) == 0)
      return true;
  return false;
}

bool SaveAsOther(DDDoc doc, DUPathName target, DUFileSys fileSys, int16_t pdfFirst,
                 int16_t position, int16_t openAfter)
{
  if (!doc || !target)
    return false;
  DVConversionFromPDFHandler handler = DVGetFromPDFHandler(pdfFirst ? position - 1 : position);
  if (!handler)
    return false;
  const QString targetPath = NSStringFromASPath(fileSys, target);
  // The engine still reads an open document's file: never written under it.
  const bool ownFile = YuIsSamePath(targetPath, NSStringFromPDDoc(doc));
  YSDoc* holder = YSDocumentController::shared().documentBy(targetPath);
  if ((holder && holder->getPDDoc() != doc) || (ownFile && !openAfter)) {
    noteKey("error_save_file_locked");
    return false;
  }
  const QString writtenPath = ownFile ? besidePath(targetPath) : targetPath;
  if (writtenPath.isEmpty())
    return false;
  const DUOwnedPath besideName(ownFile ? ASPathNameFromString(writtenPath) : nullptr);

  uint16_t result = 0;
  {
    PrivateCopy copy(doc);
    if (copy.doc()) {
      const _t_StatusMonitorProcs monitor = statusMonitor();
      setOpenOtherWithoutSave(0);
      CallInEngineFrame([&] {
        result = DVConversionConvertFromPDFWithHandler(
            handler, DVConversionGetFromPDFSetting(handler), kExportFlags, copy.doc(),
            ownFile ? besideName.get() : target, ownFile ? DUGetDefaultFileSys() : fileSys,
            const_cast<_t_StatusMonitorProcs*>(&monitor));
      });
    }
  }
  const int16_t replaceUnasked = openOtherWithoutSave();
  setOpenOtherWithoutSave(0);
  if (ownFile) {
    const QByteArray from = QFile::encodeName(writtenPath);
    const QByteArray to = QFile::encodeName(targetPath);
    if (result != 1 || std::rename(from.constData(), to.constData()) != 0) {
      QFile::remove(writtenPath);
      return false;
    }
  }
  if (result != 1)
    return false;
  if (openAfter) {
    char uniqueID[kDVConversionIDLength + 1] = {};
    std::memcpy(uniqueID, handler->common.uniqueID, kDVConversionIDLength);
    // The copy carried the document's changes: its own file is replaced
    // without a save prompt.
    openResult(doc, targetPath, uniqueID, replaceUnasked != 0, ownFile);
  }
  return true;
}
