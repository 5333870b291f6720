/*
 * Turns Drive file resources into folder or file items, reading a file's time and size once, at
 * construction.
 */
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleItem.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveDates.h"

CloudDriveItemPtr CloudDriveGoogleItem::itemWithDriveFile(const QJsonObject& driveFile)
{
  // A resource with a missing or unknown MIME type becomes a file, so the result is never null.
  if (driveFile.value(QLatin1String("mimeType")).toString() == kFolderMimeType)
    return std::make_shared<CloudDriveGoogleFolderItem>(driveFile);
  return std::make_shared<CloudDriveGoogleFileItem>(driveFile);
}

CloudDriveGoogleFileItem::CloudDriveGoogleFileItem(const QJsonObject& driveFile)
    : GoogleItemOf(driveFile)
{
  // Read explicitly: RFC 3339, and the 64-bit size the service sends as text.
  modified_ =
      CloudDriveDates::fromRfc3339(driveFile.value(QLatin1String("modifiedTime")).toString());
  const QJsonValue size = driveFile.value(QLatin1String("size"));
  // The text "1048576" gives 1048576; a missing size or unreadable text gives 0.
  size_ = size.isString() ? size.toString().toLongLong() : qint64(size.toDouble());
}
