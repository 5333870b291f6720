// One signed-in account. Every request answers exactly once, on the main
// thread, after any progress: with a result and no error, or with an error
// and no result (CloudDriveAnswer keeps that promise for a client).
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveError.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"

#include <QList>

#include <functional>
#include <optional>

class CloudItemURL;

class CloudDriveClient {
public:
  using ItemResponse = std::function<void(CloudDriveItemPtr, CloudDriveErrorPtr)>;
  using FolderResponse = std::function<void(CloudDriveFolderItemPtr, CloudDriveErrorPtr)>;
  using FileResponse = std::function<void(CloudDriveFileItemPtr, CloudDriveErrorPtr)>;
  // Folders and files in the service's order; other entries are left out.
  using ListResponse =
      std::function<void(std::optional<QList<CloudDriveItemPtr>>, CloudDriveErrorPtr)>;
  // Bytes since the previous call, bytes so far, total bytes.
  using Progress = std::function<void(qint64, qint64, qint64)>;

  virtual ~CloudDriveClient() = default;

  // parent null: the drive's root.
  virtual void createFolderWithName(const QString& name, CloudDriveItemPtr parent,
                                    FolderResponse response) = 0;
  // folder null: the drive's root.
  virtual void listFolder(CloudDriveItemPtr folder, ListResponse response) = 0;
  // folderId null: the drive's root.
  virtual void listFolderWithId(const QString& folderId, ListResponse response) = 0;
  // With a destination the upload replaces that file's content; without,
  // it makes a file named name (default: the local file's name) in the
  // folder parentId (default: the root).
  virtual void updloadFileWithURL(const QString& localPath, const QString& name,
                                  const QString& parentId,
                                  const std::optional<CloudItemURL>& destination,
                                  FileResponse response, Progress progress) = 0;
  // destination empty: into the download cache.
  virtual void downloadFile(CloudDriveFileItemPtr file, bool overwrite, const QString& destination,
                            FileResponse response, Progress progress) = 0;
  virtual void downloadFileWithURL(const CloudItemURL& url, bool overwrite,
                                   const QString& destination, FileResponse response,
                                   Progress progress) = 0;
  virtual void removeItem(CloudDriveItemPtr item, ItemResponse response) = 0;

  virtual QString type() const = 0;
  virtual QString accountId() const = 0;
  virtual QString token() const = 0;
  // Null when the service gives none.
  virtual QString userEmail() const = 0;
  virtual QString teamName() const = 0;
};

using CloudDriveClientPtr = std::shared_ptr<CloudDriveClient>;
