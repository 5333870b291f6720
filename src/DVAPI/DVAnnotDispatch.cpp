/*
 * Routes mouse, cursor and key events of a page view to the handler of the annotation concerned.
 * Clicks and cursor moves find the annotation by a hit test, keys go to the view's focus
 * annotation, and enter and exit are told theirs by the caller. A handler record may be of an
 * older form with 16-bit values, so clicks and cursor moves settle the form before picking a
 * procedure. Entering an annotation may show the comment tooltip and set the view's hover
 * annotation; leaving undoes both.
 */
#include "DVAPI/DVAnnotDispatch.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/YuAnnot.h"
#include "Common/YuRichText.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVAnnotReview.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSCommentTooltip.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <cstddef>

namespace {

// The selection data of an "Annotation" selection.
struct AnnotSelection {
  DDAnnot annot;
  int32_t zero;
};
// The record is handed to the selection code as untyped memory, so its layout must not change
// unnoticed.
static_assert(sizeof(AnnotSelection) == 12);

DUAtom activeToolType()
{
  return DVToolGetType(DVAppGetActiveTool());
}

void hideTooltip()
{
  if (YSCommentTooltip* tooltip = YSCurrentCommentTooltip())
    tooltip->hide();
}

bool isSubtype(DDAnnot annot, const char* name)
{
  return nPDAnnotGetSubtype(annot) == DUAtomFromString(name);
}

// An annotation is usable here only while a dictionary stands behind it; this also sorts out empty
// results of the parent lookups.
bool isValid(DDAnnot annot)
{
  return DabObjGetType(DDAnnotGetDabObj(annot)) == DAB_T_DICT;
}

// Coordinates keep their 32 bits while flags and clicks are cut to 16. The tool type is the one
// active at the moment of the call.
_t_DVAnnotClickParams clickParams(int32_t x, int32_t y, int32_t flags, int32_t clicks)
{
  return {sizeof(_t_DVAnnotClickParams),
          x,
          y,
          static_cast<int16_t>(flags),
          static_cast<int16_t>(clicks),
          activeToolType()};
}

using OldClick = oldDVAnnotDoClickProc _t_DVAnnotHandler::*;
using Click = DVAnnotDoClickProc _t_DVAnnotHandler::*;
using ClickEx = DVAnnotDoClickExProc _t_DVAnnotHandler::*;

// One click through the form the record is of: the older form with 16-bit
// values, else the record procedure when set, else the 32-bit one.
DUBool callClick(DVAnnotHandler handler, DDAnnot annot, DVPageView view, int32_t x, int32_t y,
                 int32_t flags, int32_t clicks, OldClick older, ClickEx withRecord, Click plain)
{
  // The form comes first, because it decides which fields of the record apply. Coordinates must
  // lie within -32768 to 32767 to reach an older handler unchanged.
  if (DVAnnotHandlerIsOlderForm(handler)) {
    auto proc = handler->*older;
    return proc ? proc(handler, annot, view, static_cast<int16_t>(x), static_cast<int16_t>(y),
                       static_cast<int16_t>(flags), static_cast<int16_t>(clicks))
                : 0;
  }
  if (auto proc = handler->*withRecord) {
    // The record lives only for this call, so a handler must copy what it wants to keep.
    const _t_DVAnnotClickParams params = clickParams(x, y, flags, clicks);
    return proc(handler, annot, view, &params);
  }
  auto proc = handler->*plain;
  return proc ? proc(handler, annot, view, x, y, static_cast<int16_t>(flags),
                     static_cast<int16_t>(clicks))
              : 0;
}

struct TooltipTexts {
  QString author;
  QString text;
  bool popupOpen = false;
};

TooltipTexts readTooltipTexts(DDAnnot annot, DVPageView view)
{
  TooltipTexts texts;
  const DabObj dict = DDAnnotGetDabObj(annot);
  auto entry = [&](const char* key) { return DabDictGet(dict, DUAtomFromString(key)); };
  auto present = [](DabObj obj) { return DabObjGetType(obj) != DAB_T_NULL; };
  if (present(entry("T")))
    texts.author = NSStringFromCosString(entry("T"));
  // The rich text is read only when Contents is absent; a Contents entry that is present but empty
  // still wins.
  if (present(entry("Contents")))
    texts.text = NSStringFromCosString(entry("Contents"));
  else if (present(entry("RC"))) {
    const QByteArray rich = NSStringFromCosString(entry("RC")).toUtf8();
    texts.text = xmlGetFlatText(rich.constData(), static_cast<int32_t>(rich.size()));
  }
  const DabObj popup = entry("Popup");
  // The popup counts as open when the page view has a controller for it, not by a flag in the
  // document.
  texts.popupOpen =
      present(popup) && DVPageViewToImpl(view)->hasPopupController(DDAnnotFromDabObj(popup));
  return texts;
}

QPoint mouseOnScreen(DVPageView view)
{
  int32_t x = 0;
  int32_t y = 0;
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  impl->getMousePosition(&x, &y);
  return impl->viewPointToScreen(QPointF(x, y)).toPoint();
}

} // namespace

DUBool DVAnnotDoClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks)
{
  DDAnnot annot{};
  if (!view || !DVPageViewIsAnnotAtPoint(view, x, y, &annot))
    return 0;
  DVAnnotHandler handler = DVAnnotGetHandler(annot);
  if (!handler)
    return 0;
  const DUBool handled =
      callClick(handler, annot, view, x, y, flags, clicks, &_t_DVAnnotHandler::oldDoClick,
                &_t_DVAnnotHandler::DoClickEx, &_t_DVAnnotHandler::DoClick);
  // Hidden whether or not the handler used the click, but left alone when no annotation or handler
  // was found.
  hideTooltip();
  return handled;
}

DUBool DVAnnotDoRightClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks)
{
  DDAnnot annot{};
  if (!view || !DVPageViewIsAnnotAtPoint(view, x, y, &annot))
    return 0;
  // A popup is served by its parent's handler, yet that handler is still given the popup itself as
  // the annotation clicked.
  DDAnnot owner = annot;
  if (isSubtype(annot, "Popup")) {
    // The selection server owns the record and frees it when the
    // selection goes.
    DVDoc doc = DVPageViewGetDVDoc(view);
    // Without a document or memory the selection is skipped and the click still goes on to the
    // handler.
    auto* selected = doc ? static_cast<AnnotSelection*>(DUmalloc(sizeof(AnnotSelection))) : nullptr;
    if (selected) {
      *selected = {annot, 0};
      DVDocSetSelection(doc, DUAtomFromString("Annotation"), selected, 1);
    }
    owner = YuGetPopupParent(annot, 0);
  }
  // A popup without a valid parent ends here with 0, although it has been selected by then.
  DVAnnotHandler handler = isValid(owner) ? DVAnnotGetHandler(owner) : nullptr;
  if (!handler)
    return 0;
  // Unlike a left click, the tooltip goes before the handler runs, so it does not stay up during
  // the handler's work.
  hideTooltip();
  return callClick(handler, annot, view, x, y, flags, clicks, &_t_DVAnnotHandler::oldDoRightClick,
                   &_t_DVAnnotHandler::DoRightClickEx, &_t_DVAnnotHandler::DoRightClick);
}

DUBool DVAnnotAdjustCursorAt(DVPageView view, int32_t x, int32_t y, DDAnnot* under)
{
  DDAnnot annot = YuNullAnnot();
  const bool found = view && DVPageViewIsAnnotAtPoint(view, x, y, &annot);
  // Set back to null so that the caller never sees what a failed hit test may have left in annot.
  if (!found)
    annot = YuNullAnnot();
  // Reported before the handler lookup, so the caller learns of an annotation that has no handler
  // too.
  if (under)
    *under = annot;
  DVAnnotHandler handler = found ? DVAnnotGetHandler(annot) : nullptr;
  if (!handler)
    return 0;
  if (DVAnnotHandlerIsOlderForm(handler))
    return handler->oldAdjustCursor
               ? handler->oldAdjustCursor(handler, annot, view, static_cast<int16_t>(x),
                                          static_cast<int16_t>(y))
               : 0;
  if (handler->AdjustCursorEx) {
    _t_DVAnnotCursorParams params{};
    params.size = sizeof params;
    params.x = x;
    params.y = y;
    params.toolType = activeToolType();
    return handler->AdjustCursorEx(handler, annot, view, &params);
  }
  return handler->AdjustCursor ? handler->AdjustCursor(handler, annot, view, x, y) : 0;
}

DUBool DVAnnotAdjustCursor(DVPageView view, int32_t x, int32_t y)
{
  DDAnnot under = YuNullAnnot();
  const DUBool answer = DVAnnotAdjustCursorAt(view, x, y, &under);
  // Passed on even when null, which tells the view that the cursor is over no annotation.
  if (view)
    DVPageViewToImpl(view)->setCursorAnnot(under);
  return answer;
}

DUBool DVAnnotDoKeyDown(DVPageView view, uint16_t key, int16_t flags)
{
  if (!view)
    return 0;
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  DDAnnot focus{};
  if (impl->getFocusAnnot(&focus) && isValid(focus)) {
    if (DVAnnotHandler handler = DVAnnotGetHandler(focus)) {
      // Chosen by which procedure is set, not by the form of the record; the older one is not
      // given the view.
      const DUBool used = handler->DoKeyDown ? handler->DoKeyDown(handler, focus, view, key, flags)
                          : handler->oldDoKeyDown
                              ? handler->oldDoKeyDown(handler, focus, key, flags)
                              : 0;
      if (used)
        return 1;
    }
  }
  // Reached when there is no valid focus annotation, when it has no handler, or when the handler
  // did not use the key.
  return impl->filterKeyDownForFocusAnnot(key, flags, nullptr) ? 1 : 0;
}

void DVAnnotCursorEnter(DDAnnot annot, DVPageView view)
{
  DVAnnotHandler handler = view ? DVAnnotGetHandler(annot) : nullptr;
  if (!handler)
    return;
  if (handler->CursorEnter)
    handler->CursorEnter(handler, annot, view);

  TooltipTexts texts;
  // The result is kept because the popup state in texts counts further down only if this block
  // succeeded.
  const bool read = CallInEngineFrame([&] {
    texts = readTooltipTexts(annot, view);
    // Free text, movie and screen annotations get no tooltip, nor does one whose popup is already
    // open.
    const bool shown = !isSubtype(annot, "FreeText") && !isSubtype(annot, "Movie") &&
                       !isSubtype(annot, "Screen") && !texts.popupOpen;
    YSCommentTooltip* tooltip = YSCurrentCommentTooltip();
    if (shown && tooltip)
      tooltip->show(texts.author, texts.text, DVAnnotReviewState(view, annot),
                    DVAnnotReplyCount(view, annot), mouseOnScreen(view));
  });

  // Starts null, so a failed lookup leaves it invalid and the view's hover annotation is not
  // touched.
  DDAnnot hover = YuNullAnnot();
  CallInEngineFrame([&] {
    // With its popup open, an annotation leads to the one it replies to; otherwise, or when its
    // texts could not be read, to its popup parent.
    hover = read && texts.popupOpen ? YuGetReplyToAnnot(annot, 1) : YuGetPopupParent(annot, 1);
  });
  // The hover label (the author) has no place in the page view yet.
  if (isValid(hover))
    DVPageViewToImpl(view)->setHoverAnnot(hover);
}

void DVAnnotCursorExit(DDAnnot annot, DVPageView view)
{
  DVAnnotHandler handler = view ? DVAnnotGetHandler(annot) : nullptr;
  if (!handler)
    return;
  if (handler->CursorExit)
    handler->CursorExit(handler, annot, view);
  hideTooltip();
  // Cleared without asking whether entering had set one.
  DVPageViewToImpl(view)->setHoverAnnot(YuNullAnnot());
}

void DVAnnotTooltip(DDAnnot annot, DVPageView view)
{
  DVAnnotHandler handler = DVAnnotGetHandler(annot);
  // The form is tested before GetTooltip is read, so older records are passed over and get no
  // call.
  if (handler && !DVAnnotHandlerIsOlderForm(handler) && handler->GetTooltip)
    handler->GetTooltip(handler, annot, view);
}

void* DVAnnotHandlerGetInfo(void*, DDAnnot, DVPageView)
{
  DVAlertNote("AVAnnotHandlerGetInfo is not implemented yet!");
  return nullptr;
}

void DVAnnotHandlerDeleteInfo(void*, void*)
{
  DVAlertNote("AVAnnotHandlerDeleteInfo is not implemented yet!");
}
