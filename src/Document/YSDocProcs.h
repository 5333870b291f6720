// What the document model reaches of the parts built after it: actions,
// document scripts, conversion to PDF, recent files, saving and closing.
// Named hooks that start-up installs; a missing one is skipped as noted.
// What concerns the document's windows goes to its window side
// (YSDocWindows).
#pragma once

#include "Common/YSHookRegistry.h"
#include "Document/YSConversionFilter.h"

#include <folvane/types.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

class CloudItemURL;
class CloudDrivePathItem;
class YSDoc;
struct YSRecentDocItem;
struct _t_StatusMonitorProcs;

namespace YSDocHooks {

// Performs an action of the document through the registered action
// handlers, which ask the user before launching programs or opening
// files, URLs or other documents. Missing: the action is not performed.
inline YSHook<void(YSDoc*, DDAction)> performAction{"Doc.performAction"};
// Requests the document-level scripts. Missing: none run.
inline YSHook<void(DDDoc)> runDocumentScripts{"Doc.runDocumentScripts"};
// Converts a file the engine cannot read as PDF through the to-PDF
// conversion handlers; 1 with *out set (owned by the caller) on success.
// Missing: no handler converts it.
inline YSHook<int32_t(uint32_t flags, DUPathName path, DUFileSys fileSys, DDDoc* out,
                      const _t_StatusMonitorProcs* monitor)>
    convertToPDF{"Doc.convertToPDF"};
// Records a file in the recent lists, with its folder when asked.
inline YSHook<void(const QString& path, bool addFolder)> addRecentFile{"Doc.addRecentFile"};
// Records a cloud item with its local copy and cloud folder path.
inline YSHook<void(const CloudItemURL& url, const QString& localPath,
                   const QList<CloudDrivePathItem>& parentPath)>
    addRecentCloudFile{"Doc.addRecentCloudFile"};
// Removes an entry from the recent lists (it could not be opened).
inline YSHook<void(const YSRecentDocItem&)> removeRecent{"Doc.removeRecent"};
// Writes a document opened from an attachment back into its container
// after a save; true when the container file got it or, open here, was
// left changed for its own save. Missing: nothing is written back.
inline YSHook<bool(YSDoc*)> saveBackToContainer{"Doc.saveBackToContainer"};
// The from-PDF conversion filters offered by Save As, in the order of
// the registry. Missing: PDF only.
inline YSHook<std::vector<YSConversionFilter>()> conversionFilters{"Doc.conversionFilters"};
// Closes the documents opened from this one's attachments, each asked to
// save unless noAsk; false when one refused. Missing: none are open.
inline YSHook<bool(YSDoc*, bool noAsk)> closeAllSubDocs{"Doc.closeAllSubDocs"};
// The member document a portfolio tab shows, or null. Missing: none.
inline YSHook<YSDoc*(YSDoc*)> attachDoc{"Doc.attachDoc"};
// Whether the document is a member shown inside a portfolio. Missing: no.
inline YSHook<bool(YSDoc*)> isInPackage{"Doc.isInPackage"};
// Lets the user pick where Save As saves (this computer, a recent
// folder or a cloud folder), then saves there. Missing: the plain Save
// As dialog.
inline YSHook<void(YSDoc*)> chooseSaveAsPlace{"Doc.chooseSaveAsPlace"};

} // namespace YSDocHooks
