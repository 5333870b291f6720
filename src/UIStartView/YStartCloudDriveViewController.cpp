/*
 * Shows a cloud folder browser and acts on the files it reports: PDFs go to the document
 * controller, others to a save dialog and then a YCloudFileDownload. The download writes to a
 * hidden temporary file next to the destination and renames it into place when the client answers
 * with success. The transfer watch shared by its methods carries progress and cancellation, and
 * its modal window blocks transfer() while the client's callbacks arrive. The page runs one
 * download at a time, and each one deletes itself after done().
 */
#include "UIStartView/YStartCloudDriveViewController.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/ProgressMonitor.h"
#include "DVAPI/YuFileDialog.h"
#include "Document/YSDocumentController.h"
#include "UIStartView/YFileListUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <folvane/du.h>

#include <cstdio>
#include <limits>

namespace {

// The application's save dialog: the chosen path, empty when cancelled.
QString runSaveDialog(const QString& filter, const QString& title, const QString& path)
{
  // The dialog hands over a path object that must be released here, after its text has been copied
  // into result.
  DUPathName chosen = nullptr;
  if (!YuSaveFileDialog(filter, title, path, &chosen, 0) || !chosen)
    return QString();
  const QString result = NSStringFromASPath(nullptr, chosen);
  DUFileSysReleasePath(nullptr, chosen);
  return result;
}

} // namespace

YCloudFileDownload::YCloudFileDownload(CloudDriveClientPtr client, CloudDriveFileItemPtr file,
                                       QString destination, QObject* parent)
    : QObject(parent), client_(std::move(client)), file_(std::move(file)),
      destination_(std::move(destination)),
      watch_(new YCloudTransferWatch("ids_cloud_drive_download_prgoress_message", this))
{}

// Without an answer the temporary file has been neither renamed nor removed, so it is cleaned up
// here. After an answer onResponse() has already dealt with it.
YCloudFileDownload::~YCloudFileDownload()
{
  if (!answered_ && !temporaryPath_.isEmpty())
    QFile::remove(temporaryPath_);
}

// Creates the temporary file, starts the request and then blocks in the progress window. The watch
// starts first because the failure path below already ends in onResponse(), which finishes it.
void YCloudFileDownload::transfer()
{
  watch_->start(YCloudDrive::Downloading);

  // A private file beside the destination, so the rename stays on one
  // file system and the destination is untouched until success.
  const QFileInfo target(destination_);
  // For "/docs/a.txt" the template is "/docs/.a.txt.XXXXXX", where Qt replaces the X run with a
  // unique ending.
  QTemporaryFile temporary(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
  // The file must outlive this local object, since the client fills it by path later; from here on
  // removal is up to onResponse(), the destructor or the callback below.
  temporary.setAutoRemove(false);
  if (temporary.open())
    temporaryPath_ = temporary.fileName();
  temporary.close();
  if (temporaryPath_.isEmpty()) {
    // Goes through the normal answer path, so the watch is finished, the user is told and done()
    // is emitted as for any other failure.
    onResponse(nullptr, CloudDriveError::errorWithType(kCloudDriveErrorSystem,
                                                       "no temporary file beside the destination"));
    return;
  }
  // The client may call back after this object is deleted, so the callbacks hold a guarded
  // pointer. The response callback also has its own copy of the path, to delete the file when
  // nobody else can.
  QPointer<YCloudFileDownload> self(this);
  client_->downloadFileWithURL(
      CloudItemURL::URLWithCloudDriveClient(*client_, *file_), true, temporaryPath_,
      [self, temporary = temporaryPath_](CloudDriveFileItemPtr file, CloudDriveErrorPtr error) {
        if (self)
          self->onResponse(file, error);
        else
          QFile::remove(temporary); // fetched for a download that is gone
      },
      [self](qint64 sinceLast, qint64 soFar, qint64 total) {
        if (self)
          self->onProgress(sinceLast, soFar, total);
      });
  // Last: the application's progress window runs modally until the
  // download ends it.
  watch_->runModal();
}

void YCloudFileDownload::onPollTick()
{
  watch_->poll();
}

void YCloudFileDownload::onProgress(qint64, qint64 soFar, qint64 total)
{
  watch_->progress(soFar, total);
}

// Ends the download exactly once: finishes the watch, moves or removes the temporary file, reports
// a failure and emits done(). A cancel stays silent, because the user asked for it.
void YCloudFileDownload::onResponse(const CloudDriveFileItemPtr&, const CloudDriveErrorPtr& error)
{
  // A second answer would find the temporary file already moved or removed.
  if (answered_)
    return;
  answered_ = true;
  // finish() returning false means the transfer was cancelled; even a complete file is then thrown
  // away.
  const bool cancelled = !watch_->finish();
  bool placed = false;
  if (!cancelled && !error && !temporaryPath_.isEmpty()) {
    // The private file is the owner's only; take the replaced file's
    // permissions, or the usual ones for a new file.
    const QFileInfo old(destination_);
    // Set before the rename, so the destination never appears with the temporary file's owner-only
    // mode. A new file gets read and write for the owner and read for group and others (0644).
    QFile::setPermissions(temporaryPath_,
                          old.exists() ? old.permissions()
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() replaces the destination in one step.
    placed = std::rename(QFile::encodeName(temporaryPath_).constData(),
                         QFile::encodeName(destination_).constData()) == 0;
  }
  // Covers a cancel, a client error and a failed rename alike.
  if (!placed && !temporaryPath_.isEmpty())
    QFile::remove(temporaryPath_);
  if (!cancelled) {
    if (error && error->errorType() == kCloudDriveErrorNotFound)
      AVAlertNoteString(YSLocalizedFormat("IDS_FILE_NOTEXIST", {file_->name()}));
    else if (error || !placed)
      AVAlertNoteString(LocalizedString::Lookup("ids_cloud_drive_download_error_failed"));
  }
  // Comes last, because the listener connected in downloadFileItem() schedules this object's
  // deletion.
  emit done();
}

YStartCloudDriveViewController::YStartCloudDriveViewController(QWidget* parent)
    : QWidget(parent), browser_(new YCloudDriveBrowserController(true)),
      browserParent_(new QWidget(this))
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browserParent_);
  auto* inner = new QVBoxLayout(browserParent_);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(browser_);
  browser_->setDelegate(this);
}

// The body runs before QWidget destroys the children, so browser_ is still valid and can be told
// to stop calling this half-destroyed delegate.
YStartCloudDriveViewController::~YStartCloudDriveViewController()
{
  browser_->setDelegate(nullptr);
}

void YStartCloudDriveViewController::cloudDriveBrowserOpenFile(
    YCloudDriveBrowserController* browser, const CloudDriveFileItemPtr& file)
{
  // Judged by the last suffix without regard to case: "Plan.PDF" opens as a document,
  // "plan.pdf.zip" is downloaded.
  if (QFileInfo(file->name()).suffix().compare("pdf", Qt::CaseInsensitive) != 0) {
    downloadFileItem(file);
    return;
  }
  const CloudDriveClientPtr client = browser->cloudDriveClient();
  // Shown when already open, else fetched and opened.
  if (client) {
    YSDocumentController::shared().openDocumentWithCloudURL(
        CloudItemURL::URLWithCloudDriveClient(*client, *file), browser->parentPath(), file->size());
  }
}

void YStartCloudDriveViewController::cloudDriveBrowserDownloadFile(
    YCloudDriveBrowserController*, const CloudDriveFileItemPtr& file)
{
  downloadFileItem(file);
}

QString YStartCloudDriveViewController::defaultDownloadPath(const QString& name)
{
  return YFileListUtils::documentsFilePath(name);
}

// Builds "description|extension". "a.PDF" gives the localized PDF text plus "|pdf", while
// "notes.txt" has no description and gives "|txt".
QString YStartCloudDriveViewController::downloadFilter(const QString& path)
{
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.toLower() == QLatin1String("pdf"))
    return LocalizedString::Lookup("file_filter_pdf") + "|pdf";
  return "|" + suffix;
}

void YStartCloudDriveViewController::downloadFileItem(const CloudDriveFileItemPtr& file)
{
  const CloudDriveClientPtr client = browser_->cloudDriveClient();
  // A second request is ignored while a download is unfinished. download_ is a QPointer, so it
  // reads as null once the previous download has been deleted.
  if (!file || !client || (download_ && !download_->finished()))
    return;
  const QString defaultPath = defaultDownloadPath(file->name());
  if (defaultPath.isEmpty())
    return;
  const QString chosen = runSaveDialog(downloadFilter(defaultPath),
                                       LocalizedString::Lookup("ids_save_as"), defaultPath);
  if (chosen.isEmpty())
    return;
  download_ = new YCloudFileDownload(client, file, chosen, this);
  // done() is emitted from within the download's own method, so deletion has to wait for the event
  // loop.
  connect(download_, &YCloudFileDownload::done, download_, &QObject::deleteLater);
  // transfer() blocks in a modal window, so it starts from the event loop after the browser's
  // callback has returned. With the download as context, the timer does nothing if it is deleted
  // first.
  QTimer::singleShot(0, download_, &YCloudFileDownload::transfer);
}
