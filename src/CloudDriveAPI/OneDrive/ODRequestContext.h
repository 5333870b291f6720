// The request contexts of the OneDrive client, one kind per request.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveRequestContext.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODClient.h"

#include <QFile>
#include <QUrl>

#include <memory>

// Holds the client weakly, so a waiting request does not keep a signed-out account alive.
class ODRequestContext : public CloudDriveRequestContext {
public:
  explicit ODRequestContext(const std::shared_ptr<CloudDriveODClient>& client);

  // Sets the error of a failed request from its reply.
  void failWith(const CloudDriveODClient::Reply& reply);
  // For failures found on this side, before or between requests, where there is no reply to read.
  void failWith(qint64 code, const QString& description);

  // Null once the client is gone. Keep the returned pointer while using it, and check it anew
  // after each reply.
  std::shared_ptr<CloudDriveODClient> client() const { return client_.lock(); }

private:
  std::weak_ptr<CloudDriveODClient> client_;
};

// Puts the typed result on top of ODRequestContext, so every request kind has result beside
// failWith() and client().
template <typename Result>
using ODResultContext = CloudDriveResultContext<Result, ODRequestContext>;

// The list is optional so that an empty folder differs from a listing that failed at once.
class ODListFolderContext final : public ODResultContext<std::optional<QList<CloudDriveItemPtr>>> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  CloudDriveItemPtr folder;
  QString folderId;
  // The next page's address; empty before the first.
  QUrl request;

protected:
  void start() override { listFolder(); }

private:
  void listFolder();
};

class ODCreateFolderContext final : public ODResultContext<CloudDriveFolderItemPtr> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  // Null creates the folder in the root.
  CloudDriveItemPtr parent;
  QString name;

protected:
  void start() override { createFolder(); }

private:
  void createFolder();
};

class ODDownloadContext final : public ODResultContext<CloudDriveFileItemPtr> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  // Replaced during the download by the record the service returns.
  CloudDriveFileItemPtr file;
  // Empty downloads into the cache only.
  QString dstURL;
  std::optional<CloudItemURL> srcURL;
  bool overwrite = false;
  QString cachePath;

protected:
  void start() override { downloadFile(); }

private:
  void downloadFile();
  void downloadContent();
};

class ODRemoveContext final : public ODResultContext<CloudDriveItemPtr> {
public:
  using CloudDriveResultContext::CloudDriveResultContext;
  CloudDriveItemPtr item;

protected:
  void start() override { remove(); }

private:
  void remove();
};

class ODUploadContext final : public ODResultContext<CloudDriveFileItemPtr> {
public:
  // One request carries at most this much; a session's chunks this much.
  static constexpr qint64 kSingleUploadBytes = 4 * 1024 * 1024;
  // Graph wants chunks in multiples of 320 KiB, the last excepted; 5 MiB is 16 of them, so a new
  // value must keep to that.
  static constexpr qint64 kChunkBytes = 5 * 1024 * 1024;

  using CloudDriveResultContext::CloudDriveResultContext;
  QString parentId;
  QString srcURL;
  // When set and not empty, its item is overwritten and parentId is ignored.
  std::optional<CloudItemURL> dstURL;
  QString name;
  qint64 totalBytes = 0;
  QString cachePath;

protected:
  void start() override { uploadFile(); }

private:
  void uploadFile();
  void sendChunk();
  // The item answered for the upload: filed in the cache, then answered.
  void finish(const QJsonObject& odItem);

  QByteArray buffer_;
  std::unique_ptr<QFile> fileStream_;
  // Address of the upload session; used only for files above kSingleUploadBytes.
  QUrl session_;
};
