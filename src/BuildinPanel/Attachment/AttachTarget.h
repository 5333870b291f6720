// Attached documents: naming the document reached through a chain of
// attachments, finding the level the viewer shows, exporting one level to a
// temporary file, opening the chain and writing an edited level back into
// its containers. Everything runs on the main thread except FindAttachDoc.
#pragma once

#include "Document/YSAttachTarget.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <optional>

class YSAttachItem;
class YSDoc;
struct _t_DVEmbedFilePath;

std::optional<YSAttachTarget> ConstructAttachTarget(YSDoc* doc, const YSAttachItem* item);
void SetAttachPosToDoc(YSDoc* newDoc, YSDoc* containerDoc, const YSAttachItem* item);
// The open document showing the target cut after level; from another
// thread, blocks until the main thread has searched.
YSDoc* FindAttachDoc(const YSAttachTarget* target, int32_t level);
// Fills pos from a GoToE target dictionary (N, or P and A); raises engine
// error 0 when the page or annotation cannot be found.
void PosInfoFromTarget(DDDoc doc, DabObj targetDict, YSAttachPosInfo* pos);
std::optional<YSAttachTarget> EmbedPathToAttachTarget(const _t_DVEmbedFilePath* path);
// A new record (engine allocator) of the target; null for null.
_t_DVEmbedFilePath* GetEmbedFilePathFromTarget(const YSAttachTarget* target);

// doc is the document of level-1 (the container for level 0).
QString ExportAttachTargetToTempFile(DDDoc doc, const YSAttachTarget* target, int32_t level);
QString ExportAttachItemToTempFile(YSDoc* doc, const YSAttachItem* item);
// The viewer's document when it shows the entry, else a new engine
// document that deletes its temporary file when closed.
DDDoc ExportAttachItemToDoc(DDDoc doc, const YSAttachItem* item);

// The engine document of the target's last level (owned by the caller);
// repair goes to the engine's open of every level.
DDDoc PDDocOpenFromAttachTarget(const YSAttachTarget* target, DUBool repair);
// Writes the edited last level back through every container down to the
// container file; false when a level could not be opened or written, in
// which case the container file keeps its bytes (answered so that a save
// never reports a lost write-back as done).
bool PDDocSaveWithAttachTarget(DDDoc doc, const YSAttachTarget* target);
// The same for a document the viewer shows as that last level (its own
// save): the open levels above it are searched.
bool PDDocSaveWithAttachTargetFrom(DDDoc doc, const YSAttachTarget* target, bool docShown);

// The attachment panels of the document refresh the entry of that file
// specification; nothing until a panel installs its procedures.
// Setting answers the procedure it replaces.
using AttachPanelUpdateProc = void (*)(DVDoc doc, DabObj fileSpec);
AttachPanelUpdateProc SetAttachPanelUpdateProc(AttachPanelUpdateProc proc);
void AVDocUpdateAttachPanelItem(DVDoc doc, DabObj fileSpec);
