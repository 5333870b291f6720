// One folder of the path from a drive's root to a file: a document's
// cloud parent path is a list of them, root first; empty means the root.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

class CloudDriveItem;

class CloudDrivePathItem {
public:
  CloudDrivePathItem() = default;
  CloudDrivePathItem(const QString& identifier, const QString& name)
      : identifier_(identifier), name_(name)
  {}
  static CloudDrivePathItem itemWithIdentifier(const QString& identifier, const QString& name)
  {
    return CloudDrivePathItem(identifier, name);
  }
  static CloudDrivePathItem itemWithItem(const CloudDriveItem& item);

  const QString& identifier() const { return identifier_; }
  const QString& name() const { return name_; }

  // {"identifier": text, "name": text}; reading refuses anything else.
  QJsonObject encode() const;
  static std::optional<CloudDrivePathItem> decode(const QJsonValue& value);
  // A list of them; a list holding anything else reads as nothing.
  static QJsonArray encodeList(const QList<CloudDrivePathItem>& items);
  static std::optional<QList<CloudDrivePathItem>> decodeList(const QJsonValue& value);

  bool operator==(const CloudDrivePathItem&) const = default;

private:
  QString identifier_;
  QString name_;
};

Q_DECLARE_METATYPE(CloudDrivePathItem)
