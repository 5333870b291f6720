// A cloud account whose folder listings and downloads wait until the test
// answers them, with folder and file items to list.
#pragma once

#include "StartScreenSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QDateTime>

namespace recent_test {

// A file with fixed values, so that a test decides the sort keys, the modified time and the size,
// by itself.
struct ListedFile final : CloudDriveFileItem {
  ListedFile(QString id, QString name, QDateTime modified, qint64 size)
      : id(std::move(id)), name_(std::move(name)), modified(std::move(modified)), bytes(size)
  {}
  QString cloud() const override { return QString(kCloudDriveTypeDropbox); }
  QString id_() const override { return id; }
  QString name() const override { return name_; }
  QDateTime modifiedTime() const override { return modified; }
  qint64 size() const override { return bytes; }
  QString id, name_;
  QDateTime modified;
  qint64 bytes;
};

struct ListedFolder final : CloudDriveFolderItem {
  ListedFolder(QString id, QString name) : id(std::move(id)), name_(std::move(name)) {}
  QString cloud() const override { return QString(kCloudDriveTypeDropbox); }
  QString id_() const override { return id; }
  QString name() const override { return name_; }
  QString id, name_;
};

// day: days after 2026-01-01.
inline CloudDriveItemPtr file(const QString& name, int day = 0, qint64 size = 0)
{
  // The id follows from the name, so a test can expect "id-Docs" without asking the item, but two
  // items of one name share an id. The time is noon UTC, which keeps the calendar day in zones
  // less than twelve hours away: day 3 is January 4.
  return std::make_shared<ListedFile>(
      "id-" + name, name, QDateTime(QDate(2026, 1, 1).addDays(day), QTime(12, 0), Qt::UTC), size);
}

inline CloudDriveItemPtr folder(const QString& name)
{
  // Same id scheme as for files, so a folder and a file of one name also share an id.
  return std::make_shared<ListedFolder>("id-" + name, name);
}

// Requests are queued with their callbacks and nothing is answered on its own. This lets a test
// look at the browser while it loads, or let an answer come after the user has moved on.
struct ScriptedClient final : CloudDriveClient {
  explicit ScriptedClient(QString account) : account(std::move(account)) {}
  struct Listing {
    QString folderId;
    ListResponse response;
  };
  struct Download {
    CloudItemURL url;
    bool overwrite;
    QString destination;
    FileResponse response;
    Progress progress;
  };
  void createFolderWithName(const QString&, CloudDriveItemPtr, FolderResponse) override {}
  void listFolder(CloudDriveItemPtr item, ListResponse response) override
  {
    // A null item stands for the root and is recorded with an empty folder id. Both ways of
    // listing end in the same queue.
    listFolderWithId(item ? item->id_() : QString(), std::move(response));
  }
  void listFolderWithId(const QString& folderId, ListResponse response) override
  {
    listings.append({folderId, std::move(response)});
  }
  void updloadFileWithURL(const QString&, const QString&, const QString&,
                          const std::optional<CloudItemURL>&, FileResponse, Progress) override
  {}
  void downloadFile(CloudDriveFileItemPtr, bool, const QString&, FileResponse, Progress) override {}
  void downloadFileWithURL(const CloudItemURL& url, bool overwrite, const QString& destination,
                           FileResponse response, Progress progress) override
  {
    // The download is only recorded; its callbacks stay here for the test to call.
    downloads.append({url, overwrite, destination, std::move(response), std::move(progress)});
  }
  void removeItem(CloudDriveItemPtr, ItemResponse) override {}
  QString type() const override { return QString(kCloudDriveTypeDropbox); }
  QString accountId() const override { return account; }
  QString token() const override { return QString(); }
  QString userEmail() const override { return account + "@example.org"; }
  QString teamName() const override { return QString(); }

  // Answers the oldest waiting listing with items, or with an error.
  void answer(const QList<CloudDriveItemPtr>& items)
  {
    // The entry leaves the queue before its callback runs, so a listing requested from within the
    // callback is queued as a new one. A listing must be waiting. An empty list is a successful
    // answer for an empty folder.
    listings.takeFirst().response(items, nullptr);
  }
  void fail(qint64 type = kCloudDriveErrorSystem)
  {
    // A failure passes no list at all, which sets it apart from an empty folder.
    listings.takeFirst().response(std::nullopt, CloudDriveError::errorWithType(type, "failed"));
  }

  QString account;
  QList<Listing> listings;
  QList<Download> downloads;
};

} // namespace recent_test
