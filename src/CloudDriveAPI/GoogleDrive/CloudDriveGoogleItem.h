// Google Drive entries as the Drive REST routes describe them: a folder by
// its MIME type, files with an RFC 3339 change time and a size sent as text.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"

#include <QJsonObject>

// The file resource and what every kind of entry shares.
template <typename Base> class GoogleItemOf : public Base {
public:
  explicit GoogleItemOf(const QJsonObject& driveFile) : driveFile_(driveFile) {}
  QString cloud() const override { return QStringLiteral("clouddrive-google"); }
  QString id_() const override { return driveFile_.value(QLatin1String("id")).toString(); }
  QString name() const override { return driveFile_.value(QLatin1String("name")).toString(); }
  const QJsonObject& driveFile() const { return driveFile_; }

private:
  QJsonObject driveFile_;
};

class CloudDriveGoogleItem final : public GoogleItemOf<CloudDriveItem> {
public:
  static constexpr QLatin1StringView kFolderMimeType{"application/vnd.google-apps.folder"};
  using GoogleItemOf::GoogleItemOf;
  // A folder item for the folder type, a file item for any other.
  static CloudDriveItemPtr itemWithDriveFile(const QJsonObject& driveFile);
};

class CloudDriveGoogleFolderItem final : public GoogleItemOf<CloudDriveFolderItem> {
public:
  using GoogleItemOf::GoogleItemOf;
};

class CloudDriveGoogleFileItem final : public GoogleItemOf<CloudDriveFileItem> {
public:
  explicit CloudDriveGoogleFileItem(const QJsonObject& driveFile);
  QDateTime modifiedTime() const override { return modified_; }
  qint64 size() const override { return size_; }

private:
  QDateTime modified_;
  qint64 size_ = 0;
};
