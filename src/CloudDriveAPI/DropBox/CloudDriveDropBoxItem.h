// Dropbox entries: the identifier is the display path, so a cloud item URL
// of a Dropbox item carries its path.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"

#include <QJsonObject>

// The metadata record and the operations every kind of entry shares.
template <typename Base> class DropBoxItemOf : public Base {
public:
  explicit DropBoxItemOf(const QJsonObject& meta) : meta_(meta) {}
  QString cloud() const override { return QStringLiteral("clouddrive-dropbox"); }
  QString id_() const override { return path(); }
  QString name() const override { return meta_.value(QLatin1String("name")).toString(); }
  QString path() const { return meta_.value(QLatin1String("path_display")).toString(); }
  const QJsonObject& meta() const { return meta_; }

private:
  QJsonObject meta_;
};

class CloudDriveDropBoxItem final : public DropBoxItemOf<CloudDriveItem> {
public:
  using DropBoxItemOf::DropBoxItemOf;
  // A file or folder item by the entry's ".tag"; null for any other kind.
  static CloudDriveItemPtr itemWithMeta(const QJsonObject& meta);
};

class CloudDriveDropBoxFileItem final : public DropBoxItemOf<CloudDriveFileItem> {
public:
  explicit CloudDriveDropBoxFileItem(const QJsonObject& meta);
  static std::shared_ptr<const CloudDriveDropBoxFileItem> itemWithFileMeta(const QJsonObject& meta)
  {
    return std::make_shared<CloudDriveDropBoxFileItem>(meta);
  }
  const QJsonObject& fileMeta() const { return meta(); }
  QDateTime modifiedTime() const override { return modified_; }
  qint64 size() const override { return size_; }

private:
  QDateTime modified_;
  qint64 size_ = 0;
};

class CloudDriveDropBoxFolderItem final : public DropBoxItemOf<CloudDriveFolderItem> {
public:
  using DropBoxItemOf::DropBoxItemOf;
  static std::shared_ptr<const CloudDriveDropBoxFolderItem>
  itemWithFolderMeta(const QJsonObject& meta)
  {
    return std::make_shared<CloudDriveDropBoxFolderItem>(meta);
  }
};
