// The document changes that keep every bookmark tree of a document in
// step, and the "Add_Bookmark" button of the floating text bar.
#pragma once

#include "Notification/YSDocChanges.h"

#include <folvane/notify.h>
#include <folvane/types.h>

// Kinds of one bookmark change.
enum : int32_t { kBmChangeAdd = 0, kBmChangeRemove = 1, kBmChangeExpand = 2, kBmChangeUpdate = 3 };
// Kinds of the save bracket.
enum : int32_t { kBmSaveLock = 1, kBmSaveUnlockRebind = 2, kBmSaveUnlock = 3 };

struct BmChangeRec {
  DDBookmark bookmark;
  int32_t kind;
};

// Observes the changes of every document: bookmarks, the selection and
// saves, each passed to its procedure below.
void RegisterBookmarkNotifications();
// Ends the earliest such observation.
void UnregisterBookmarkNotifications();
void ObserveBookmarkChanges(const YSDocChange& change);

DVDoc AVDocFromPDBookmark(DDBookmark bookmark);
void OnPDBookmarkChange(DDBookmark bookmark, int32_t kind);
// model is a YSBmTreeModel; both answer 1 so that every tree is visited.
DUBool BmPanelEnumProc(void* model, void* clientData);
DUBool BmPanelUpdateProc(void* model, int32_t kind);
void OnBookmarkChangeProperty(DDBookmark bookmark, bool appearance);

void PDBookmarkDidChangeNotify(DDBookmark bookmark, DUAtom key, void* clientData);
void PDBookmarkDidChangePositionNotify(DDBookmark bookmark, void* clientData);
void PDBookmarkDidUnlinkNotify(DDBookmark bookmark, void* clientData);
void PDBookmarkDidChangeOpenStateNotify(DDBookmark bookmark, void* clientData);
void AVDocDidSetSelectionNotify(DVDoc doc, DUAtom type, void* data, void* clientData);
void PDDocWillSaveExNotify(DDDoc doc, const struct _t_DDDocSaveParams* params, void* clientData);
void PDDocDidSaveNotify(DDDoc doc, DUErrorCode error, void* clientData);
