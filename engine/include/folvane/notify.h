/* The numbered notification registry: indices, one procedure type per index
 * (arguments in the order procedures receive them, client data last), and
 * the posting functions the application calls for viewer events. */
#ifndef FOLVANE_NOTIFY_H
#define FOLVANE_NOTIFY_H

#include "types.h"

/* Viewer-layer handles the application passes through notifications. */
typedef struct _t_DVDocRec* DVDoc;
typedef struct _t_DVPageViewRec* DVPageView;

/* The indices are sparse, and registration also accepts unnamed numbers as long as they lie in
   0-255. Since it takes the procedure as void*, the compiler cannot check that a signature fits
   its index; pick the procedure type below that belongs to the number. */
enum {
  NTF_AppWillQuit = 1,
  NTF_DVDocDidOpen = 4,
  NTF_DVDocDidActivate = 5,
  NTF_DVDocDidDeactivate = 6,
  NTF_DVDocWillClose = 7,
  NTF_DVDocDidClose = 8,
  NTF_DVDocWillClearSelection = 9,
  NTF_DVDocDidSetSelection = 10,
  NTF_DVPageViewDidChange = 14,
  NTF_DDDocWillInsertPages = 15,
  NTF_DDDocDidInsertPages = 16,
  NTF_DDDocWillMovePages = 19,
  NTF_DDDocDidMovePages = 20,
  NTF_DDDocWillDeletePages = 21,
  NTF_DDDocDidDeletePages = 22,
  NTF_DDDocDidChangePages = 24,
  NTF_DDDocWillSave = 32,
  NTF_DDDocDidSave = 33,
  NTF_DDPageContentsDidChange = 34,
  NTF_DDPageDidAddAnnot = 36,
  NTF_DDPageWillRemoveAnnot = 37,
  NTF_DDPageDidRemoveAnnot = 38,
  NTF_DDAnnotWillChange = 40,
  NTF_DDAnnotDidChange = 41,
  NTF_DDBookmarkDidChangePosition = 44,
  NTF_DDBookmarkDidChange = 46,
  NTF_DDPageContentsDidChangeEx = 50,
  NTF_DDDocWillSaveEx = 56,
  NTF_DDDocWillClose = 59,
  NTF_DDDocDidClose = 77,
  NTF_DDBookmarkDidUnlink = 82,
  NTF_DVAppOldPrefDidChange = 92,
  NTF_DVPageViewWillDestroy = 102,
  NTF_DDBookmarkDidChangeOpenState = 105,
  NTF_DDOCContextDidChange = 108,
  NTF_DDPageDidRemoveAnnotEx = 111,
  NTF_DDDocXAPMetadataDidChange = 126,
  NTF_DVAppToolDidChange = 140,
  NTF_DVDocWillOpenFromFile = 141,
  NTF_DVDocWillOpenFromDDDoc = 142,
  NTF_DVDocDidRemoveFromSelection = 143,
  NTF_DVDocActivePageViewDidChange = 144,
  NTF_DVPageViewAnnotDidPerformOp = 145,
  NTF_DVPageViewWasCreated = 146,
  NTF_DVDocWillPerformAction = 147,
  NTF_DVDocDidPerformAction = 148,
  NTF_DVDocWillPrint = 149,
  NTF_DVDocDidPrint = 150,
  NTF_DDDocWillPrintDoc = 151,
  NTF_DDDocTWFlagSet = 200,
  /* One past the highest index that registration accepts, so it serves as a table size and is not
     itself a valid index. */
  NTF_Count = 256
};

/* Operation codes of notification 24 (did change pages). */
enum {
  /* These are consecutive codes, not bits, so a notification carries one of them; compare with
     equality. Inserted is 0, so a test for non-zero would miss insertions. */
  DD_PAGE_OP_INSERTED = 0,
  DD_PAGE_OP_DELETED = 1,
  DD_PAGE_OP_REPLACED = 2,
  DD_PAGE_OP_MOVED = 3,
  DD_PAGE_OP_ROTATION = 4,
  DD_PAGE_OP_CROP_BOX = 5,
  DD_PAGE_OP_THUMBS_ADDED = 6,
  DD_PAGE_OP_THUMBS_REMOVED = 7,
  DD_PAGE_OP_PRESENTATION = 8,
  DD_PAGE_OP_OTHER_BOXES = 10
};

/* Page-view change flags of notification 14. */
enum {
  /* Each value is a separate bit, so one notification can report several changes: 9 means scrolled
     (1) and zoom changed (8). Test with a mask, because an equality test misses combined values. */
  DV_PAGEVIEW_SCROLLED = 1,
  DV_PAGEVIEW_PAGE_CHANGED = 2,
  DV_PAGEVIEW_RESIZED = 4,
  DV_PAGEVIEW_ZOOM_CHANGED = 8
};

/* The tag has to be known at file scope before the procedure types use it. In C, a struct first
   named inside a parameter list is local to that prototype and matches no other type. */
struct _t_DDDocSaveParams;

FOLVANE_BEGIN_DECLS

/* One procedure type per index. */
typedef void (*NTF_AppWillQuitProc)(void* clientData);
typedef void (*NTF_DVDocDidOpenProc)(DVDoc doc, int32_t error, void* clientData);
/* One type serves several indices, and nothing in its arguments says which of them was posted. A
   procedure registered for both 149 and 150, for instance, can tell them apart only through
   different client data. */
typedef void (*NTF_DVDocProc)(DVDoc doc, void* clientData); /* 5, 6, 7, 8, 149, 150 */
/* The data pointer is untyped; the atom beside it is all the procedure receives to tell what kind
   of selection it belongs to. */
typedef void (*NTF_DVDocSelectionProc)(DVDoc doc, DUAtom type, void* data, void* clientData); /* 9, 10 */
typedef void (*NTF_DVPageViewDidChangeProc)(DVPageView view, int16_t flags, void* clientData);
typedef void (*NTF_DDDocWillInsertPagesProc)(DDDoc doc, int32_t insertAfter, DDDoc srcDoc, int32_t srcFirst, int32_t srcLast, void* clientData);
/* The insert, move and delete pairs share one pattern: the Did form repeats the Will arguments in
   order and puts the error just before the client data. A Will procedure must not be registered
   for a Did index, as it would take the error for its client data. */
typedef void (*NTF_DDDocDidInsertPagesProc)(DDDoc doc, int32_t insertAfter, DDDoc srcDoc, int32_t srcFirst, int32_t srcLast, DUErrorCode error, void* clientData);
typedef void (*NTF_DDDocWillMovePagesProc)(DDDoc doc, int32_t moveAfter, int32_t first, int32_t last, void* clientData);
typedef void (*NTF_DDDocDidMovePagesProc)(DDDoc doc, int32_t moveAfter, int32_t first, int32_t last, DUErrorCode error, void* clientData);
typedef void (*NTF_DDDocWillDeletePagesProc)(DDDoc doc, int32_t first, int32_t last, void* clientData);
typedef void (*NTF_DDDocDidDeletePagesProc)(DDDoc doc, int32_t first, int32_t last, DUErrorCode error, void* clientData);
/* The op argument holds one DD_PAGE_OP_* code, and first and last give the page range it applies
   to. */
typedef void (*NTF_DDDocDidChangePagesProc)(DDDoc doc, uint16_t op, int32_t first, int32_t last, DUErrorCode error, void* clientData);
/* Index 33 is not in this group because it also carries an error, so it needs
   NTF_DDDocDidSaveProc. */
typedef void (*NTF_DDDocProc)(DDDoc doc, void* clientData); /* 32, 59, 77, 200 */
typedef void (*NTF_DDDocDidSaveProc)(DDDoc doc, DUErrorCode error, void* clientData);
typedef void (*NTF_DDPageProc)(DDPage page, void* clientData); /* 34 */
/* Index 111 reports a removal but passes the annotation handle where 38 passes an index, which is
   why it shares its type with 36. */
typedef void (*NTF_DDPageDidAddAnnotProc)(DDPage page, DDAnnot annot, DUErrorCode error, void* clientData); /* 36, 111 */
typedef void (*NTF_DDPageWillRemoveAnnotProc)(DDPage page, int32_t index, void* clientData);
typedef void (*NTF_DDPageDidRemoveAnnotProc)(DDPage page, int32_t index, DUErrorCode error, void* clientData);
typedef void (*NTF_DDAnnotWillChangeProc)(DDAnnot annot, DUAtom key, void* clientData);
typedef void (*NTF_DDAnnotDidChangeProc)(DDAnnot annot, DUAtom key, DUErrorCode error, void* clientData);
typedef void (*NTF_DDBookmarkProc)(DDBookmark bookmark, void* clientData); /* 44, 82, 105 */
/* Unlike the other bookmark notifications, 46 also names the changed key, so it cannot use
   NTF_DDBookmarkProc. */
typedef void (*NTF_DDBookmarkDidChangeProc)(DDBookmark bookmark, DUAtom key, void* clientData);
typedef void (*NTF_DDPageContentsDidChangeExProc)(DDPage page, DUBool invalidateViews, void* clientData);
/* Index 56 lets a procedure read the save parameters, while 32 passes only the document. The
   record is const here, so procedures must not alter it. */
typedef void (*NTF_DDDocWillSaveExProc)(DDDoc doc, const struct _t_DDDocSaveParams* params, void* clientData);
typedef void (*NTF_DVAppOldPrefDidChangeProc)(int32_t preference, void* clientData);
typedef void (*NTF_DVPageViewProc)(DVPageView view, void* clientData); /* 102, 146 */
typedef void (*NTF_DDOCContextDidChangeProc)(DDOCContext context, void* clientData);
typedef void (*NTF_DDDocXAPMetadataDidChangeProc)(DDDoc doc, DUText packet, void* clientData);
/* The previous tool comes first here, whereas the active page view notification (144) passes the
   new view first. In both, the two arguments have the same type, so swapping them compiles without
   a warning. */
typedef void (*NTF_DVAppToolDidChangeProc)(DVDoc doc, void* previousTool, void* newTool, void* clientData);
typedef void (*NTF_DVDocWillOpenFromFileProc)(DUPathName path, DUFileSys fs, void* clientData);
typedef void (*NTF_DVDocWillOpenFromDDDocProc)(DDDoc doc, void* clientData);
typedef void (*NTF_DVDocDidRemoveFromSelectionProc)(DVDoc doc, DUAtom type, void* data, void* removedData, void* clientData);
typedef void (*NTF_DVDocActivePageViewDidChangeProc)(DVDoc doc, DVPageView newView, DVPageView previousView, void* clientData);
typedef void (*NTF_DVPageViewAnnotDidPerformOpProc)(DVPageView view, DDAnnot annot, int32_t op, void* clientData);
typedef void (*NTF_DVDocWillPerformActionProc)(DVDoc doc, DDAction action, void* clientData);
typedef void (*NTF_DVDocDidPerformActionProc)(DVDoc doc, DDAction action, DUErrorCode error, void* clientData);
typedef void (*NTF_DDDocWillPrintDocProc)(DDDoc doc, int32_t first, int32_t last, void* clientData);

/* Registry. index 0-255; a null proc or an index outside raises 0x40000002. */
FOLVANE_API void __DVAppRegisterNotification(int32_t index, DUExtension ext, void* proc, void* clientData);
/* Removes the earliest matching registration; nothing when there is none. */
FOLVANE_API void __DVAppUnregisterNotification(int32_t index, DUExtension ext, void* proc, void* clientData);

/* Posts 40 / 41 for changes callers make through the object layer; the
 * modified flag is left alone. */
FOLVANE_API void DDAnnotNotifyWillChange(DDAnnot annot, DUAtom key);
/* Takes the same annotation and key as the Will call, plus the error, so that procedures can tell
   a failed change from a completed one. */
FOLVANE_API void DDAnnotNotifyDidChange(DDAnnot annot, DUAtom key, DUErrorCode error);
/* Posts 34, then 50 with the flag, and drops the page's display lists and
 * word lists. */
FOLVANE_API void DDPageNotifyContentsDidChange(DDPage page, DUBool invalidateViews);

/* Posts for viewer events; synchronous, never raise. */
FOLVANE_API void Notify_DVAppWillQuit(void);
/* The posting functions from here on take the arguments of the matching procedure type without the
   client data, which is supplied at registration. */
FOLVANE_API void Notify_DVDocDidOpen(DVDoc doc, int32_t error);
FOLVANE_API void Notify_DVDocDidActivate(DVDoc doc);
FOLVANE_API void Notify_DVDocDidDeactivate(DVDoc doc);
FOLVANE_API void Notify_DVDocWillClose(DVDoc doc);
FOLVANE_API void Notify_DVDocDidClose(DVDoc doc);
FOLVANE_API void Notify_DVDocWillClearSelection(DVDoc doc, DUAtom type, void* data);
FOLVANE_API void Notify_DVDocDidSetSelection(DVDoc doc, DUAtom type, void* data);
/* Combine all changes of one event into a single flags value by or-ing the DV_PAGEVIEW_* bits. */
FOLVANE_API void Notify_DVPageViewDidChange(DVPageView view, int16_t flags);
FOLVANE_API void Notify_DVAppOldPrefDidChange(int32_t preference);
FOLVANE_API void Notify_DVPageViewWillDestroy(DVPageView view);
FOLVANE_API void Notify_DVAppToolDidChange(DVDoc doc, void* previousTool, void* newTool);
FOLVANE_API void Notify_DVDocWillOpenFromFile(DUPathName path, DUFileSys fs);
FOLVANE_API void Notify_DVDocWillOpenFromDDDoc(DDDoc doc);
FOLVANE_API void Notify_DVDocDidRemoveFromSelection(DVDoc doc, DUAtom type, void* data, void* removedData);
FOLVANE_API void Notify_DVDocActivePageViewDidChange(DVDoc doc, DVPageView newView, DVPageView previousView);
FOLVANE_API void Notify_DVPageViewAnnotDidPerformOp(DVPageView view, DDAnnot annot, int32_t op);
FOLVANE_API void Notify_DVPageViewWasCreated(DVPageView view);
FOLVANE_API void Notify_DVDocWillPerformAction(DVDoc doc, DDAction action);
FOLVANE_API void Notify_DVDocDidPerformAction(DVDoc doc, DDAction action, DUErrorCode error);
FOLVANE_API void Notify_DVDocWillPrint(DVDoc doc);
FOLVANE_API void Notify_DVDocDidPrint(DVDoc doc);
/* The exported name starts with PDDoc, while index 151 and its procedure type are spelled DDDoc; a
   search for one spelling does not find the other. */
FOLVANE_API void Notify_PDDocWillPrintDoc(DDDoc doc, int32_t first, int32_t last);

FOLVANE_END_DECLS

#endif
