/*
 * Lets the user drag out a rectangle on a page, stores the part inside the crop box as a "Bitmap"
 * selection and opens the image menu beside it. A plain click takes the whole crop box, or just
 * clears an area that was already selected. The drag is tracked in device units and cut to the
 * page in page space, so the conversions between the two sit in the middle of
 * SnapshotTool_DoClick.
 */
#include "BuildinTool/SnapshotTool.h"

#include "BuildinTool/ToolCommon.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVGrafSelect.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVTool.h"
#include "Menu/DVMenu.h"
#include "PageView/YSPageViewMenus.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kCursorCross = 1000;
// A drag this small on either side is a click.
constexpr int32_t kClickSlop = 2;

DUAtom bitmapType()
{
  return DUAtomFromString("Bitmap");
}

// Releases the menu once it has been shown; a null menu shows nothing.
void popUpImageMenu(DVPageView view, int32_t x, int32_t y)
{
  _t_DVMenu menu = GetImageMenu(DVPageViewGetDVDoc(view));
  if (!menu)
    return;
  DVPageViewDoPopupMenu(view, menu, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0);
  DVMenuRelease(menu);
}

DUAtom SnapshotTool_GetType(_t_DVTool*)
{
  return DUAtomFromString("Snapshot");
}

void SnapshotTool_Activate(_t_DVTool*, DUBool)
{
  ToolSetStandardCursor(kCursorCross);
}

void SnapshotTool_Deactivate(_t_DVTool*)
{
  if (DVDoc doc = DVAppGetActiveDoc())
    DVDocClearSelection(doc, 1);
}

DUBool SnapshotTool_IsPersistent(_t_DVTool*)
{
  return 1;
}

_t_DVDocSelectionServer* SnapshotTool_GetSelectionServer(_t_DVTool*, DVDoc)
{
  return DVDocGetSelectionServerByType(bitmapType());
}

// Over an annotation the cursor is left to others, matching SnapshotTool_DoClick, which declines
// the click there.
DUBool SnapshotTool_AdjustCursor(_t_DVTool*, DVPageView view, int32_t x, int32_t y)
{
  if (DVPageViewIsAnnotAtPoint(view, x, y, nullptr))
    return 0;
  ToolSetStandardCursor(kCursorCross);
  return 1;
}

// A drag up or to the left gives swapped edges: left 90 and right 10 become 10 and 90. The size
// tests and the menu corner rely on this order.
DVRect ordered(const DVRect& r)
{
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

DUBool SnapshotTool_DoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t, int32_t)
{
  if (!view || DVPageViewIsAnnotAtPoint(view, x, y, nullptr))
    return 0;
  const DVDoc doc = DVPageViewGetDVDoc(view);
  // Read before the clear below, which would make it false every time.
  const bool hadArea = DVDocGetSelectionType(doc) == bitmapType();
  DVDocClearSelection(doc, 1);
  DVPageViewClearFocusAnnot(view);
  DVPageViewDrawNow(view);

  int32_t sx = x, sy = y;
  DVRect dragged{};
  if (DVAppGetPreference(kDVPrefSnapToGrid)) {
    DVPageViewSnapPoint(view, &sx, &sy, 0);
    DVPageViewDragOutNewRectSnapped(view, sx, sy, &dragged, nullptr, 0);
  } else {
    DVPageViewDragOutNewRect(view, sx, sy, &dragged);
  }
  dragged = ordered(dragged);

  const int32_t page = DVPageViewGetPageNum(view);
  _t_DUFixedRect crop{};
  if (!CallInEngineFrame([&] {
        DDPage held = DDDocAcquirePage(DVDocGetDDDoc(doc), page);
        DDPageGetCropBox(held, &crop);
        DDPageRelease(held);
      }))
    return 0;
  // One short side is enough: 50 by 2 is a click, 3 by 3 an area.
  if (dragged.right - dragged.left <= kClickSlop || dragged.bottom - dragged.top <= kClickSlop) {
    // The old area has already been cleared, so this click merely dismisses it.
    if (hadArea)
      return 1;
    DVPageViewRectToDevice(view, &crop, &dragged);
    dragged = ordered(dragged);
  }
  _t_DUFixedRect area{};
  DVPageViewDeviceRectToPage(view, &dragged, &area);
  // Page space grows upwards, so the overlap takes the smaller top and the larger bottom: tops of
  // 800 and 792 give 792. An empty overlap fails the test below and selects nothing.
  const _t_DUFixedRect inside{std::max(area.left, crop.left), std::min(area.top, crop.top),
                              std::min(area.right, crop.right), std::max(area.bottom, crop.bottom)};
  if (inside.left >= inside.right || inside.bottom >= inside.top)
    return 0;
  DVGrafSelect sel = DVGrafSelectCreate(view, &inside);
  if (!sel)
    return 0;
  DVDocSetSelection(doc, bitmapType(), sel, 1);
  int32_t menuX = sx, menuY = sy;
  SnapshotMenuCorner(dragged, sx, sy, &menuX, &menuY);
  popUpImageMenu(view, menuX, menuY);
  return 1;
}

DUBool SnapshotTool_DoRightClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t,
                                 int32_t)
{
  if (!view)
    return 0;
  popUpImageMenu(view, x, y);
  return 1;
}

} // namespace

// Puts the menu at the corner opposite the press, where the drag ended. For a rectangle from 10 to
// 90, x 10 gives 90 and 90 gives 10; a coordinate on neither edge, as after a click inside the
// page, is kept.
void SnapshotMenuCorner(const DVRect& rect, int32_t x, int32_t y, int32_t* menuX, int32_t* menuY)
{
  *menuX = x == rect.left ? rect.right : x == rect.right ? rect.left : x;
  *menuY = y == rect.top ? rect.bottom : y == rect.bottom ? rect.top : y;
}

void RegisterSnapshotTool()
{
  // Value-initialised, so callbacks not set here, such as DoKeyDown, are null.
  _t_DVTool tool{};
  tool.Activate = SnapshotTool_Activate;
  tool.Deactivate = SnapshotTool_Deactivate;
  tool.GetType = SnapshotTool_GetType;
  tool.IsPersistent = SnapshotTool_IsPersistent;
  tool.GetSelectionServer = SnapshotTool_GetSelectionServer;
  tool.DoClick = SnapshotTool_DoClick;
  tool.AdjustCursor = SnapshotTool_AdjustCursor;
  tool.DoRightClick = SnapshotTool_DoRightClick;
  DVAppRegisterTool(&tool);
}
