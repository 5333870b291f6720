#include "CloudDriveAPI/DropBox/CloudDriveDropBoxItem.h"

CloudDriveItemPtr CloudDriveDropBoxItem::itemWithMeta(const QJsonObject& meta)
{
  const QString tag = meta.value(QLatin1String(".tag")).toString();
  if (tag == QLatin1String("file"))
    return CloudDriveDropBoxFileItem::itemWithFileMeta(meta);
  if (tag == QLatin1String("folder"))
    return CloudDriveDropBoxFolderItem::itemWithFolderMeta(meta);
  return nullptr;
}

CloudDriveDropBoxFileItem::CloudDriveDropBoxFileItem(const QJsonObject& meta) : DropBoxItemOf(meta)
{
  // "2026-01-02T03:04:05Z"; anything else leaves the date invalid.
  modified_ =
      QDateTime::fromString(meta.value(QLatin1String("server_modified")).toString(), Qt::ISODate);
  if (modified_.isValid())
    modified_ = modified_.toUTC();
  const QJsonValue size = meta.value(QLatin1String("size"));
  size_ = size.isDouble() ? qint64(size.toDouble()) : 0;
}
