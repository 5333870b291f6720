// A document's cloud side: the drive's name for its titles, the copy an
// upload reads, the item it belongs to after an upload, and opening a
// downloaded copy. The transfers themselves go through the cloud drives
// that start-up installs (YSCloudDrive).
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Document/YSCloudDrive.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocWindows.h"
#include "Document/YSDocumentController.h"
#include "PDF/DUOwned.h"

#include <folvane/dd.h>
#include <folvane/du.h>

QString YSDoc::cloudName() const
{
  YSCloudDrive* drive = YSGetCloudDrive();
  return isCloudDrive() && drive ? drive->driveName(cloudURL_) : QString();
}

bool YSDoc::copyForCloud(const QString& path, bool saveChanges)
{
  if (!pdDoc_)
    return false;
  return CallInEngineFrame([&] {
    const DUOwnedPath target(ASPathNameFromString(path));
    _t_DDDocCopyParams params{};
    params.size = sizeof params;
    params.newPath = target.get();
    params.fileSys = DUGetDefaultFileSys();
    params.saveChanges = saveChanges ? 1 : 0;
    DDDocCopyToFile(pdDoc_, &params);
  });
}

void YSDoc::markModifiedForCloud()
{
  if (pdDoc_)
    CallInEngineFrame([&] { DDDocSetFlags(pdDoc_, DD_DOC_MODIFIED); });
  updateTitle();
  windows_->validateSaveItem();
}

void YSDoc::didUploadToCloud(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                             const QString& name, const QString& localCopy)
{
  const QString oldPath = pdDoc_ ? NSStringFromPDDoc(pdDoc_) : QString();
  const bool wasOwnFile = bTemp_ || isCloudDrive();
  // The engine file becomes a private copy named after the item; should
  // that fail, the document keeps its changes marked, to be saved again.
  if (saveToNewTempFile(name)) {
    bTemp_ = false;
    filePath_ = NSStringFromPDDoc(pdDoc_);
    bFilePathChanged_ = false;
    if (wasOwnFile && oldPath != filePath_)
      deleteOwnFile(oldPath);
    watchFile();
  }
  adoptUploadedItem(url, parentPath, name, localCopy);
}

void YSDoc::adoptUploadedItem(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                              const QString& name, const QString& localCopy)
{
  setCloud(url, parentPath);
  fileTitle_ = name;
  savePath_.clear();
  updateTitle();
  windows_->validateSaveItem();
  YSDocHooks::addRecentCloudFile(url, localCopy, parentPath);
}

YSDoc* YSDoc::openFromCloudCopy(const QString& path, const CloudItemURL& url,
                                const QList<CloudDrivePathItem>& parentPath,
                                const CloudDriveFileItemPtr& file)
{
  const DUOwnedPath copy(ASPathNameFromString(path));
  YSDoc* doc =
      openFromFile(copy.get(), DUGetDefaultFileSys(), nullptr, nullptr, nullptr, url, parentPath);
  if (!doc)
    return nullptr;
  doc->cloudFile_ = file;
  YSDocumentController::shared().addWithDoc(doc);
  return doc;
}

bool YSDoc::openDocumentFromCloud(const CloudItemURL& url,
                                  const QList<CloudDrivePathItem>& parentPath, qint64 fileSize)
{
  // Without the cloud drives nothing is fetched, and nothing failed: a
  // recent entry of the item stays.
  YSCloudDrive* drive = YSGetCloudDrive();
  return !drive || drive->download(url, parentPath, fileSize);
}
