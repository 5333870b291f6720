/*
 * Supplies a tool that does little itself: it holds presses on annotations, shows its own cursor
 * and lets other presses through to the page view. It keeps no state, and its activation and
 * deactivation do nothing. Registration fills a table of callbacks through which the application
 * drives the tool.
 */
#include "BuildinTool/SelectEditTool.h"

#include "BuildinTool/ToolCommon.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVTool.h"

#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

constexpr int32_t kCursorTouchUpObject = 1305;

void _SelectEditTool_Activate(_t_DVTool*, DUBool) {}

void _SelectEditTool_Deactivate(_t_DVTool*) {}

DUAtom _SelectEditTool_GetType(_t_DVTool*)
{
  // Spelled so: commands and plug-ins name the tool by this type.
  return DUAtomFromString("SelecEditTool");
}

DUBool _SelectEditTool_IsPersistent(_t_DVTool*)
{
  return 1;
}

// The document is tested first, so the permission is not requested for a null one. Selecting is
// the right asked for, not editing.
DUBool _SelectEditTool_ComputeEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return doc && DVDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_SELECT) ? 1 : 0;
}

// The tool offers no selection server of its own, whatever the document, so callers have to cope
// with null.
_t_DVDocSelectionServer* _SelectEditTool_GetSelectionServer(_t_DVTool*, DVDoc)
{
  return nullptr;
}

// A press on an annotation goes no further; others reach the page view.
DUBool _SelectEditTool_DoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t, int32_t)
{
  return view && DVPageViewIsAnnotAtPoint(view, x, y, nullptr) ? 1 : 0;
}

// Claims the cursor everywhere on the page, over annotations too, unlike the hand tool, which
// answers 0 there.
DUBool _SelectEditTool_AdjustCursor(_t_DVTool*, DVPageView, int32_t, int32_t)
{
  ToolSetStandardCursor(kCursorTouchUpObject);
  return 1;
}

// The page view's own context menu follows.
DUBool _SelectEditTool_DoRightClick(_t_DVTool*, DVPageView, int32_t, int32_t, int32_t, int32_t)
{
  return 0;
}

// No icon for tracking.
void* _SelectEditTool_GetTrackIcon(_t_DVTool*)
{
  return nullptr;
}

// Writes the current page when both pointers are given and otherwise leaves *pageNum as it was, so
// a caller should set it beforehand. The answer is 0 either way.
int32_t _SelectEditTool_GetTrackPos(_t_DVTool*, DVPageView view, int32_t* pageNum)
{
  if (pageNum && view)
    *pageNum = DVPageViewGetCurPageNo(view);
  return 0;
}

} // namespace

void RegisterSelectEditTool()
{
  // Zeroed first, so a callback not assigned below stays null.
  _t_DVTool tool{};
  tool.Activate = _SelectEditTool_Activate;
  tool.Deactivate = _SelectEditTool_Deactivate;
  tool.GetType = _SelectEditTool_GetType;
  tool.IsPersistent = _SelectEditTool_IsPersistent;
  tool.ComputeEnabled = _SelectEditTool_ComputeEnabled;
  tool.GetSelectionServer = _SelectEditTool_GetSelectionServer;
  tool.DoClick = _SelectEditTool_DoClick;
  tool.AdjustCursor = _SelectEditTool_AdjustCursor;
  tool.DoRightClick = _SelectEditTool_DoRightClick;
  // The cast is needed because this field takes a plain void pointer, so the compiler does not
  // check the signature of the procedure; keep the two in step by hand.
  tool.GetTrackIcon = reinterpret_cast<void*>(&_SelectEditTool_GetTrackIcon);
  tool.GetTrackPos = _SelectEditTool_GetTrackPos;
  DVAppRegisterTool(&tool);
}
