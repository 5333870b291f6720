// The crop rectangle shown on a page view: the crop tool's drawing and the
// crop dialog's live preview of its margins share it.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct CropData {
  // Whether the rectangle's drawing procedure is registered with page views.
  int16_t registered = 0;
  // While the tool drags, the rectangle is not drawn.
  int16_t dragging = 0;
  DVPageView pageView = nullptr;
  int32_t pageNum = -1;
  _t_DUFixedRect cropRect{0, 0, 0, 0};
};

extern CropData g_CropData;

bool IsCropBoxEmpty(const _t_DUFixedRect& rect);
void EmptyCropBox(_t_DUFixedRect* rect);

// Shows rect (page space) on page of view, replacing any rectangle shown.
void CropRect(DVPageView view, int32_t page, const _t_DUFixedRect& rect);
// Removes the rectangle from its page view.
void ClearCropRect();
// Redraws the area of the rectangle, a little grown for its handles.
void CropRectRedraw();

// Registers or unregisters the drawing of the rectangle on page views and
// keeps the registration flag.
void RegisterCropDrawing();
void UnregisterCropDrawing();

// The crop tool ("Crop") and its tool bar button "CropTool"; at start-up.
void RegisterCropTool();
void CropToolToolbarInit();
DUBool CropToolEnabled(void*);
DUBool CropToolMarked(void*);
// Opens the crop dialog when the tool is active, else makes it active.
void CropToolExecute(void*);
// The hit zone of a device point against the rectangle on view: 0-3 edges
// (left, top, right, bottom), 4-7 corners, 8 inside, 9 outside or none.
int32_t CropToolZone(DVPageView view, int32_t x, int32_t y);
// The page view's rectangle drag for a zone; -1 for outside.
int32_t CropDragType(int32_t zone);

// The crop dialog lives above the tools; it is handed over at start-up.
using CropPageExecuteProc = void (*)(void*);
void SetCropPageExecuteProc(CropPageExecuteProc proc);
CropPageExecuteProc GetCropPageExecuteProc();
