/*
 * Implements three page-view tools: zoom in, zoom out and a continuous drag zoom. The first two
 * share zoomClick(), which leaves web links alone, beeps when the zoom can go no further and
 * otherwise calls ZoomToolCommon(). That function tracks the mouse, decides between a click and a
 * dragged area, changes the zoom and scrolls the chosen spot to the middle. The drag tool hands
 * its tracking to the page view instead. Each Register function fills a tool record through
 * registerZoomTool(), and the three share one right-click menu callback.
 */
#include "BuildinTool/ZoomTool.h"

#include "BuildinTool/ToolCommon.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVSysServices.h"
#include "DVAPI/DVTool.h"

#include <folvane/du.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int32_t kCursorZoomIn = 1003;
constexpr int32_t kCursorZoomOut = 1004;
constexpr int32_t kCursorZoomMax = 1005;
constexpr int32_t kCursorZoomDrag = 1006;
// 6400 per cent, and the fixed values just below and just above 1 per cent.
constexpr DUFixed kZoomMax = 0x400000;
// One per cent is 65536 / 100 = 655.36, which falls between these two values.
constexpr DUFixed kZoomBelowOnePercent = 655;
constexpr DUFixed kZoomAboveOnePercent = 656;
// A drag no larger than this either way is a click.
constexpr int32_t kClickSlop = 4;

// Shared by the three tools; while it is null, a right click is taken but shows nothing.
ZoomToolMenuProc gMenuProc = nullptr;

bool commandHeld(uint32_t flags)
{
  return (flags & kDVModifierCommand) != 0;
}

// Command reverses the tool's direction.
bool zoomsIn(int32_t direction, uint32_t flags)
{
  // Either condition alone flips the result: zoom-in with Command zooms out, and zoom-out with
  // Command zooms in. A direction other than kZoomToolIn counts as out.
  return (direction == kZoomToolIn) != commandHeld(flags);
}

// Whether a click may still move the zoom, per tool and Command.
bool clickCanZoom(int32_t direction, uint32_t flags, DUFixed zoom)
{
  if (direction == kZoomToolIn)
    return commandHeld(flags) ? zoom >= kZoomAboveOnePercent : zoom < kZoomMax;
  // The step table runs from the largest factor at index 0 to the smallest at the end, so the
  // zoom-out tool takes its limits from the two ends of the table.
  return commandHeld(flags) ? zoom < ZoomRatioFixed(0) : zoom > ZoomRatioFixed(kZoomStepCount - 1);
}

void adjustZoomCursor(DVPageView view, int32_t direction)
{
  const DUFixed zoom = DVPageViewGetZoom(view);
  // The cursor callback receives no flags, so the modifier keys are read at this moment.
  if (zoomsIn(direction, DVSysGetModifiers()))
    ToolSetStandardCursor(zoom < kZoomMax ? kCursorZoomIn : kCursorZoomMax);
  else
    ToolSetStandardCursor(zoom >= kZoomBelowOnePercent ? kCursorZoomOut : kCursorZoomMax);
}

DUBool zoomClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t direction)
{
  // Returning 0 declines the click on a web link; the cursor callbacks decline at the same points,
  // so cursor and click agree.
  if (ToolWebLinkAtPoint(view, x, y))
    return 0;
  // The direction is passed on unreversed along with the flags, since ZoomToolCommon() applies
  // Command itself; reversing it here as well would cancel out. At a limit the click is still
  // consumed, and no drag is started.
  if (clickCanZoom(direction, uint32_t(flags), DVPageViewGetZoom(view)))
    ZoomToolCommon(view, x, y, direction, flags);
  else
    DVSysBeep(0);
  return 1;
}

DUBool zoomPersistent(_t_DVTool*)
{
  return 1;
}

DUBool zoomRightClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t, int32_t)
{
  if (gMenuProc)
    gMenuProc(view, x, y);
  return 1;
}

DUAtom ZoomInToolGetType(_t_DVTool*)
{
  return DUAtomFromString("ZoomIn");
}
void ZoomInToolActivate(_t_DVTool*, DUBool)
{
  ToolSetStandardCursor(kCursorZoomIn);
}
DUBool ZoomInToolDoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t)
{
  return zoomClick(view, x, y, flags, kZoomToolIn);
}
DUBool ZoomInToolAdjustCursor(_t_DVTool*, DVPageView view, int32_t x, int32_t y)
{
  if (ToolWebLinkAtPoint(view, x, y))
    return 0;
  adjustZoomCursor(view, kZoomToolIn);
  return 1;
}

DUAtom ZoomOutToolGetType(_t_DVTool*)
{
  return DUAtomFromString("ZoomOut");
}
void ZoomOutToolActivate(_t_DVTool*, DUBool)
{
  ToolSetStandardCursor(kCursorZoomOut);
}
DUBool ZoomOutToolDoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t)
{
  return zoomClick(view, x, y, flags, kZoomToolOut);
}
DUBool ZoomOutToolAdjustCursor(_t_DVTool*, DVPageView view, int32_t x, int32_t y)
{
  if (ToolWebLinkAtPoint(view, x, y))
    return 0;
  adjustZoomCursor(view, kZoomToolOut);
  return 1;
}

DUAtom ZoomDynamicToolGetType(_t_DVTool*)
{
  return DUAtomFromString("ZoomDynamic");
}
void ZoomDynamicToolActivate(_t_DVTool*, DUBool)
{
  ToolSetStandardCursor(kCursorZoomDrag);
}
DUBool ZoomDynamicToolDoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t, int32_t)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  // The null test comes first because the calls below go straight to the view object. There is no
  // limit test or Command reversal here, unlike in zoomClick().
  if (!impl || ToolWebLinkAtPoint(view, x, y))
    return 0;
  impl->clearFocusAnnot();
  impl->zoomDrag(x, y);
  return 1;
}
DUBool ZoomDynamicToolAdjustCursor(_t_DVTool*, DVPageView view, int32_t x, int32_t y)
{
  if (ToolWebLinkAtPoint(view, x, y))
    return 0;
  ToolSetStandardCursor(kCursorZoomDrag);
  return 1;
}

void registerZoomTool(DVToolActivateProc activate, DVToolGetTypeProc getType,
                      DVToolDoClickProc doClick, DVToolAdjustCursorProc adjustCursor)
{
  // Starts zeroed, so callbacks that are not set below stay null.
  _t_DVTool tool{};
  tool.Activate = activate;
  tool.GetType = getType;
  tool.IsPersistent = zoomPersistent;
  tool.DoClick = doClick;
  tool.AdjustCursor = adjustCursor;
  tool.DoRightClick = zoomRightClick;
  DVAppRegisterTool(&tool);
}

} // namespace

void RegisterZoomInTool()
{
  registerZoomTool(ZoomInToolActivate, ZoomInToolGetType, ZoomInToolDoClick,
                   ZoomInToolAdjustCursor);
}

void RegisterZoomOutTool()
{
  registerZoomTool(ZoomOutToolActivate, ZoomOutToolGetType, ZoomOutToolDoClick,
                   ZoomOutToolAdjustCursor);
}

void RegisterZoomDynamicTool()
{
  registerZoomTool(ZoomDynamicToolActivate, ZoomDynamicToolGetType, ZoomDynamicToolDoClick,
                   ZoomDynamicToolAdjustCursor);
}

// Returns the previous callback so that a caller can put it back later; passing null turns the
// menu off.
ZoomToolMenuProc ZoomToolSetMenuProc(ZoomToolMenuProc proc)
{
  return std::exchange(gMenuProc, proc);
}

// Works in a fixed order: measure, track the mouse, note the anchor in page coordinates, zoom,
// then scroll. After DVPageViewBeginOperation() there is no early return, so the operation is
// always ended.
void ZoomToolCommon(DVPageView view, int32_t x, int32_t y, int32_t direction, int32_t flags)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (!impl)
    return;
  DVRect aperture{};
  DVPageViewGetAperture(view, &aperture);
  const int32_t width = aperture.right - aperture.left;
  const int32_t height = aperture.bottom - aperture.top;
  // Noted before zooming, because the view's current page may differ afterwards while the anchor
  // still belongs to this one.
  const int32_t page = DVPageViewGetPageNum(view);
  DVPageViewBeginOperation(view);

  // Starts as an empty rectangle at the press, so it reads as a click unless the drag changes it.
  DVRect dragged{x, y, x, y};
  impl->dragOutNewRect(x, y, &dragged, false);
  const bool out = !zoomsIn(direction, uint32_t(flags));
  const int32_t dw = std::abs(dragged.right - dragged.left);
  const int32_t dh = std::abs(dragged.bottom - dragged.top);

  _t_DUFixedPoint anchor{};
  // Both sides must be small for a click: 3 by 20 pixels is a drag. An empty aperture also takes
  // this branch, which keeps the divisions below from dividing by zero.
  if ((dw <= kClickSlop && dh <= kClickSlop) || width <= 0 || height <= 0) {
    // The device point is converted before the zoom changes, since afterwards the same pixel would
    // lie over another part of the page.
    DVPageViewDevicePointToPage(view, x, y, &anchor);
    if (out)
      DVPageViewZoomOut(view);
    else
      DVPageViewZoomIn(view);
  } else {
    DVPageViewDevicePointToPage(view, (dragged.left + dragged.right) / 2,
                                (dragged.top + dragged.bottom) / 2, &anchor);
    // The larger share decides, so that the whole dragged area fits when zooming in. In an 800 by
    // 600 aperture a 200 by 300 drag gives 0.25 and 0.5, so 0.5 is used: 100 per cent becomes 200
    // going in and 50 going out.
    const float ratio = std::max(float(dw) / float(width), float(dh) / float(height));
    const DUFixed fixedRatio = FloatToDUFixed(static_cast<double>(ratio));
    const DUFixed zoom = DVPageViewGetZoom(view);
    // A tiny ratio can become zero in 16.16 and cannot be divided by; the zoom then stays, but the
    // view is still centred on the area.
    if (fixedRatio > 0) {
      DUFixed target = out ? DUFixedMul(zoom, fixedRatio) : DUFixedDiv(zoom, fixedRatio);
      // Zooming out by a small drag could fall far below the table, so its smallest step is the
      // floor.
      target = std::max(target, ZoomRatioFixed(kZoomStepCount - 1));
      DVPageViewZoomTo(view, 0, target);
    }
  }

  DVPageViewOnPage(view, page, [&] {
    int32_t ax = 0, ay = 0;
    DVPageViewPointToDevice(view, &anchor, &ax, &ay);
    // Puts the anchor in the middle of the aperture: at (500, 400) in 800 by 600, the view scrolls
    // to (100, 100).
    DVPageViewScrollTo(view, ax - width / 2, ay - height / 2);
  });
  DVPageViewEndOperation(view);
}
