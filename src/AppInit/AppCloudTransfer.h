// Opening documents from the cloud drives and saving them back. One
// transfer runs at a time, under the progress window, which stays modal
// until the transfer answers or the user cancels.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"

#include <QList>
#include <QString>

class CloudItemURL;
class YSDoc;

namespace AppCloudTransfer {

// Uploads the document. place empty: back to the document's own item with
// its account; else the save-as sheet's JSON of the account ("cloud",
// "accountId") and the folder ("parentPath"), where fileItem (a
// CloudDriveFileItem, borrowed for the call) is the file to replace or null
// for a new one named name.
void saveToCloud(YSDoc* doc, const QString& name, const QString& place, void* fileItem,
                 bool saveChanges);

// Downloads the item and opens it as a cloud document. False only when the
// download, the local copy or the open failed; the limit of open
// documents, a transfer under way and Cancel answer true.
bool openDocumentFromCloud(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                           qint64 fileSize);

} // namespace AppCloudTransfer
