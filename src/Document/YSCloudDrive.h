// What saving and the properties dialog need of the cloud drives; the
// cloud transfers install it. Without one, a cloud document cannot be saved
// back.
#pragma once

#include <QList>
#include <QString>

class CloudDrivePathItem;
class CloudItemURL;
class YSDoc;

class YSCloudDrive {
public:
  virtual ~YSCloudDrive() = default;
  // An authorised client exists for the drive of that item.
  virtual bool hasAuthorizedClient(const CloudItemURL& url) = 0;
  // Uploads the document's local copy again (name and parentPath empty:
  // to its own item).
  virtual void upload(YSDoc* doc, const QString& name, const QString& parentPath, void* fileItem,
                      bool saveChanges) = 0;
  // Downloads the item and opens it; false only when that failed. Without
  // the cloud transfers nothing opens.
  virtual bool download(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                        qint64 fileSize)
  {
    (void)url;
    (void)parentPath;
    (void)fileSize;
    return false;
  }
  // The folder of the local copies of cloud items.
  virtual QString cacheFolder() const = 0;
  // The name of the drive that holds the item (the properties dialog shows
  // it as the location).
  virtual QString driveName(const CloudItemURL& url) const
  {
    (void)url;
    return QString();
  }
};

// Not owned; null removes it.
void YSSetCloudDrive(YSCloudDrive* drive);
YSCloudDrive* YSGetCloudDrive();
