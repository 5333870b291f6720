/*
 * Gives Link annotations their hit test, cursor, tooltip, pressed highlight and click behaviour
 * through callbacks that RegisterLinkHandler hands to the viewer. A press shows the highlight,
 * tracks the drag and follows the link only if the button comes up on it. The target is read
 * afresh from the annotation for each tooltip and each follow. gPressed is the shared state:
 * showPressed sets it and drawPressed, the page drawing callback, reads it, so the highlight
 * appears only through a repaint.
 */
#include "LinkHandler.h"

#include "AnnotDrawing.h"
#include "AnnotsImports.h"
#include "AnnotsValues.h"
#include "LinkGeometry.h"
#include "LinkTarget.h"

namespace {

constexpr int32_t kCursorPointingHand = 1201;
constexpr int16_t kOpTakeFocus = 0;
constexpr int16_t kOpLoseFocus = 1;
constexpr int16_t kOpDefaultAction = 2;

// The link under a pressed button, drawn with its /H mode until release.
struct Pressed {
  DVPageView view = nullptr;
  DDAnnot annot{};
  int32_t page = -1;
  QString mode;
};
// A null view means no link is pressed; drawPressed then draws nothing, whatever the other fields
// still hold.
Pressed gPressed;

DDDoc docOf(DVPageView view)
{
  return gAnn.DVDocGetDDDoc(gAnn.DVPageViewGetDVDoc(view));
}

// If reading the target raises, the text stays empty and an empty tooltip replaces the previous
// one.
void setTooltip(DVPageView view, DDAnnot annot)
{
  QString text;
  AnnotsFrame([&] { text = LinkTooltip(ReadLinkTarget(annot, docOf(view)), docOf(view)); });
  gAnn.OVPageViewSetToolTip(view, text.toUtf8().constData());
}

bool follow(DDAnnot annot, DVPageView view)
{
  const DVDoc doc = gAnn.DVPageViewGetDVDoc(view);
  const LinkTarget target = ReadLinkTarget(annot, gAnn.DVDocGetDDDoc(doc));
  return FollowLinkTarget(target, doc);
}

void invalidate(DVPageView view, DDAnnot annot)
{
  DVRect rect{};
  gAnn.DVPageViewGetAnnotRectRZ(view, annot, &rect);
  // The push and outline modes draw just outside the rectangle.
  rect.left -= 2;
  rect.top -= 2;
  rect.right += 2;
  rect.bottom += 2;
  gAnn.DVPageViewInvalidateRect(view, &rect);
}

void drawPressed(DVPageView view, const DVRect*, void*)
{
  // The callback is registered for page views in general, so it draws only in the pressed view,
  // and only while that view still shows the page of the press.
  if (!gPressed.view || view != gPressed.view || gAnn.DVPageViewGetPageNum(view) != gPressed.page)
    return;
  AnnotsFrame([&] {
    DVRect rect{};
    gAnn.DVPageViewGetAnnotRectRZ(view, gPressed.annot, &rect);
    if (gPressed.mode == QLatin1String("N"))
      return;
    if (gPressed.mode == QLatin1String("O")) {
      _t_DDColorValue black{};
      black.space = 0; // grey
      gAnn.DVPageViewSetColor(view, &black);
      gAnn.DVPageViewDrawRectOutline(view, &rect, 2, nullptr, 0);
    } else if (gPressed.mode == QLatin1String("P")) {
      gAnn.DVPageViewInsetRect(view, &rect, 1);
    } else {
      // Reached for an explicit I, for a missing H entry, whose name reads as empty, and for an
      // unknown mode.
      gAnn.DVPageViewInvertRect(view, &rect, 1);
    }
  });
}

// The state changes before the area is invalidated, so the immediate redraw paints the new look. A
// release takes the same path with a null view, which repaints the area without the highlight.
void showPressed(DVPageView view, DDAnnot annot, bool pressed)
{
  if (pressed) {
    gPressed.view = view;
    gPressed.annot = annot;
    gPressed.page = gAnn.DVPageViewGetPageNum(view);
    // Invert is the default highlight.
    gPressed.mode = AnnotsName(gAnn.DabDictGet(gAnn.DDAnnotGetDabObj(annot), AnnotsAtom("H")));
  } else {
    gPressed.view = nullptr;
  }
  invalidate(view, annot);
  gAnn.DVPageViewDrawNow(view);
}

// A drag that ends off the link does not follow it.
bool releasedOnLink(DVPageView view, DDAnnot annot, int32_t x, int32_t y)
{
  DVRect dragged{x, y, x, y};
  showPressed(view, annot, true);
  gAnn.DVPageViewDragOutNewRect(view, x, y, &dragged);
  showPressed(view, annot, false);
  // The press point is one corner of the dragged rectangle, so the opposite corner is where the
  // button came up. Pressing at (100,50) and dragging to (80,70) gives left 80, right 100, top 50,
  // bottom 70, hence endX 80 and endY 70. With no movement both ends equal the press point.
  const int32_t endX = dragged.left == x ? dragged.right : dragged.left;
  const int32_t endY = dragged.top == y ? dragged.bottom : dragged.top;
  DDAnnot under{};
  bool on = false;
  AnnotsFrame([&] {
    // Both words of the handle must match: if the viewer reports another annotation at the release
    // point, the link is not followed.
    on = gAnn.DVPageViewIsAnnotAtPoint(view, endX, endY, &under) && under.a == annot.a &&
         under.b == annot.b;
  });
  return on;
}

DUAtom linkGetType(DVAnnotHandler)
{
  return AnnotsAtom("Link");
}

DUBool linkPtInAnnot(DVAnnotHandler, DVPageView view, DDAnnot annot, int32_t x, int32_t y)
{
  bool hit = false;
  AnnotsFrame([&] { hit = AnnotHitAt(view, annot, x, y); });
  return hit ? 1 : 0;
}

DUBool linkAdjustCursor(DVAnnotHandler, DDAnnot annot, DVPageView view, int32_t, int32_t)
{
  gAnn.DVSysSetCursor(gAnn.DVSysGetStandardCursor(kCursorPointingHand));
  setTooltip(view, annot);
  return 1;
}

void linkCursorEnter(DVAnnotHandler, DDAnnot annot, DVPageView view)
{
  setTooltip(view, annot);
}

void linkCursorExit(DVAnnotHandler, DDAnnot, DVPageView view)
{
  gAnn.OVPageViewSetToolTip(view, nullptr);
}

void linkGetTooltip(DVAnnotHandler, DDAnnot annot, DVPageView view)
{
  setTooltip(view, annot);
}

DUBool linkDoClick(DVAnnotHandler, DDAnnot annot, DVPageView view, int32_t x, int32_t y, int32_t,
                   int32_t clicks)
{
  // The second press of a double click must not follow the link again.
  if (clicks != 1)
    return 1;
  // A tool that tracked the press itself hands over a finished click.
  if (gAnn.DVSysMouseIsStillDown() && !releasedOnLink(view, annot, x, y))
    return 1;
  follow(annot, view);
  return 1;
}

void linkDraw(DVAnnotHandler, DDAnnot annot, DVPageView view, const DVRect*)
{
  AnnotDrawLink(annot, view);
}

DUBool linkCanPerformOp(DVAnnotHandler, DDAnnot, DVPageView, int16_t op, void*)
{
  return op == kOpTakeFocus || op == kOpLoseFocus || op == kOpDefaultAction;
}

DUBool linkPerformOp(DVAnnotHandler, DDAnnot annot, DVPageView view, int16_t op, void*)
{
  // Unlike linkDoClick, which answers 1 in any case, this reports whether the link was followed.
  // The focus operations only repaint.
  if (op == kOpDefaultAction)
    return follow(annot, view) ? 1 : 0;
  invalidate(view, annot);
  return 1;
}

} // namespace

void RegisterLinkHandler()
{
  _t_DVAnnotHandler handler{};
  handler.size = sizeof handler;
  handler.GetType = linkGetType;
  handler.PtInAnnotViewBBox = linkPtInAnnot;
  handler.AdjustCursor = linkAdjustCursor;
  handler.CursorEnter = linkCursorEnter;
  handler.CursorExit = linkCursorExit;
  handler.GetTooltip = linkGetTooltip;
  handler.DoClick = linkDoClick;
  handler.CanPerformOp = linkCanPerformOp;
  handler.PerformOp = linkPerformOp;
  handler.DrawInRectEx = linkDraw;
  gAnn.DVAppRegisterAnnotHandler(&handler);
  gAnn.DVAppRegisterForPageViewDrawing(reinterpret_cast<void*>(&drawPressed), nullptr);
}

void UnregisterLinkHandler()
{
  // The callback is identified by the same function address that was registered. Resetting
  // gPressed then drops the view and annotation it names.
  gAnn.DVAppUnregisterForPageViewDrawing(reinterpret_cast<void*>(&drawPressed));
  gPressed = Pressed{};
}
