/*
 * Answers whether an annotation is part of a viewer document's selection, redraws annotations, and
 * closes pop-up notes. Most entries go from the annotation to its engine document and from there
 * to the viewer document, and give up when there is none. Redrawing visits the document's page
 * views and invalidates the annotation's area in those that show it or have it prepared, then does
 * the same for its pop-up.
 */
#include "DVAPI/YuAnnotView.h"

#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

// The annotation of an "Annotation" selection, when there is one.
bool selectedAnnot(DVDoc doc, DDAnnot* annot)
{
  // The selection data is untyped, so its type must be tested before it is read as an annotation;
  // other selection types hold other data.
  if (!doc || DVDocGetSelectionType(doc) != DUAtomFromString("Annotation"))
    return false;
  const void* data = DVDocGetSelection(doc);
  if (!data)
    return false;
  *annot = *static_cast<const DDAnnot*>(data);
  return true;
}

DVDoc viewerDocOf(DDAnnot annot)
{
  DDDoc pd = YuAnnotGetDoc(annot);
  return pd ? DVDocFromDDDoc(pd) : nullptr;
}

void invalidateIn(DVDoc doc, DDAnnot annot)
{
  bool isPopup = false;
  CallInEngineFrame([&] { isPopup = DDAnnotGetSubtype(annot) == DUAtomFromString("Popup"); });
  for (int64_t i = 0; i < DVDocGetNumPageViews(doc); ++i) {
    DVPageView view = DVDocGetNthPageView(doc, i);
    if (!view)
      continue;
    // An open note window draws the annotation's text itself, shown or
    // kept as a picture on a page that is not drawn now.
    if (isPopup)
      CallInEngineFrame([&] { YuDisplayPopupController(YuFindPopupController(view, annot, 0)); });
    // The visible page is preferred, then a page that is merely prepared; a view with neither is
    // skipped.
    int32_t page = DVPageViewGetVisibleAnnotPage(view, annot);
    if (page < 0)
      page = DVPageViewGetPreparedAnnotPage(view, annot);
    if (page < 0)
      continue;
    // The rectangle is computed and invalidated with the view set to the annotation's page. The
    // earlier page number must be put back on the way out, or the view's current page would change
    // as a side effect of a redraw.
    const int32_t previous = DVPageViewSetPageNum(view, page);
    DVPageViewToImpl(view)->setHoverAnnot(YuNullAnnot());
    DVRect r{};
    DVPageViewGetAnnotRectRZ(view, annot, &r);
    // The margin of 16 on each side also covers what is drawn just outside the rectangle: 100 to
    // 200 becomes 84 to 216.
    const DVRect wide{r.left - 16, r.top - 16, r.right + 16, r.bottom + 16};
    DVPageViewInvalidateRect(view, &wide);
    DVPageViewSetPageNum(view, previous);
  }
}

} // namespace

bool YuAVDocIsPopupSelected(DVDoc doc, DDAnnot annot)
{
  DDAnnot selected;
  if (!selectedAnnot(doc, &selected))
    return false;
  bool equal = false;
  CallInEngineFrame([&] { equal = DDAnnotEqual(annot, selected); });
  return equal;
}

bool YuIsPopupSelected(DDAnnot annot)
{
  DVDoc doc = viewerDocOf(annot);
  return doc && YuAVDocIsPopupSelected(doc, annot);
}

// True when popup is itself no reply and the selected annotation is a reply whose parent pop-up is
// popup. Selecting popup itself therefore answers false.
bool YuIsPopupAnyDirectReplySelected(DVDoc doc, DDAnnot popup)
{
  DDAnnot selected;
  if (!selectedAnnot(doc, &selected) || YuIsPopupAnnotReply(popup))
    return false;
  if (!YuIsPopupAnnotReply(selected))
    return false;
  return nPDAnnotEqual(YuGetPopupParentPopup(selected, 0), popup);
}

bool YuIsAnnotInSelection(DDAnnot annot)
{
  bool found = false;
  CallInEngineFrame([&] {
    DVAuthSelect chain = DVAuthDocSelection(viewerDocOf(annot));
    // The selection is a chain, and the walk ends at the first node that knows the annotation.
    for (DVAuthSelect node = chain; node && !found; node = DVAuthSelectGetNext(node))
      found = DVAuthSelectGetAuthObj(node, annot) != nullptr;
  });
  return found;
}

void YuInvalidateAnnot(DDAnnot annot)
{
  DVDoc doc = viewerDocOf(annot);
  if (!doc)
    return;
  invalidateIn(doc, annot);
  // The pop-up is redrawn one level deep: two annotations naming each
  // other as pop-up must not recurse.
  CallInEngineFrame([&] {
    const DabObj found = DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("Popup"));
    // Without a pop-up entry there is nothing more to redraw, and an annotation that names itself
    // was already done above.
    if (DabObjGetType(found) != DAB_T_NULL && !DabObjEqual(found, DDAnnotGetDabObj(annot)))
      invalidateIn(doc, DDAnnotFromDabObj(found));
  });
}

void YuClosePopupAnnot(DDAnnot popup)
{
  DVDoc doc = viewerDocOf(popup);
  // A closed note must not stay selected; a selection of anything else is kept.
  if (doc && YuAVDocIsPopupSelected(doc, popup))
    DVDocClearSelection(doc, 1);
  DDDoc pd = YuGetPDDocFromAnnot(popup);
  // Closing a note should not count as an edit. The flags are saved before the dictionary changes;
  // clearing the modified bit and setting the saved flags brings it back only if it was set
  // before, so earlier unsaved edits still count.
  const uint32_t saved = DDDocGetFlags(pd);
  const DabObj dict = DDAnnotGetDabObj(popup);
  DabDictPut(dict, DUAtomFromString("Open"), DabNewBoolean(DabObjGetDoc(dict), 0, 0));
  DDDocClearFlags(pd, DD_DOC_MODIFIED);
  DDDocSetFlags(pd, saved);
  // Sent last, so that observers read the new "Open" value and find the flags already restored.
  DDAnnotNotifyDidChange(popup, DUAtomFromString("Open"), 0);
}
