#include "BuildinTool/CropTool.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewNav.h"

#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

CropData g_CropData;

namespace {

constexpr int32_t kHandle = 8;
CropPageExecuteProc gCropPageExecute = nullptr;

DVRect deviceRect(const CropData& data)
{
  DVRect r{};
  DVPageViewRectToDevice(data.pageView, &data.cropRect, &r);
  return r;
}

void AVPageViewDrawCropProc(DVPageView view, const DVRect*, void*)
{
  if (view != g_CropData.pageView || IsCropBoxEmpty(g_CropData.cropRect))
    return;
  if (DVPageViewGetPageNum(view) != g_CropData.pageNum)
    return;
  const DVRect r = deviceRect(g_CropData);
  DVPageViewGhostRectOutline(view, &r);
  const int32_t half = kHandle / 2;
  const int32_t xs[] = {r.left, r.right};
  const int32_t ys[] = {r.top, r.bottom};
  for (const int32_t x : xs) {
    for (const int32_t y : ys) {
      const DVRect handle{x - half, y - half, x + half, y + half};
      DVPageViewGhostRectOutline(view, &handle);
    }
  }
}

// A rectangle of a page view that is going away must not outlive it.
void AVPageViewWillDestroyNotify(DVPageView view, void*)
{
  if (view == g_CropData.pageView) {
    g_CropData.pageView = nullptr;
    g_CropData.pageNum = -1;
    EmptyCropBox(&g_CropData.cropRect);
  }
}

bool gListening = false;

void listenForDestroy()
{
  if (gListening)
    return;
  gListening = true;
  DVAppRegisterNotification(NTF_DVPageViewWillDestroy, gExtensionID,
                            reinterpret_cast<void*>(&AVPageViewWillDestroyNotify), nullptr);
}

} // namespace

bool IsCropBoxEmpty(const _t_DUFixedRect& r)
{
  return r.right <= r.left || r.top <= r.bottom;
}

void EmptyCropBox(_t_DUFixedRect* r)
{
  *r = {0, 0, 0, 0};
}

void CropRectRedraw()
{
  if (!g_CropData.pageView || IsCropBoxEmpty(g_CropData.cropRect))
    return;
  DVRect r = deviceRect(g_CropData);
  r.left -= kHandle;
  r.top -= kHandle;
  r.right += kHandle;
  r.bottom += kHandle;
  DVPageViewInvalidateRect(g_CropData.pageView, &r);
}

void CropRect(DVPageView view, int32_t page, const _t_DUFixedRect& rect)
{
  ClearCropRect();
  if (!view)
    return;
  listenForDestroy();
  g_CropData.pageView = view;
  g_CropData.pageNum = page;
  g_CropData.cropRect = rect;
  CropRectRedraw();
}

void ClearCropRect()
{
  CropRectRedraw();
  g_CropData.pageView = nullptr;
  g_CropData.pageNum = -1;
  EmptyCropBox(&g_CropData.cropRect);
}

void RegisterCropDrawing()
{
  if (g_CropData.registered)
    return;
  DVAppRegisterForPageViewDrawing(reinterpret_cast<void*>(&AVPageViewDrawCropProc), nullptr);
  g_CropData.registered = 1;
}

void UnregisterCropDrawing()
{
  if (!g_CropData.registered)
    return;
  DVAppUnregisterForPageViewDrawing(reinterpret_cast<void*>(&AVPageViewDrawCropProc));
  g_CropData.registered = 0;
}

void SetCropPageExecuteProc(CropPageExecuteProc proc)
{
  gCropPageExecute = proc;
}

CropPageExecuteProc GetCropPageExecuteProc()
{
  return gCropPageExecute;
}
