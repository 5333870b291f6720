// Entries on a drive as the account clients list them: files carry their
// change time and size, folders only mark themselves.
#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

class CloudDriveItem {
public:
  virtual ~CloudDriveItem() = default;
  // The cloud type.
  virtual QString cloud() const = 0;
  // The service's identifier of the item.
  virtual QString id_() const = 0;
  virtual QString name() const = 0;
};

class CloudDriveFileItem : public CloudDriveItem {
public:
  // The last change on the service.
  virtual QDateTime modifiedTime() const = 0;
  virtual qint64 size() const = 0;
};

class CloudDriveFolderItem : public CloudDriveItem {};

using CloudDriveItemPtr = std::shared_ptr<const CloudDriveItem>;
using CloudDriveFileItemPtr = std::shared_ptr<const CloudDriveFileItem>;
using CloudDriveFolderItemPtr = std::shared_ptr<const CloudDriveFolderItem>;
