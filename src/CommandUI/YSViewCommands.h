// The View commands: procedures over the active document's page view that
// the View menu, the view tool buttons, the full-screen navigation bar and
// the document's View methods share. Enable and marked procedures answer
// false and execute procedures do nothing without an active document,
// unless noted. Client data, where a procedure reads it, is a small
// integer (direction, zoom type, layout mode or split type) passed as a
// pointer; see YSViewData.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>

#include <cstdint>

class YSContentViewController;

// Small integer client data.
inline void* YSViewData(intptr_t value)
{
  return reinterpret_cast<void*>(value);
}

// 1 clockwise, 0 counter-clockwise.
DUBool RotateViewEnabled(void*);
void RotateViewExecute(void* clockwise);
// 1 previous, 0 next.
DUBool ViewHistoryEnabled(void* previous);
void ViewHistoryExecute(void* previous);
DUBool PreviousViewEnable(void*);
void PreviousViewExecute(void*);
DUBool NextViewEnable(void*);
void NextViewExecute(void*);

DUBool GridEnabled(void*);
DUBool GridMarked(void*);
void GridExecute(void*);
// Marked and execute work on the preference with or without a document.
DUBool SnapToGridEnabled(void*);
DUBool SnapToGridMarked(void*);
void SnapToGridExecute(void*);
DUBool RulerEnabled(void*);
DUBool RulerMarked(void*);
void RulerExecute(void*);
DUBool GuidesEnable(void*);
DUBool GuidesMarked(void*);
void GuidesExecute(void*);
DUBool LineWeightsEnable(void*);
DUBool LineWeightsMarked(void*);
void LineWeightsExecute(void*);

// Page steps: in two-page layouts a step leaves the pair shown.
DUBool PrevPageEnabled(void*);
void PrevPageExecute(void*);
DUBool NextPageEnabled(void*);
void NextPageExecute(void*);
DUBool FirstPageEnabled(void*);
void FirstPageExecute(void*);
DUBool LastPageEnabled(void*);
void LastPageExecute(void*);
DUBool GoToPage_Enable(void*);
void GoToPage_Execute(void*);
DUBool StartFullScreen_Enable(void*);
void StartFullScreen_Execute(void*);

// The zoom tools and the loupe: enabled while the named tool exists and
// is enabled, marked while it is the active tool.
DUBool ZoomInToolEnabled(void*);
DUBool ZoomInToolMarked(void*);
void ZoomInToolExecute(void*);
DUBool ZoomOutToolEnabled(void*);
DUBool ZoomOutToolMarked(void*);
void ZoomOutToolExecute(void*);
DUBool ZoomDynamicToolEnabled(void*);
DUBool ZoomDynamicToolMarked(void*);
void ZoomDynamicToolExecute(void*);
DUBool LoupeToolEnabled(void*);
DUBool LoupeToolMarked(void*);
void LoupeToolExecute(void*);
// Chooses the named zoom tool, or returns to the tool used before the
// zoom-in and zoom-out tools when it is chosen already.
void ZoomToolExecute(DUAtom tool, DVComputeStateProc marked, void* clientData);

DUBool ActualSizeEnabled(void*);
DUBool ActualSizeMarked(void*);
void ActualSizeExecute(void*);
// Zoom types 1 fit page, 2 fit width, 3 fit height, 4 fit visible width.
DUBool ZoomTypeEnabled(void* type);
DUBool ZoomTypeMarked(void* type);
void ZoomTypeExecute(void* type);
DUBool PageLayoutEnabled(void*);
DUBool PageLayoutMarked(void* mode);
void PageLayoutExecute(void* mode);
DUBool PageLayoutFacingMarked(void*);
DUBool PageLayoutContinuousFacingMarked(void*);
DUBool ShowCoverPageMarked(void*);
void ShowCoverPageExecute(void*);

DUBool NewWindowEnabled(void*);
void NewWindowExecute(void*);
// Split types 1 horizontal, 2 vertical, 3 four panes; executing the split
// the pane has removes it.
DUBool SplitEnabled(void*);
DUBool SplitMarked(void* type);
void SplitExecute(void* type);
DUBool AlignmentEnabled(void*);
// Always true; with a tool button as client data it also sets the
// button's icon from the active layout mode.
DUBool ScrollOptionsEnabled(void* button);

// The full-screen navigation bar.
DUBool FullScreenPrevPageEnabled(void*);
void FullScreenPrevPageExecute(void*);
DUBool FullScreenNextPageEnabled(void*);
void FullScreenNextPageExecute(void*);
DUBool SingleFitPageEnabled(void*);
DUBool SingleFitPageMarked(void*);
void SingleFitPageExecute(void*);
DUBool ContinuousFitWidthEnabled(void*);
DUBool ContinuousFitWidthMarked(void*);
void ContinuousFitWidthExecute(void*);
void FullScreenExitExecute(void*);

// The pane controller of the document's active view controller; null
// without one.
YSContentViewController* DVDocGetContentViewController(DVDoc doc);
// Current page + 1 of the active page view, and the active document's
// page count; 0 without a document.
int32_t GetCurrentPage();
int32_t GetTotalPage();
// Nothing for a negative page; one past the end goes to the last page.
void GotopageExecute(int32_t page);
