/*
 * Lets the user drag out a crop rectangle on a page, adjust it and open the crop dialog.
 * g_CropData holds the one rectangle, in page coordinates, with its view and page number.
 * Activation registers a drawing procedure; a click runs a drag and stores the result through
 * CropRect, which invalidates the view so that the procedure paints outline and handles. Clicks
 * and cursor feedback share the hit test in CropToolZone. Return, a double click or the toolbar
 * button pressed while the tool is active opens the dialog through a separately installed
 * procedure.
 */
#include "BuildinTool/CropTool.h"

#include "BuildinTool/ToolCommon.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/RectHitTest.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVImageResources.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "Notification/YSDocChanges.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <QImage>
#include <QRectF>

#include <algorithm>

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

// No rectangle is expressed as a null pageView, pageNum -1 and an all-zero cropRect; the three are
// reset together.
CropData g_CropData;

namespace {

constexpr int32_t kHandle = 8;
// While this is null, requests to open the dialog do nothing.
CropPageExecuteProc gCropPageExecute = nullptr;

// Converted afresh on each call, since the device position depends on the view's current state.
// Callers first check that the view shows the rectangle's page.
DVRect deviceRect(const CropData& data)
{
  DVRect r{};
  DVPageViewRectToDevice(data.pageView, &data.cropRect, &r);
  return r;
}

void AVPageViewDrawCropProc(DVPageView view, const DVRect*, void*)
{
  // During a drag the record still holds the old rectangle, so painting is suppressed until the
  // drag ends.
  if (g_CropData.dragging || view != g_CropData.pageView || IsCropBoxEmpty(g_CropData.cropRect))
    return;
  if (DVPageViewGetPageNum(view) != g_CropData.pageNum)
    return;
  const DVRect r = deviceRect(g_CropData);
  DVPageViewGhostRectOutline(view, &r);
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (!impl)
    return;
  // White squares outlined in blue, top-left, top-right, bottom-right,
  // bottom-left.
  const QColor saved = impl->clrDraw();
  const int32_t half = kHandle / 2;
  const int32_t corners[][2] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (const auto& corner : corners) {
    // Centred on the corner: one at (100, 50) gives a square from (96, 46) to (104, 54).
    const DVRect handle{corner[0] - half, corner[1] - half, corner[0] + half, corner[1] + half};
    impl->setClrDraw(Qt::white);
    impl->drawAVRect(handle);
    impl->setClrDraw(Qt::blue);
    impl->drawRectOutline(handle, 1, nullptr, 0);
  }
  impl->setClrDraw(saved);
}

// A rectangle of a page view that is going away must not outlive it.
void pageViewWillGo(const YSDocChange& change)
{
  if (change.pageView == g_CropData.pageView) {
    // The fields are reset directly because ClearCropRect would invalidate the view that is going
    // away.
    g_CropData.pageView = nullptr;
    g_CropData.pageNum = -1;
    EmptyCropBox(&g_CropData.cropRect);
  }
}

// The local static subscribes on the first call only, so CropRect can call this every time.
void listenForDestroy()
{
  // Kept for the process.
  static const YSDocChangeSubscription going =
      YSDocChanges::observe(nullptr, &pageViewWillGo, kYSDocPageViewWillGo);
}

} // namespace

// Only the all-zero rectangle counts as empty; one without width elsewhere on the page does not.
bool IsCropBoxEmpty(const _t_DUFixedRect& r)
{
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

void EmptyCropBox(_t_DUFixedRect* r)
{
  *r = {0, 0, 0, 0};
}

namespace {

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorCross = 1000;
constexpr uint16_t kReturn = 13;
constexpr double kMinSize = 5;

_t_DVTool* cropTool()
{
  return DVAppGetToolByName(DUAtomFromString("Crop"));
}

// A view that has turned to another page no longer matches, although the rectangle stays stored.
bool onThisPage(DVPageView view)
{
  return view && g_CropData.pageView == view && g_CropData.pageNum == DVPageViewGetPageNum(view) &&
         !IsCropBoxEmpty(g_CropData.cropRect);
}

void openCropDialog()
{
  if (CropPageExecuteProc proc = GetCropPageExecuteProc())
    proc(nullptr);
}

// Clears the registered flag without unregistering, so UnregisterCropDrawing must run first;
// afterwards it would return early and leave the drawing procedure installed.
void resetRecord()
{
  g_CropData.registered = 0;
  g_CropData.dragging = 0;
  g_CropData.pageView = nullptr;
  g_CropData.pageNum = -1;
  EmptyCropBox(&g_CropData.cropRect);
}

DUAtom CropTool_GetType(_t_DVTool*)
{
  return DUAtomFromString("Crop");
}

DUBool CropTool_ComputeEnabled(void*)
{
  return CropToolEnabled(nullptr);
}

void CropTool_Activate(_t_DVTool*, DUBool)
{
  DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  DVDocClearSelection(doc, 1);
  // Clearing comes first, while the old view and position are still known and can be invalidated.
  ClearCropRect();
  UnregisterCropDrawing();
  resetRecord();
  RegisterCropDrawing();
}

void CropTool_Deactivate(_t_DVTool*)
{
  if (!DVAppGetActiveDoc())
    return;
  ClearCropRect();
  UnregisterCropDrawing();
  resetRecord();
}

DUBool CropTool_DoKeyDown(_t_DVTool*, uint16_t key, int16_t)
{
  if (key == kReturn)
    openCropDialog();
  // The page view still gets the key.
  return 0;
}

DVRect dragCropRect(DVPageView view, int32_t x, int32_t y, const DVRect& start, int32_t dragType,
                    const DVRect& limit)
{
  DVRect result = start;
  if (DVAppGetPreference(kDVPrefSnapToGrid))
    DVPageViewDragRectSnapped(view, x, y, &start, &result, dragType, &limit, nullptr, 0);
  else
    DVPageViewDragRect(view, x, y, &start, &result, dragType, &limit);
  return result;
}

DUBool CropTool_DoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t, int32_t clicks)
{
  if (!view)
    return 0;
  DVPageViewClearFocusAnnot(view);
  DVDocClearSelection(DVPageViewGetDVDoc(view), 1);
  const int32_t page = DVPageViewGetPageNum(view);
  if (page < 0) {
    ToolSetStandardCursor(kCursorArrow);
    return 1;
  }
  // Comes before the double-click check, so the dialog does not open with a rectangle left on
  // another page or view.
  if (g_CropData.pageView && (g_CropData.pageView != view || g_CropData.pageNum != page))
    ClearCropRect();
  if (clicks == 2) {
    openCropDialog();
    return 1;
  }
  _t_DUFixedRect crop{};
  DDPage held = nullptr;
  CallInEngineFrame([&] {
    held = DDDocAcquirePage(DVDocGetDDDoc(DVPageViewGetDVDoc(view)), page);
    DDPageGetCropBox(held, &crop);
  });
  // Released outside the frame, so the page is let go even when reading its crop box raised.
  if (held)
    DDPageRelease(held);
  DVRect limit{};
  DVPageViewRectToDevice(view, &crop, &limit);
  int32_t sx = x, sy = y;
  if (DVAppGetPreference(kDVPrefSnapToGrid))
    DVPageViewSnapPoint(view, &sx, &sy, 0);

  // A new rectangle grows from zero size at the snapped point, with the drag type that
  // CropDragType gives for zone 7.
  DVRect start{sx, sy, sx, sy};
  int32_t dragType = 3;
  if (onThisPage(view)) {
    CropRectRedraw();
    // Tests the unsnapped point, as the cursor feedback does, so the click acts on the zone the
    // cursor showed.
    const int32_t zone = CropToolZone(view, x, y);
    if (zone == 9) {
      ClearCropRect();
    } else {
      start = deviceRect(g_CropData);
      SetCursor(zone);
      dragType = CropDragType(zone);
    }
  }
  // The flag spans the whole drag call; meanwhile AdjustCursor leaves the cursor alone.
  g_CropData.dragging = 1;
  const DVRect dragged = dragCropRect(view, sx, sy, start, dragType, limit);
  g_CropData.dragging = 0;
  _t_DUFixedRect result{};
  DVPageViewDeviceRectToPage(view, &dragged, &result);
  // A side under 5 page units drops the rectangle: 4 by 200 is cleared, 5 by 5 is kept. A click
  // without movement off the rectangle therefore just removes it.
  if (DUFixedToFloat(result.right - result.left) < kMinSize ||
      DUFixedToFloat(result.top - result.bottom) < kMinSize)
    ClearCropRect();
  else
    CropRect(view, page, result);
  return 1;
}

DUBool CropTool_AdjustCursor(_t_DVTool*, DVPageView view, int32_t x, int32_t y)
{
  if (!view)
    return 0;
  if (g_CropData.dragging)
    return 1;
  if (DVPageViewGetPageNum(view) < 0) {
    ToolSetStandardCursor(kCursorArrow);
    return 1;
  }
  const int32_t zone = onThisPage(view) ? CropToolZone(view, x, y) : 9;
  if (zone == 9)
    ToolSetStandardCursor(kCursorCross);
  else if (zone == 8)
    ToolSetStandardCursor(kCursorArrow);
  else
    SetCursor(zone);
  return 1;
}

} // namespace

// Answers 9 when the view does not show the rectangle; callers take 9 as a miss that starts a new
// one.
int32_t CropToolZone(DVPageView view, int32_t x, int32_t y)
{
  if (!onThisPage(view))
    return 9;
  const DVRect r = deviceRect(g_CropData);
  // Edges are put in ascending order, then grown by half a handle so that the outer parts of the
  // corner squares respond too: 100 to 200 is tested as 96 to 204.
  const QRectF grown = QRectF(QPointF(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                              QPointF(std::max(r.left, r.right), std::max(r.top, r.bottom)))
                           .adjusted(-4, -4, 4, 4);
  return HitTestEx(true, 8, QPointF(x, y), grown);
}

// Maps a hit zone to the drag type of the DVPageViewDragRect calls: zone 3 gives 7, zone 8 gives
// 0, and anything outside 0 to 8 gives -1.
int32_t CropDragType(int32_t zone)
{
  static const int32_t types[] = {8, 5, 6, 7, 1, 2, 4, 3, 0};
  return zone >= 0 && zone < 9 ? types[zone] : -1;
}

DUBool CropToolEnabled(void*)
{
  DVDoc doc = DVAppGetActiveDoc();
  return doc && DVDocPermRequest(doc, 2, 14) ? 1 : 0;
}

DUBool CropToolMarked(void*)
{
  _t_DVTool* tool = cropTool();
  return tool && DVAppGetActiveTool() == tool ? 1 : 0;
}

// The first press activates the tool; a press while it is active opens the dialog.
void CropToolExecute(void*)
{
  _t_DVTool* tool = cropTool();
  if (!tool)
    return;
  if (DVAppGetActiveTool() == tool)
    openCropDialog();
  else
    DVAppSetActiveTool(tool, 1);
}

void CropToolToolbarInit()
{
  QImage icon = LoadImage("icon_crop_32", "png");
  _t_DVToolButton button =
      DVToolButtonNew(DUAtomFromString("CropTool"), icon.isNull() ? nullptr : &icon, 0, 0);
  DUText label = ASTextFromString(LocalizedString::Lookup(QStringLiteral("label_croptool")));
  DVToolButtonSetLabelText(button, label, 700);
  DUTextDestroy(label);
  DVToolButtonSetHelpText(
      button, LocalizedString::Lookup(QStringLiteral("help_croptool")).toUtf8().constData());
  DVToolButtonSetComputeEnabledProc(button, &CropToolEnabled, nullptr);
  DVToolButtonSetComputeMarkedProc(button, &CropToolMarked, nullptr);
  DVToolButtonSetExecuteProc(button, &CropToolExecute, nullptr);
  DVToolBarAddButton(DVAppGetToolBar(), button, 0, nullptr);
}

void RegisterCropTool()
{
  CropToolToolbarInit();
  // Zeroed first, so callbacks this tool does not supply stay null.
  _t_DVTool tool{};
  tool.size = sizeof(_t_DVTool);
  tool.Activate = CropTool_Activate;
  tool.Deactivate = CropTool_Deactivate;
  tool.DoKeyDown = CropTool_DoKeyDown;
  tool.GetType = CropTool_GetType;
  tool.ComputeEnabled = CropTool_ComputeEnabled;
  tool.DoClick = CropTool_DoClick;
  tool.AdjustCursor = CropTool_AdjustCursor;
  DVAppRegisterTool(&tool);
}

void CropRectRedraw()
{
  if (!g_CropData.pageView || IsCropBoxEmpty(g_CropData.cropRect))
    return;
  // Shown on another page than the view's: its place is not known here.
  if (DVPageViewGetPageNum(g_CropData.pageView) != g_CropData.pageNum) {
    DVPageViewInvalidateRect(g_CropData.pageView, nullptr);
    return;
  }
  DVRect r = deviceRect(g_CropData);
  // Handles reach 4 units beyond the rectangle; the margin of 8 covers them with their outlines.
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
  // Must precede the reset, because it reads the position being cleared.
  CropRectRedraw();
  g_CropData.pageView = nullptr;
  g_CropData.pageNum = -1;
  EmptyCropBox(&g_CropData.cropRect);
}

// The flag makes repeated calls harmless, so the procedure is registered once and removed once.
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
