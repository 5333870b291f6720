// The query contexts of the Google Drive client, one kind per call.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveRequestContext.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleClient.h"

#include <QFile>

// Shared base of the contexts below: progress steps, error records and access to the account
// client. A derived context fills result or error, then answers through callResponse.
class GoogleDriveQueryContext : public CloudDriveRequestContext {
public:
  explicit GoogleDriveQueryContext(const std::shared_ptr<CloudDriveGoogleClient>& client);

  // Reports the difference from the previous report.
  void callProgress(qint64 soFar, qint64 total);
  void failWith(const CloudDriveGoogleClient::Reply& reply);
  void failWith(qint64 code, const QString& description);

  std::shared_ptr<CloudDriveGoogleClient> client() const { return client_.lock(); }

private:
  // Weak, so a running request does not by itself keep the client of a signed-out account alive.
  // client() gives null once it is gone and has to be checked on every use.
  std::weak_ptr<CloudDriveGoogleClient> client_;
};

template <typename Result>
using GoogleResultContext = CloudDriveResultContext<Result, GoogleDriveQueryContext>;

class GoogleCreateFolderContext final : public GoogleResultContext<CloudDriveFolderItemPtr> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  CloudDriveItemPtr parent;
  QString name;

protected:
  void start() override;
};

class GoogleListFolderContext final
    : public GoogleResultContext<std::optional<QList<CloudDriveItemPtr>>> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  CloudDriveItemPtr folder;
  QString folderId;
  // Empty for the first page; a token set before the start makes the listing begin at that page.
  QString nextPageToken;
  QList<CloudDriveItemPtr> entries;

protected:
  void start() override { listFolder(); }

private:
  void listFolder();
};

class GoogleUploadFileContext final : public GoogleResultContext<CloudDriveFileItemPtr> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  QString parentId;
  QString srcURL;
  // When set and not empty, it names the item whose content is replaced, and parentId is then
  // ignored.
  std::optional<CloudItemURL> dstURL;
  QString name;
  QString cachePath;

protected:
  void start() override { uploadFile(); }

private:
  void uploadFile();
  void sendChunk();
  void finish(const QByteArray& answer);

  QString mimeType_;
  QJsonObject resource_;
  std::unique_ptr<QFile> file_;
  qint64 totalBytes_ = 0;
  // Offset in the cached file where the next chunk starts; moved on only after a 308 answer.
  qint64 sent_ = 0;
  QByteArray buffer_;
  QUrl session_;
};

class GoogleDownloadFileContext final : public GoogleResultContext<CloudDriveFileItemPtr> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  // Applies to dstURL only; a download into the cache replaces what is there.
  bool overwrite = false;
  CloudDriveFileItemPtr file;
  std::optional<CloudItemURL> srcURL;
  // Empty to download into the cache instead of to a chosen path.
  QString dstURL;
  QString cachePath;

protected:
  void start() override { downloadFile(); }

private:
  void downloadFile();
  void downloadMedia(const QString& id);
};

class GoogleRemoveContext final : public GoogleResultContext<CloudDriveItemPtr> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  CloudDriveItemPtr item;

protected:
  void start() override;
};
