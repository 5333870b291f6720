// OneDrive entries as Graph describes them: the identifier is the item's
// id, files keep their change time, 64-bit size and entity tag.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"

#include <QJsonObject>

// The item record and what every kind of entry shares.
template <typename Base> class ODItemOf : public Base {
public:
  explicit ODItemOf(const QJsonObject& odItem) : odItem_(odItem) {}
  QString cloud() const override { return QStringLiteral("clouddrive-onedrive"); }
  QString id_() const override { return odItem_.value(QLatin1String("id")).toString(); }
  QString name() const override { return odItem_.value(QLatin1String("name")).toString(); }
  // The version tag a conditional request names.
  QString eTag() const { return odItem_.value(QLatin1String("eTag")).toString(); }
  const QJsonObject& odItem() const { return odItem_; }

private:
  QJsonObject odItem_;
};

class CloudDriveODItem final : public ODItemOf<CloudDriveItem> {
public:
  using ODItemOf::ODItemOf;
  // A folder or file item by the entry's facet; null for any other kind.
  static CloudDriveItemPtr itemWithODItem(const QJsonObject& odItem);
  // The entity tag of any OneDrive item, empty for others.
  static QString eTagOf(const CloudDriveItem& item);
};

class CloudDriveODFolderItem final : public ODItemOf<CloudDriveFolderItem> {
public:
  using ODItemOf::ODItemOf;
};

class CloudDriveODFileItem final : public ODItemOf<CloudDriveFileItem> {
public:
  explicit CloudDriveODFileItem(const QJsonObject& odItem);
  QDateTime modifiedTime() const override { return modified_; }
  qint64 size() const override { return size_; }

private:
  QDateTime modified_;
  qint64 size_ = 0;
};
