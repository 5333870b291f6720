// The procedures of the Pages commands: each acts on the active document
// and does nothing without one. Most open a page dialog; the dialogs do the
// work when their OK button is pressed.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <vector>

// The page dialogs the commands open. Each command makes a new controller
// and runs it between DVAppBeginModal and DVAppEndModal.
enum class YSPageDialog { Extract, Delete, Rotate, Duplicate, Swap, NewPages, Numbering };
using YSPageDialogRunner = int64_t (*)(YSPageDialog dialog, DVDoc doc);
// Tests replace the dialogs; null restores them. Answers the previous one.
YSPageDialogRunner SetPageDialogRunner(YSPageDialogRunner runner);
// The send-to dialog's answer: 1 with pos (1-based) and after filled.
using YSSendToRunner = int64_t (*)(DDDoc pdDoc, int32_t* pos, bool* after);
YSSendToRunner SetSendToRunner(YSSendToRunner runner);

DUBool ExtractPageEnabled(void*);
void ExtractPageExecute(void*);
DUBool RotatePageEnabled(void*);
void RotatePageExecute(void*);
// The page view's current page by 270 (left) or 90 (right) degrees.
void RotatePageLeftExecute(void*);
void RotatePageRightExecute(void*);
DUBool DeletePageEnabled(void*);
void DeletePageExecute(void*);
DUBool ReplacePageEnabled(void*);
void ReplacePageExecute(void*);
DUBool CropPageEnabled(void*);
void CropPageExecute(void*);
DUBool SwapPagesEnabled(void*);
void SwapPagesExecute(void*);
DUBool DuplicatePagesEnabled(void*);
void DuplicatePagesExecute(void*);
DUBool NumberPageEnabled(void*);
void NumberPageExecute(void*);
DUBool PrintPageVisible(void*);
void PrintPageExecute(void*);
DUBool ThumbnailEmbedAllPageEnabled(void*);
void ThumbnailEmbedAllPageExecute(void*);
DUBool ThumbnailRemoveEmbeddedPageEnabled(void*);
void ThumbnailRemoveEmbeddedPageExecute(void*);
DUBool ThumbnailDocAssemblyMarked(void*);
DUBool ThumbnailDocAssemblyEnabled(void*);
// Into the page organiser, or back to the layout shown before it.
void ThumbnailDocAssemblyExecute(void*);
// Client data 0 for the show item, 1 for the hide item.
DUBool ThumbnailShowHidePanBoxVisible(void* clientData);
void ThumbnailShowHidePanBoxExecute(void* clientData);
DUBool PagePropertyEnabled(void*);
void PagePropertyExecute(void*);

// Insertion from files, the clipboard and as new pages.
DUBool InsertPageEnabled(void*);
void InsertPageExecute(void*);
void InsertPageFromClipboardExecute(void*);
DUBool NewPageEnabled(void*);
void NewPageExecute(void*);
// Forgets the clipboard's conversion table (tests).
void ResetClipboardConversionTable();

// Send To: the page organiser's selected pages.
DUBool SendToBeginEnabled(void*);
void SendToBeginExecute(void*);
DUBool SendToEndEnabled(void*);
void SendToEndExecute(void*);
DUBool SendToNoEnabled(void*);
void SendToNoExecute(void*);
// Whether the organiser's selection may be sent (target 0 the beginning,
// 1 the end, 2 a chosen page): never all pages, nor a single page to
// where it already is.
bool SendToSelectionAllowed(int32_t pages, const std::vector<int32_t>& selected, int target);
// Moves the organiser's selected pages after (or before) target, 0-based.
void SendPageTo(int32_t target, bool after);

// The page property sheet "PageProperty" of the thumbnail selection.
bool IsThumbPropertyEnabled(DVDoc doc);
void ShowThumbPropertyEx(DVDoc doc, bool show, bool open, int32_t actionIndex);
void ShowThumbProperty(DVDoc doc, bool show);
