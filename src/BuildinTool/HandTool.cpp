#include "BuildinTool/HandTool.h"

#include "BuildinTool/ToolCommon.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVTool.h"

#include <folvane/du.h>

namespace {

// In the page-organiser grid links are not looked for.
constexpr int16_t kLayoutOrganiser = 7;

bool annotAtPoint(DVPageView view, int32_t x, int32_t y)
{
  return DVPageViewIsAnnotAtPoint(view, x, y, nullptr) != 0;
}

DUAtom _handToolGetType(_t_DVTool*)
{
  return DUAtomFromString("Hand");
}

// The open hand when the mouse is over the active page view; the selection
// stays as it is.
void _handToolActivate(_t_DVTool*, DUBool)
{
  const DVPageView view = DVDocGetPageView(DVAppGetActiveDoc());
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (!impl || !DVPageViewGetDVWindow(view))
    return;
  int32_t x = 0, y = 0;
  impl->getMousePosition(&x, &y);
  DVRect client{};
  DVPageViewGetAperture(view, &client);
  if (x >= client.left && x < client.right && y >= client.top && y < client.bottom)
    ToolSetStandardCursor(kToolCursorOpenHand);
}

void _handToolDeactivate(_t_DVTool*) {}

DUBool _handToolIsPersistent(_t_DVTool*)
{
  return 1;
}

// Annotations and links keep their own cursors; guides keep theirs but the
// tool still answers that the cursor is handled.
DUBool _handToolAdjustCursor(_t_DVTool*, DVPageView view, int32_t x, int32_t y)
{
  if (annotAtPoint(view, x, y) ||
      (DVPageViewGetLayoutMode(view) != kLayoutOrganiser && ToolWebLinkAtPoint(view, x, y)))
    return 0;
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (!impl || !impl->guideAdjustCursor(x, y))
    ToolSetStandardCursor(DVSysMouseIsStillDown() ? kToolCursorClosedHand : kToolCursorOpenHand);
  return 1;
}

// Never takes the press: handlers, links, guides and the page view's own
// drag follow.
DUBool _handToolDoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t, int32_t)
{
  if (!annotAtPoint(view, x, y) && !ToolWebLinkAtPoint(view, x, y))
    if (DVPageViewImpl* impl = DVPageViewToImpl(view))
      impl->clearFocusAnnot();
  return 0;
}

DUBool _handToolDoRightClick(_t_DVTool*, DVPageView, int32_t, int32_t, int32_t, int32_t)
{
  return 0;
}

} // namespace

void RegisterHandTool()
{
  _t_DVTool tool{};
  tool.Activate = _handToolActivate;
  tool.Deactivate = _handToolDeactivate;
  tool.GetType = _handToolGetType;
  tool.IsPersistent = _handToolIsPersistent;
  tool.DoClick = _handToolDoClick;
  tool.AdjustCursor = _handToolAdjustCursor;
  tool.DoRightClick = _handToolDoRightClick;
  DVAppRegisterTool(&tool);
}
