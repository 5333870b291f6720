// One entry of the recent files or recent folders. Its URL is kept as text:
// a local file URL (fully encoded) or a cloud item URL, whose host is
// case-sensitive and so cannot go through QUrl.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class CloudDriveManager;
class CloudItemURL;
class YRecentItem;

using YRecentItemPtr = std::shared_ptr<YRecentItem>;

enum YRecentType : int64_t { kRecentTypeFile = 0, kRecentTypeFolder = 1 };
inline constexpr int kRecentListLimit = 50;

// The URL text of a local path.
QString YRecentURLFromPath(const QString& path);
// The local path of a file URL; empty for any other URL.
QString YRecentPathFromURL(const QString& url);
// 0 an existing file, 1 an existing folder, -1 a missing path; a cloud item
// URL is 0 when clouds (null: the shared manager) knows its provider.
int64_t typeFromURL(const QString& url, const CloudDriveManager* clouds = nullptr);

class YRecentItem {
public:
  // Null when type is -1 and typeFromURL answers -1 as well.
  static YRecentItemPtr
  itemWithPathURL(const QString& url, int64_t type = -1, const QString& name = QString(),
                  std::optional<qint64> size = std::nullopt,
                  const QDateTime& accessTime = QDateTime(),
                  std::optional<QList<CloudDrivePathItem>> cloudParentPath = std::nullopt,
                  const CloudDriveManager* clouds = nullptr);

  // The stored URL as it stands: Linux has no security-scoped bookmarks to
  // resolve, so a moved file is found by checkRecentItemExists only.
  const QString& url() const { return url_; }
  QString localPath() const { return YRecentPathFromURL(url_); }
  CloudItemURL cloudURL() const;
  bool isLocal() const { return !localPath().isEmpty(); }

  int64_t type() const { return type_; }
  const QString& name() const { return name_; }
  const QDateTime& accessTime() const { return accessTime_; }
  std::optional<qint64> size() const { return size_; }
  const std::optional<QList<CloudDrivePathItem>>& cloudParentPath() const
  {
    return cloudParentPath_;
  }
  const std::optional<QJsonObject>& info() const { return info_; }
  void setInfoWithKey(const QString& key, const QJsonValue& value);

  bool isPinned() const { return pinned_; }
  void setPinned(bool pinned) { pinned_ = pinned; }
  int64_t index() const { return index_; }
  void setIndex(int64_t index) { index_ = index; }

  // Reads the size of a local file again; absent when it cannot be read.
  void updateFileSize();

  // The stored record; missing or wrong-kind fields read as their defaults.
  QJsonObject encode() const;
  static YRecentItemPtr decode(const QJsonObject& record);

private:
  YRecentItem() = default;

  std::optional<QJsonObject> info_;
  bool pinned_ = false;
  QString url_;
  int64_t type_ = kRecentTypeFile;
  QString name_;
  QDateTime accessTime_;
  std::optional<qint64> size_;
  std::optional<QList<CloudDrivePathItem>> cloudParentPath_;
  int64_t index_ = -1;
};
