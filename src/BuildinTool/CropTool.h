// The crop rectangle shown on a page view: the crop tool's drawing and the
// crop dialog's live preview of its margins share it.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct CropData {
  DVPageView pageView = nullptr;
  int32_t pageNum = -1;
  _t_DUFixedRect cropRect{0, 0, 0, 0};
  // Whether the rectangle's drawing procedure is registered with page views.
  int32_t registered = 0;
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

// The crop dialog lives above the tools; it is handed over at start-up.
using CropPageExecuteProc = void (*)(void*);
void SetCropPageExecuteProc(CropPageExecuteProc proc);
CropPageExecuteProc GetCropPageExecuteProc();
