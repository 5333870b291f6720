// The focus annotation that takes keys and moves with Tab, the cursor
// annotation under the mouse, and the hover annotation whose line to its
// pop-up is drawn.
#include "PageView/YSPageView.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAnnotDispatch.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVSysInput.h"
#include "Document/YSPageViewDoc.h"
#include "PDF/DUOwned.h"
#include "PDF/NoThrow.h"
#include "PageView/YSAnnotDrawHelpers.h"
#include "PageView/YSAnnotHandlerHook.h"
#include "PageView/YSLinkLine.h"
#include "PageView/YSLogicalPageScope.h"
#include "PageView/YSPageLayout.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <algorithm>

namespace {

// Three annotation handles are kept, for the focus, the mouse and the hover line, and each can go
// stale, so validity is tested before a handle is used. Handlers are called inside an engine
// frame, where a raised error leaves the default answer. A Tab key walks to the next annotation
// that accepts the focus, brings it into view and hands over through setFocusAnnot and
// focusAnnotPerformOp. Cursor changes send an exit and then an enter call. The hover part keeps
// the rectangle of its line, so that the same area can be redrawn when the line goes.
constexpr uint16_t kKeyTab = 9;
constexpr uint16_t kKeyEnter = 13;
constexpr uint16_t kKeyEscape = 27;
constexpr uint16_t kKeySpace = 32;
// The "Forms" entry that answers a form field's tooltip.
constexpr uint32_t kFormsVersion = 0x10002;
constexpr uint32_t kFormsTooltipEntry = 300;
using FormsTooltipProc = void (*)(DDAnnot annot, int32_t, DUText text);
// The old line's rectangle is redrawn this much larger.
constexpr int32_t kHoverSlack = 10;

bool isNull(DDAnnot a)
{
  return a.a == 0 && a.b == 0;
}

// Handles of one annotation taken while its page was acquired anew differ;
// its object does not.
bool same(DDAnnot a, DDAnnot b)
{
  if (a.a == b.a && a.b == b.b)
    return true;
  // Two null handles were already equal above; a null one never equals a real one.
  bool equal = false;
  if (!isNull(a) && !isNull(b))
    CallInEngineFrame([&] { equal = DabObjEqual(DDAnnotGetDabObj(a), DDAnnotGetDabObj(b)); });
  return equal;
}

bool valid(DDAnnot a)
{
  return !isNull(a) && nPDAnnotIsValid(a);
}

DVAnnotHandler handlerOf(DDAnnot annot)
{
  DVAnnotHandler handler = nullptr;
  // An error raised in the lookup leaves the handler null, which canPerform takes as a refusal.
  CallInEngineFrame([&] { handler = DVAppGetAnnotHandlerByName(DDAnnotGetSubtype(annot)); });
  return handler;
}

// The handler's operation test; a handler that raises refuses.
bool canPerform(DVAnnotHandler handler, DDAnnot annot, DVPageView view, int16_t op, void* data)
{
  if (!handler || !handler->CanPerformOp)
    return false;
  bool can = false;
  CallInEngineFrame([&] { can = handler->CanPerformOp(handler, annot, view, op, data) != 0; });
  return can;
}

// The walk's test: false (stop) for an annotation that can take the focus.
DUBool cannotTakeFocus(DVPageView view, DDAnnot annot)
{
  // Asks with the same null data that setFocusAnnot gets for the found annotation later, so the
  // walk and the final step put the same question to the handler.
  return valid(annot) && canPerform(handlerOf(annot), annot, view, YSPageView::kFocusTake, nullptr)
             ? 0
             : 1;
}

// The page the walk found the annotation on, looking from start onwards
// in the walking direction.
int32_t pageOf(DDDoc doc, DDAnnot annot, int32_t start, bool forward)
{
  const int32_t n = nPDDocGetNumPages(doc);
  for (int32_t i = 0; i < n; ++i) {
    // The remainder of a negative number is negative in C++, hence the second step. With 5 pages,
    // start 1, walking back, i = 3 gives -2, then 3: page 3.
    const int32_t p = (((start + (forward ? i : -i)) % n) + n) % n;
    DDPage page = nullptr;
    int32_t index = -1;
    CallInEngineFrame([&] {
      page = DDDocAcquirePage(doc, p);
      index = DDPageGetAnnotIndex(page, annot);
    });
    // Released on every round, found or not, and also when the index lookup raised after the page
    // had been acquired.
    if (page)
      nPDPageRelease(page);
    if (index >= 0)
      return p;
  }
  return start;
}

bool intersects(const DVRect& a, const DVRect& b)
{
  // Rectangles that only share an edge do not intersect: a right of 10 against a left of 10 fails
  // the strict test.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

bool YSPageView::setFocusAnnot(DDAnnot annot, void* data)
{
  // The annotation that already has the focus gets no second take call, and the new data is not
  // stored.
  if (same(annot, focusAnnot) && !isNull(annot))
    return true;
  DVAnnotHandler handler = handlerOf(annot);
  if (!handler || !handler->PerformOp || !canPerform(handler, annot, handle(), kFocusTake, data))
    return false;
  // The old annotation loses the focus while focusAnnotOpData still holds its own data. The new
  // handle and data must then be in place before kFocusTake, because focusAnnotPerformOp works on
  // these fields.
  focusAnnotPerformOp(kFocusLose);
  focusAnnot = annot;
  focusAnnotOpData = data;
  focusAnnotPerformOp(kFocusTake);
  return true;
}

bool YSPageView::getFocusAnnot(DDAnnot* annot) const
{
  if (!valid(focusAnnot))
    return false;
  if (annot)
    *annot = focusAnnot;
  return true;
}

bool YSPageView::isFocusAnnot(DDAnnot annot) const
{
  return valid(focusAnnot) && same(focusAnnot, annot);
}

int16_t YSPageView::focusAnnotPerformOp(int16_t op)
{
  const DDAnnot focus = focusAnnot;
  if (!valid(focus))
    return 0;
  DVAnnotHandler handler = handlerOf(focus);
  if (!canPerform(handler, focus, handle(), op, focusAnnotOpData) || !handler->PerformOp)
    return 0;
  // Emptied before the handler runs, so a handler that asks for the focus annotation while losing
  // it finds none. The call itself uses the local copy.
  if (op == kFocusLose)
    focusAnnot = DDAnnot{};
  int16_t answer = 0;
  CallInEngineFrame([&] {
    answer = int16_t(handler->PerformOp(handler, focus, handle(), op, focusAnnotOpData));
  });
  return answer;
}

bool YSPageView::clearFocusAnnot()
{
  // True means that the handler took part and gave a non-zero answer; with no valid focus
  // annotation the result is false.
  if (!valid(focusAnnot) || !focusAnnotPerformOp(kFocusLose))
    return false;
  focusAnnot = DDAnnot{};
  return true;
}

bool YSPageView::filterKeyDownForFocusAnnot(uint16_t keyCode, int16_t flags,
                                            int16_t* annotWillLoseFocus)
{
  // Also serves as the key's answer: the key counts as used only if an annotation really gave up
  // the focus.
  auto clear = [&] {
    const bool cleared = clearFocusAnnot();
    if (annotWillLoseFocus)
      *annotWillLoseFocus = cleared ? 1 : 0;
    return cleared;
  };
  // On this path, and for keys not handled here, annotWillLoseFocus keeps the caller's value.
  if (keyCode == kKeyEnter || keyCode == kKeySpace)
    return focusAnnotPerformOp(kFocusDefaultAction) != 0;
  if (keyCode == kKeyEscape || (keyCode == kKeyTab && (flags & kDVModifierControl)))
    return clear();
  if (keyCode != kKeyTab)
    return false;

  const DVPageView view = handle();
  const DDDoc pd = doc_ ? doc_->pdDoc() : nullptr;
  // A focus annotation that is gone or on no visible page gives -1, and the walk starts from the
  // current page instead.
  int32_t start = valid(focusAnnot) ? DVPageViewGetVisibleAnnotPage(view, focusAnnot) : -1;
  if (start < 0)
    start = DVPageViewGetPageNum(view);
  const bool forward = (flags & kDVModifierShift) == 0;
  DDAnnot found{};
  // When the walk finds nothing more, the focus is cleared. If nothing had it, the answer is false
  // and the Tab is free for others.
  if (!pd || !DVPageViewEnumAnnot(view, forward, focusAnnot, &start, &cannotTakeFocus, &found))
    return clear();

  const int32_t page = pageOf(pd, found, start, forward);
  // Going there works on the annotation's page; the working page from
  // before comes back.
  auto reach = [&](bool go) {
    DVPageViewBeginOperation(view);
    if (go)
      DVPageViewGoTo(view, page);
    DVRect annotRect{}, aperture{};
    DVPageViewGetAnnotRectRZ(view, found, &annotRect);
    DVPageViewGetAperture(view, &aperture);
    // Measured after any page change, so the view scrolls only if no part of the annotation is
    // showing at its new place.
    if (!intersects(annotRect, aperture))
      DVPageViewScrollToAnnot(view, found);
    DVPageViewEndOperation(view);
    const bool focused = setFocusAnnot(found, nullptr);
    if (annotWillLoseFocus)
      *annotWillLoseFocus = focused ? 1 : 0;
  };
  if (page != DVPageViewGetPageNum(view))
    DVPageViewOnPage(view, DVPageViewGetPageNum(view), [&] { reach(true); });
  else
    reach(false);
  return true;
}

void YSPageView::setCursorAnnot(DDAnnot annot)
{
  YSAnnotHandlerHook* hook = YSCurrentAnnotHandlerHook();
  auto isValid = [&](DDAnnot a) { return !isNull(a) && hook && hook->isValid(a); };
  const DVPageView view = handle();
  // Mouse moves within one annotation end here: its tooltip is refreshed, but no exit or enter
  // call is sent. Two null handles count as the same too.
  if (same(annot, cursorAnnot)) {
    if (isValid(annot))
      CallInEngineFrame([&] { DVAnnotTooltip(annot, view); });
    return;
  }
  // With no annotation but a web link under the mouse, the tooltip is left alone, since it may be
  // the link's.
  if (doc_ && !(isNull(annot) && wlinkItem)) {
    // A form field under the hand tool shows the forms plug-in's tooltip.
    QString tooltip;
    if (!isNull(annot) && activeToolIs("Hand")) {
      HFT forms = gDocuFormHFT;
      if (!forms)
        CallInEngineFrame(
            [&] { forms = DUGetHFTByNameAndVersion(DUAtomFromString("Forms"), kFormsVersion); });
      // The table may lack the entry. The cast below relies on FormsTooltipProc matching the
      // function behind it exactly.
      if (forms && forms[kFormsTooltipEntry])
        CallInEngineFrame([&] {
          DUOwnedText text(DUTextNew());
          reinterpret_cast<FormsTooltipProc>(forms[kFormsTooltipEntry])(annot, 0, text.get());
          tooltip = NSStringFromASText(text.get());
        });
    }
    if (!tooltip.isEmpty())
      viewport()->setToolTip(tooltip);
    else if (!viewport()->toolTip().isEmpty())
      viewport()->setToolTip(QString());
  }
  const DDAnnot old = cursorAnnot;
  // Stored before the exit and enter calls, so a handler that asks back already sees the new
  // annotation.
  cursorAnnot = annot;
  if (!hook)
    return;
  if (isValid(old))
    CallInEngineFrame([&] { hook->cursorExit(old, view); });
  if (isValid(annot))
    CallInEngineFrame([&] { hook->cursorEnter(annot, view); });
}

void YSPageView::setHoverAnnot(DDAnnot annot)
{
  if (same(annot, hoverAnnot))
    return;
  // Comes first because it needs the old hoverPage and rcAnnotHover, and because it empties
  // hoverAnnot, which is set right after.
  clearHoverLink();
  hoverAnnot = annot;
  YSPageLayout* layout = getPageLayout();
  if (!valid(annot) || !layout)
    return;
  hoverPage = DVPageViewGetVisibleAnnotPage(handle(), annot);
  if (hoverPage < 0)
    return;
  YSLogicalPageScope scope(layout, hoverPage);
  _t_DVPoint start{}, end{}, edge1{}, edge2{};
  if (!getLinkPoint(annot, &start, &end, &edge1, &edge2)) {
    hoverAnnot = DDAnnot{};
    return;
  }
  const DVRect bounds = getLinkBBox(start, edge1, edge2);
  DVRect aperture{};
  DVPageViewGetAperture(handle(), &aperture);
  // Clipped to the visible part: bounds from 20 to 300 in an aperture from 50 to 200 leave 50 to
  // 200.
  rcAnnotHover = {std::max(bounds.left, aperture.left), std::max(bounds.top, aperture.top),
                  std::min(bounds.right, aperture.right), std::min(bounds.bottom, aperture.bottom)};
  // A line wholly outside the aperture is stored as an all-zero rectangle, which clearHoverLink
  // reads as nothing to redraw.
  if (rcAnnotHover.left >= rcAnnotHover.right || rcAnnotHover.top >= rcAnnotHover.bottom)
    rcAnnotHover = DVRect{0, 0, 0, 0};
  else
    invalidateRect(&rcAnnotHover);
}

void YSPageView::clearHoverLink()
{
  YSPageLayout* layout = getPageLayout();
  const DVRect r = rcAnnotHover;
  if (layout && r.left < r.right && r.top < r.bottom) {
    // The rectangle is in device coordinates of the page it was computed on, so that page is made
    // the logical one for the redraw.
    YSLogicalPageScope scope(layout, hoverPage);
    const DVRect grown{r.left - kHoverSlack, r.top - kHoverSlack, r.right + kHoverSlack,
                       r.bottom + kHoverSlack};
    invalidateRect(&grown);
  }
  hoverAnnot = DDAnnot{};
  rcAnnotHover = DVRect{0, 0, 0, 0};
}

bool YSPageView::getLinkPoint(DDAnnot annot, _t_DVPoint* start, _t_DVPoint* end, _t_DVPoint* edge1,
                              _t_DVPoint* edge2)
{
  if (!valid(annot))
    return false;
  DDAnnot popup{};
  // Leaving the lambda early is no error, so ok stays true; the popup is then still null and fails
  // the test below.
  const bool ok = CallInEngineFrame([&] {
    const DabObj obj = DDAnnotGetDabObj(annot);
    if (DabObjGetType(obj) == DAB_T_NULL)
      return;
    const DabObj popupObj = DabDictGet(obj, DUAtomFromString("Popup"));
    if (DabObjGetType(popupObj) == DAB_T_NULL)
      return;
    popup = DDAnnotFromDabObj(popupObj);
  });
  if (!ok || !valid(popup))
    return false;
  const _t_DVPoint heel = GetHeelPoint(annot);
  // A heel of (-1,-1) stands for no starting point, so no line is drawn.
  if (heel.h == -1 && heel.v == -1)
    return false;
  const _t_DUFixedPoint anchor{heel.h, heel.v};
  _t_DVPoint q{};
  // The heel is in page coordinates while the two rectangles are in device ones; all three have to
  // match before YSLinkLine works out the ends.
  DVPageViewPointToDevice(handle(), &anchor, &q.h, &q.v);
  DVRect ra{}, rp{};
  DVPageViewGetAnnotRectRZ(handle(), annot, &ra);
  DVPageViewGetAnnotRectRZ(handle(), popup, &rp);
  return YSLinkLine(q, ra, rp, start, end, edge1, edge2);
}
