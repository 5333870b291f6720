/*
 * Magnifies the spot under the mouse for as long as the button is held. A press converts the
 * device point to page space, points the loupe window at it and then runs a tracking loop inside
 * the click handler, which moves the spot with the drag. Leaving the tool closes the window, and
 * the same closing procedure is handed to the application at registration.
 */
#include "BuildinTool/LoupeTool.h"

#include "BuildinTool/ToolCommon.h"
#include "BuildinTool/YSLoupeWindowController.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSysServices.h"
#include "DVAPI/DVTool.h"
#include "PageView/YSPageView.h"
#include "PageView/YSTrackingLoop.h"

#include <folvane/du.h>

namespace {

constexpr int32_t kCursorLoupe = 1302;

// Uses existingLoupeWindow rather than getLoupeWindow and does nothing when that answers null, so
// it can be called with no loupe open.
void closeLoupeWindow()
{
  if (YSLoupeWindowController* window = existingLoupeWindow())
    window->close();
}

DUAtom LoupeToolGetType(_t_DVTool*)
{
  return DUAtomFromString("Loupe");
}

void LoupeToolActivate(_t_DVTool*, DUBool)
{
  ToolSetStandardCursor(kCursorLoupe);
}

void LoupeToolDeactivate(_t_DVTool*)
{
  closeLoupeWindow();
}

DUBool LoupeToolIsPersistent(_t_DVTool*)
{
  return 1;
}

// Needs an active document and asks for no permission.
DUBool LoupeToolComputeEnabled(void*)
{
  return DVAppGetActiveDoc() ? 1 : 0;
}

DUBool LoupeToolAdjustCursor(_t_DVTool*, DVPageView, int32_t, int32_t)
{
  ToolSetStandardCursor(kCursorLoupe);
  return 1;
}

// Answers 1 on every path, so the press counts as handled even when there is no view to track in.
DUBool LoupeToolDoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t, int32_t)
{
  if (!view)
    return 1;
  _t_DUFixedPoint point{};
  DVPageViewDevicePointToPage(view, x, y, &point);
  // Read once at the press and kept for the whole drag, so later points are reported against this
  // page.
  const int32_t page = DVPageViewGetPageNum(view);
  YSLoupeWindowController* window = getLoupeWindow();
  window->setView(view, page, point);
  YSPageView* pageView = YSPageView::fromHandle(view);
  if (!pageView || !pageView->viewport())
    return 1;
  // Tracked positions are relative to the viewport; adding this origin turns them into the view
  // coordinates that DVPageViewViewPointToPage takes.
  const QPointF origin = pageView->clientRect().topLeft();
  YSTrackingLoop loop(pageView->viewport());
  // Capturing locals by reference works because exec below does not return until tracking ends,
  // and loop is destroyed before the variables it refers to.
  QObject::connect(&loop, &YSTrackingLoop::tracked, [&](YSTrackingLoop::Kind kind, QPointF at) {
    if (kind == YSTrackingLoop::kDragged) {
      const QPointF inView = at + origin;
      _t_DUFixedPoint moved{};
      DVPageViewViewPointToPage(view, float(inView.x()), float(inView.y()), &moved);
      window->setView(view, page, moved);
    } else if (kind == YSTrackingLoop::kKeyDown) {
      // A key does not end the drag here; it just beeps.
      DVSysBeep(0);
    }
  });
  loop.exec();
  return 1;
}

} // namespace

void RegisterLoupeTool()
{
  _t_DVTool tool{};
  tool.Activate = LoupeToolActivate;
  tool.Deactivate = LoupeToolDeactivate;
  tool.GetType = LoupeToolGetType;
  tool.IsPersistent = LoupeToolIsPersistent;
  tool.ComputeEnabled = LoupeToolComputeEnabled;
  tool.DoClick = LoupeToolDoClick;
  tool.AdjustCursor = LoupeToolAdjustCursor;
  DVAppRegisterTool(&tool);
  DVSetCloseLoupeWindowProc(&closeLoupeWindow);
}
