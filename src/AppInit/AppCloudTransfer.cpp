#include "AppInit/AppCloudTransfer.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuTempPath.h"
#include "Document/YSDoc.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YCloudTransferWatch.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

// The library answers on the main thread; an answer from anywhere else is
// handed to it, since it changes the document.
void onMainThread(std::function<void()> work)
{
  if (QThread::currentThread() == qApp->thread())
    work();
  else
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

// Schedules the start, then keeps the progress window modal until the
// transfer ends, by its answer or by Cancel. The start runs inside the
// window's modal loop, or inside a loop of its own when no window shows.
void runModally(YCloudTransferWatch& watch, std::function<void()> start)
{
  QTimer::singleShot(0, &watch, std::move(start));
  watch.runModal();
  if (watch.finished())
    return;
  QEventLoop loop;
  QObject::connect(&watch, &YCloudTransferWatch::ended, &loop, &QEventLoop::quit);
  loop.exec();
}

CloudDriveClient::Progress progressTo(const std::shared_ptr<YCloudTransferWatch>& watch)
{
  return [watch](qint64, qint64 soFar, qint64 total) {
    onMainThread([watch, soFar, total] { watch->progress(soFar, total); });
  };
}

// A fresh, private file in the cloud type's cache folder for the copy an
// upload reads: one component made of the name, created exclusively.
QString newUploadCopy(const QString& name, const QString& type)
{
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString path = YCloudDrive::manager().cachePathForFileName(name, type);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      return path;
    }
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
      continue; // taken meanwhile
    return QString();
  }
  return QString();
}

struct Upload {
  QPointer<YSDoc> doc;
  CloudDriveClientPtr client;
  QString name;
  QList<CloudDrivePathItem> parentPath;
  QString copyPath;
  std::shared_ptr<YCloudTransferWatch> watch;
};

// The size the recent list shows: the library files what it sent as that
// version of the item.
QString localCopyOf(const Upload& upload, const CloudDriveFileItem& item)
{
  const QString cached = YCloudDrive::manager().getCachedFilePath(item);
  return cached.isEmpty() ? upload.copyPath : cached;
}

void uploaded(const std::shared_ptr<Upload>& upload, const CloudDriveFileItemPtr& item)
{
  const bool late = !upload->watch->finish();
  if (!item) {
    // Nothing reached the service: the copy has no use.
    QFile::remove(upload->copyPath);
    if (late || !upload->doc)
      return;
    upload->doc->markModifiedForCloud();
    AVAlertNoteString(
        LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_upload_error_failed")));
    return;
  }
  if (!upload->doc)
    return;
  const CloudItemURL url = CloudItemURL::URLWithCloudDriveClient(*upload->client, *item);
  const QString localCopy = localCopyOf(*upload, *item);
  if (late) {
    // The user was told it was cancelled, yet the item changed: the
    // document follows the item and keeps its changes to save.
    upload->doc->adoptUploadedItem(url, upload->parentPath, item->name(), localCopy);
    AVAlertNoteString(
        YSLocalizedFormat("ids_cloud_drive_upload_done_after_cancel", {item->name()}));
    return;
  }
  upload->doc->didUploadToCloud(url, upload->parentPath, item->name(), localCopy);
  YCloudDrive::onDocUploaded(upload->doc);
}

void startUpload(const std::shared_ptr<Upload>& upload, const QString& parentId,
                 const std::optional<CloudItemURL>& destination)
{
  upload->watch->start(YCloudDrive::Uploading);
  upload->client->updloadFileWithURL(
      upload->copyPath, upload->name, parentId, destination,
      [upload](CloudDriveFileItemPtr item, CloudDriveErrorPtr) {
        onMainThread([upload, item] { uploaded(upload, item); });
      },
      progressTo(upload->watch));
}

struct Download {
  CloudItemURL url;
  bool result = true;
  CloudDriveFileItemPtr item;
  std::shared_ptr<YCloudTransferWatch> watch;
};

void downloaded(const std::shared_ptr<Download>& download, const CloudDriveFileItemPtr& item,
                const CloudDriveErrorPtr& error)
{
  if (!download->watch->finish())
    return;
  if (item) {
    download->item = item;
    return;
  }
  download->result = false;
  if (error && error->errorType() == kCloudDriveErrorNotFound)
    AVAlertNoteString(YSLocalizedFormat("IDS_FILE_NOTEXIST", {download->url.cloudDriveItemName()}));
  else
    AVAlertNoteString(
        LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_download_error_failed")));
}

void removeTempCopy(const QString& path)
{
  if (path.isEmpty())
    return;
  QFile::remove(path);
  // The fresh folder it was made in goes too.
  QDir().rmdir(QFileInfo(path).path());
}

// Copies into the file that YuGetTempFilePath made, which stays the file
// created exclusively; the kernel moves the bytes.
bool copyInto(const QString& from, const QString& to)
{
  std::error_code error;
  std::filesystem::copy_file(QFile::encodeName(from).toStdString(),
                             QFile::encodeName(to).toStdString(),
                             std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

} // namespace

namespace AppCloudTransfer {

void saveToCloud(YSDoc* doc, const QString& name, const QString& place, void* fileItem,
                 bool saveChanges)
{
  if (!doc || YCloudDrive::state() != YCloudDrive::Idle)
    return;
  auto upload = std::make_shared<Upload>();
  upload->doc = doc;
  std::optional<CloudItemURL> destination;
  if (!place.isEmpty()) {
    const QJsonObject account = QJsonDocument::fromJson(place.toUtf8()).object();
    upload->client = YCloudDrive::manager().getAuthorizedClientWithType(
        account.value("cloud").toString(), account.value("accountId").toString());
    if (!upload->client)
      return;
    upload->parentPath = CloudDrivePathItem::decodeList(account.value("parentPath"))
                             .value_or(QList<CloudDrivePathItem>());
    if (fileItem)
      destination = CloudItemURL::URLWithCloudDriveClient(
          *upload->client, *static_cast<const CloudDriveFileItem*>(fileItem));
    upload->name = name;
  } else {
    if (!doc->isCloudDrive())
      return;
    upload->client = YCloudDrive::manager().getAuthorizedClientWithURL(doc->cloudURL());
    if (!upload->client)
      return;
    upload->parentPath = doc->cloudParentPath();
    destination = doc->cloudURL();
    upload->name = name.isEmpty() ? doc->cloudURL().cloudDriveItemName() : name;
  }

  upload->copyPath = newUploadCopy(upload->name, upload->client->type());
  if (upload->copyPath.isEmpty() || !doc->copyForCloud(upload->copyPath, saveChanges)) {
    // Nothing goes up: the document must not look saved.
    if (!upload->copyPath.isEmpty())
      QFile::remove(upload->copyPath);
    doc->markModifiedForCloud();
    return;
  }
  const QString parentId = !destination && !upload->parentPath.isEmpty()
                               ? upload->parentPath.last().identifier()
                               : QString();
  const qint64 fileSize = QFileInfo(upload->copyPath).size();

  upload->watch = std::make_shared<YCloudTransferWatch>("ids_cloud_drive_upload_prgoress_message");
  upload->watch->setDuration(fileSize);
  QObject::connect(upload->watch.get(), &YCloudTransferWatch::cancelled, upload->watch.get(),
                   [doc = upload->doc] {
                     if (doc)
                       doc->markModifiedForCloud();
                   });
  runModally(*upload->watch,
             [upload, parentId, destination] { startUpload(upload, parentId, destination); });
}

bool openDocumentFromCloud(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                           qint64 fileSize)
{
  if (!YSDoc::CheckDocCount(true) || YCloudDrive::state() != YCloudDrive::Idle)
    return true;
  const CloudDriveClientPtr client = YCloudDrive::manager().getAuthorizedClientWithURL(url);
  auto download = std::make_shared<Download>();
  download->url = url;
  download->watch =
      std::make_shared<YCloudTransferWatch>("ids_cloud_drive_download_prgoress_message");
  download->watch->setDuration(fileSize);
  // Without an account nothing starts; the window waits for Cancel.
  runModally(*download->watch, [download, client] {
    download->watch->start(YCloudDrive::Downloading);
    if (!client)
      return;
    client->downloadFileWithURL(
        download->url, true, QString(),
        [download](CloudDriveFileItemPtr item, CloudDriveErrorPtr error) {
          onMainThread([download, item, error] { downloaded(download, item, error); });
        },
        progressTo(download->watch));
  });
  if (!download->item)
    return download->result;

  const QString cached = YCloudDrive::manager().getCachedFilePath(*download->item);
  const QString copy = YuGetTempFilePath(url.cloudDriveItemName());
  if (cached.isEmpty() || copy.isEmpty() || !copyInto(cached, copy)) {
    removeTempCopy(copy);
    return false;
  }
  if (!YSDoc::openFromCloudCopy(copy, url, parentPath, download->item)) {
    removeTempCopy(copy);
    return false;
  }
  return true;
}

} // namespace AppCloudTransfer
