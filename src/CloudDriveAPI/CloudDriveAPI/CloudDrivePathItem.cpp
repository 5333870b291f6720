/*
 * Turns path items into JSON and back, refusing an item whose identifier or name is missing or not
 * text.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"

namespace {
// encode and decode share these keys; renaming one makes JSON written earlier unreadable.
const QString kIdentifier = QStringLiteral("identifier");
const QString kName = QStringLiteral("name");
} // namespace

CloudDrivePathItem CloudDrivePathItem::itemWithItem(const CloudDriveItem& item)
{
  return CloudDrivePathItem(item.id_(), item.name());
}

QJsonObject CloudDrivePathItem::encode() const
{
  return QJsonObject{{kIdentifier, identifier_}, {kName, name_}};
}

std::optional<CloudDrivePathItem> CloudDrivePathItem::decode(const QJsonValue& value)
{
  const QJsonObject object = value.toObject();
  const QJsonValue identifier = object.value(kIdentifier);
  const QJsonValue name = object.value(kName);
  // A missing key gives an undefined value, which isString refuses as well. Further keys are
  // ignored and empty texts are accepted.
  if (!value.isObject() || !identifier.isString() || !name.isString())
    return std::nullopt;
  return CloudDrivePathItem(identifier.toString(), name.toString());
}

QJsonArray CloudDrivePathItem::encodeList(const QList<CloudDrivePathItem>& items)
{
  QJsonArray array;
  for (const CloudDrivePathItem& item : items)
    array.append(item.encode());
  return array;
}

std::optional<QList<CloudDrivePathItem>> CloudDrivePathItem::decodeList(const QJsonValue& value)
{
  if (!value.isArray())
    return std::nullopt;
  QList<CloudDrivePathItem> items;
  for (const QJsonValue& entry : value.toArray()) {
    const auto item = decode(entry);
    // One bad entry discards the list, since skipping it would yield a path with a folder missing.
    // An empty array is valid and gives an empty list.
    if (!item)
      return std::nullopt;
    items.append(*item);
  }
  return items;
}
