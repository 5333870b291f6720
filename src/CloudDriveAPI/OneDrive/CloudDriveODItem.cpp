/*
 * Builds drive items from OneDrive JSON and reads an item's eTag back through the common base
 * type.
 */
#include "CloudDriveAPI/OneDrive/CloudDriveODItem.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveDates.h"

CloudDriveItemPtr CloudDriveODItem::itemWithODItem(const QJsonObject& odItem)
{
  if (odItem.value(QLatin1String("folder")).isObject())
    return std::make_shared<CloudDriveODFolderItem>(odItem);
  if (odItem.value(QLatin1String("file")).isObject())
    return std::make_shared<CloudDriveODFileItem>(odItem);
  // An entry with neither a folder nor a file object gives null, so callers have to check.
  return nullptr;
}

QString CloudDriveODItem::eTagOf(const CloudDriveItem& item)
{
  // Tries the OneDrive types in turn; any other item gives an empty string.
  if (const auto* file = dynamic_cast<const CloudDriveODFileItem*>(&item))
    return file->eTag();
  if (const auto* folder = dynamic_cast<const CloudDriveODFolderItem*>(&item))
    return folder->eTag();
  if (const auto* other = dynamic_cast<const CloudDriveODItem*>(&item))
    return other->eTag();
  return QString();
}

CloudDriveODFileItem::CloudDriveODFileItem(const QJsonObject& odItem) : ODItemOf(odItem)
{
  // Read explicitly: RFC 3339 in UTC, the size as a 64-bit number.
  modified_ =
      CloudDriveDates::fromRfc3339(odItem.value(QLatin1String("lastModifiedDateTime")).toString());
  // Read as a double because toInt cannot hold sizes beyond 32 bits; 5368709120 stays exact, as do
  // whole numbers up to 2^53. A missing size gives 0.
  size_ = qint64(odItem.value(QLatin1String("size")).toDouble());
}
