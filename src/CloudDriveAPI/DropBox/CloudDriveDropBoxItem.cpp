/*
 * Turns Dropbox metadata records into shared items, choosing the class by the entry's tag and
 * reading a file's time and size once, at construction.
 */
#include "CloudDriveAPI/DropBox/CloudDriveDropBoxItem.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveDates.h"

CloudDriveItemPtr CloudDriveDropBoxItem::itemWithMeta(const QJsonObject& meta)
{
  const QString tag = meta.value(QLatin1String(".tag")).toString();
  if (tag == QLatin1String("file"))
    return CloudDriveDropBoxFileItem::itemWithFileMeta(meta);
  if (tag == QLatin1String("folder"))
    return CloudDriveDropBoxFolderItem::itemWithFolderMeta(meta);
  // Deleted entries and records without a tag end here, so callers must check for null.
  return nullptr;
}

CloudDriveDropBoxFileItem::CloudDriveDropBoxFileItem(const QJsonObject& meta) : DropBoxItemOf(meta)
{
  // "2026-01-02T03:04:05Z"; anything else leaves the date invalid.
  modified_ = CloudDriveDates::fromRfc3339(meta.value(QLatin1String("server_modified")).toString());
  // Going through double keeps sizes exact up to 2^53 bytes; a missing or text size gives 0.
  const QJsonValue size = meta.value(QLatin1String("size"));
  size_ = size.isDouble() ? qint64(size.toDouble()) : 0;
}
