#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleItem.h"

CloudDriveItemPtr CloudDriveGoogleItem::itemWithDriveFile(const QJsonObject& driveFile)
{
  if (driveFile.value(QLatin1String("mimeType")).toString() == kFolderMimeType)
    return std::make_shared<CloudDriveGoogleFolderItem>(driveFile);
  return std::make_shared<CloudDriveGoogleFileItem>(driveFile);
}

CloudDriveGoogleFileItem::CloudDriveGoogleFileItem(const QJsonObject& driveFile)
    : GoogleItemOf(driveFile)
{
  // Read explicitly: RFC 3339, and the 64-bit size the service sends as text.
  modified_ = QDateTime::fromString(driveFile.value(QLatin1String("modifiedTime")).toString(),
                                    Qt::ISODateWithMs);
  if (modified_.timeSpec() == Qt::LocalTime)
    modified_.setTimeSpec(Qt::UTC);
  const QJsonValue size = driveFile.value(QLatin1String("size"));
  size_ = size.isString() ? size.toString().toLongLong() : qint64(size.toDouble());
}
