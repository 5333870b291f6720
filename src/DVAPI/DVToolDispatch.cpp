/*
 * Hands page-view events to the active tool of the view's document. Each entry looks the tool up
 * anew and does nothing when there is none. Both click entries share one path that chooses between
 * the 32-bit and the 16-bit procedures; the cursor entry can fall back on a standard cursor named
 * in the tool's record.
 */
#include "DVAPI/DVToolDispatch.h"

#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVTool.h"

#include <folvane/errors.h>

namespace {

_t_DVTool* activeToolOf(DVPageView view)
{
  return DVDocGetActiveTool(DVPageViewGetDVDoc(view));
}

bool isOlderForm(const _t_DVTool* tool)
{
  return tool->size == kDVToolOlderFormSize;
}

DUBool dispatchClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks,
                     bool right)
{
  _t_DVTool* tool = activeToolOf(view);
  if (!tool)
    return 0;
  DVToolDoClickProc current = right ? tool->DoRightClick : tool->DoClick;
  oldDVToolDoClickProc older = right ? tool->oldDoRightClick : tool->oldDoClick;
  // An older record ends at byte 112, just where DoClick starts, so the current slots are ruled
  // out whatever they hold.
  if (isOlderForm(tool))
    current = nullptr;
  if (!current && !older)
    return 0;
  DUBool handled = 0;
  DURING
  if (current) {
    // Coordinates keep all 32 bits here, but flags and clicks are still narrowed: flags 0x8000
    // arrives as -32768.
    handled = current(tool, view, x, y, static_cast<int16_t>(flags), static_cast<int16_t>(clicks));
  } else {
    // Coordinates lose their upper half: x = 70000 arrives as 4464.
    handled = older(tool, view, static_cast<int16_t>(x), static_cast<int16_t>(y),
                    static_cast<int16_t>(flags), static_cast<int16_t>(clicks));
  }
  HANDLER
  handled = 0;
  END_HANDLER
  return handled;
}

} // namespace

DUBool DVToolDoClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks)
{
  return dispatchClick(view, x, y, flags, clicks, false);
}

DUBool DVToolDoRightClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks)
{
  return dispatchClick(view, x, y, flags, clicks, true);
}

DUBool DVToolDoKeyDown(DVPageView view, int32_t key, int32_t flags)
{
  // Tested after narrowing, so a key of 0x10000 becomes 0 and is not handled.
  const auto code = static_cast<uint16_t>(key);
  _t_DVTool* tool = activeToolOf(view);
  if (code == 0 || !tool || !tool->DoKeyDown)
    return 0;
  DUBool handled = 0;
  DURING
  handled = tool->DoKeyDown(tool, code, static_cast<int16_t>(flags));
  HANDLER
  handled = 0;
  END_HANDLER
  return handled;
}

void DVToolDoLeave(DVPageView view)
{
  _t_DVTool* tool = activeToolOf(view);
  if (!tool || !tool->DoLeave)
    return;
  DURING
  tool->DoLeave(tool, view);
  HANDLER
  END_HANDLER
}

DUBool DVToolAdjustCursor(DVPageView view, int32_t x, int32_t y)
{
  _t_DVTool* tool = activeToolOf(view);
  if (!tool)
    return 0;
  if (isOlderForm(tool)) {
    if (tool->oldAdjustCursor)
      return tool->oldAdjustCursor(tool, view, static_cast<int16_t>(x), static_cast<int16_t>(y));
  } else if (tool->AdjustCursor) {
    return tool->AdjustCursor(tool, view, x, y);
  }
  // A cursorID of 0 leaves the cursor alone and lets the caller choose one.
  if (tool->cursorID == 0)
    return 0;
  DVSysSetCursor(DVSysGetStandardCursor(tool->cursorID));
  return 1;
}
