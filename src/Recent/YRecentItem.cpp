/*
 * Builds recent entries from URLs and turns them into JSON records and back. Creation settles the
 * type first, since an unknown type means no entry, and then fills in the name, access time and
 * size the caller left out. Local URLs are checked against the disk, others against the cloud
 * manager's providers. Decoding does neither: it takes the record as it stands and puts defaults
 * in place of unusable fields.
 */
#include "Recent/YRecentItem.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>

namespace {

std::optional<qint64> fileSizeOf(const QString& path)
{
  const QFileInfo info(path);
  // Absent rather than 0, so that a missing file differs from an empty one.
  if (path.isEmpty() || !info.exists())
    return std::nullopt;
  return info.size();
}

const CloudDriveManager& cloudsOr(const CloudDriveManager* clouds)
{
  return clouds ? *clouds : CloudDriveManager::sharedInstance();
}

} // namespace

QString YRecentURLFromPath(const QString& path)
{
  return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString YRecentPathFromURL(const QString& url)
{
  if (!url.startsWith(QLatin1String("file:")))
    return QString();
  return QUrl(url).toLocalFile();
}

int64_t typeFromURL(const QString& url, const CloudDriveManager* clouds)
{
  if (url.startsWith(QLatin1String("file:"))) {
    const QFileInfo info(YRecentPathFromURL(url));
    if (!info.exists())
      return -1;
    return info.isDir() ? int64_t(kRecentTypeFolder) : int64_t(kRecentTypeFile);
  }
  return CloudItemURL(url).isCloudIn(cloudsOr(clouds)) ? int64_t(kRecentTypeFile) : int64_t(-1);
}

YRecentItemPtr
YRecentItem::itemWithPathURL(const QString& url, int64_t type, const QString& name,
                             std::optional<qint64> size, const QDateTime& accessTime,
                             std::optional<QList<CloudDrivePathItem>> cloudParentPath,
                             const CloudDriveManager* clouds)
{
  // A caller that passes a type skips this check, so an entry can be made for a path that no
  // longer exists.
  if (type == -1)
    type = typeFromURL(url, clouds);
  if (type == -1)
    return nullptr;
  YRecentItemPtr item(new YRecentItem);
  item->url_ = url;
  item->type_ = type;
  const CloudItemURL cloud(url);
  // Only a null name is replaced; an empty but non-null one is kept as given.
  if (!name.isNull())
    item->name_ = name;
  else if (cloud.isCloudIn(cloudsOr(clouds)))
    item->name_ = cloud.cloudDriveItemName();
  else
    item->name_ = QUrl(url).fileName(QUrl::FullyDecoded);
  item->accessTime_ = accessTime.isValid() ? accessTime : QDateTime::currentDateTime();
  if (size)
    item->size_ = size;
  else if (type == kRecentTypeFile)
    item->size_ = fileSizeOf(item->localPath());
  item->cloudParentPath_ = std::move(cloudParentPath);
  return item;
}

CloudItemURL YRecentItem::cloudURL() const
{
  return CloudItemURL(url_);
}

void YRecentItem::setInfoWithKey(const QString& key, const QJsonValue& value)
{
  if (!info_)
    info_.emplace();
  info_->insert(key, value);
}

void YRecentItem::updateFileSize()
{
  if (!url_.isEmpty())
    size_ = fileSizeOf(localPath());
}

namespace {
const QLatin1String kType("type"), kURL("url"), kName("name"), kAccessTime("accessTime"),
    kSize("size"), kInfo("info"), kIndex("index"), kPinned("pinned"),
    kCloudParentPath("cloudParentPath");
} // namespace

QJsonObject YRecentItem::encode() const
{
  QJsonObject record;
  record.insert(kType, qint64(type_));
  record.insert(kURL, url_);
  record.insert(kName, name_);
  // Written in UTC and read back into local time, so the instant survives a change of time zone.
  record.insert(kAccessTime, accessTime_.toUTC().toString(Qt::ISODateWithMs));
  // An absent size is written as null, so that it reads back absent; a
  // missing key reads as 0.
  record.insert(kSize, size_ ? QJsonValue(*size_) : QJsonValue(QJsonValue::Null));
  if (info_)
    record.insert(kInfo, *info_);
  record.insert(kIndex, qint64(index_));
  record.insert(kPinned, pinned_);
  if (cloudParentPath_)
    record.insert(kCloudParentPath, CloudDrivePathItem::encodeList(*cloudParentPath_));
  return record;
}

YRecentItemPtr YRecentItem::decode(const QJsonObject& record)
{
  YRecentItemPtr item(new YRecentItem);
  const auto integer = [&](QLatin1String key, qint64 missing) {
    const QJsonValue v = record.value(key);
    // A number that is not a whole one, such as 1.5, also reads as the default.
    return v.isDouble() ? v.toInteger(missing) : missing;
  };
  const auto text = [&](QLatin1String key, const QString& missing) {
    const QJsonValue v = record.value(key);
    return v.isString() ? v.toString() : missing;
  };
  item->type_ = integer(kType, 0);
  item->url_ = text(kURL, QStringLiteral("file:///"));
  item->name_ = text(kName, QStringLiteral("Unknown"));
  item->accessTime_ = QDateTime::fromString(text(kAccessTime, QString()), Qt::ISODateWithMs);
  // A missing or unreadable time becomes the time of decoding, so the entry has a valid one.
  if (!item->accessTime_.isValid())
    item->accessTime_ = QDateTime::currentDateTime();
  else
    item->accessTime_ = item->accessTime_.toLocalTime();
  // Only an explicit null leaves the size absent. A missing key is undefined, not null, and gives
  // 0 through the default.
  if (!record.value(kSize).isNull())
    item->size_ = integer(kSize, 0);
  if (const QJsonValue info = record.value(kInfo); info.isObject())
    item->info_ = info.toObject();
  item->index_ = integer(kIndex, 0);
  if (const QJsonValue pinned = record.value(kPinned); pinned.isBool())
    item->pinned_ = pinned.toBool();
  item->cloudParentPath_ = CloudDrivePathItem::decodeList(record.value(kCloudParentPath));
  return item;
}
