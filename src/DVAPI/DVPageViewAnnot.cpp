#include "DVAPI/DVPageViewAnnot.h"

#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewTabOrder.h"
#include "DVAPI/DVSelectionDoc.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <string>

namespace {

// An annotation with its drawing layer.
struct YSPageAnnot {
  DDAnnot annot;
  int32_t fxLayer;
};

DVPageLayoutImpl* layoutOf(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl ? impl->pageLayout() : nullptr;
}

DDDoc pdDocOf(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->doc() ? DVDocGetDDDoc(impl->doc()) : nullptr;
}

bool focusOf(DVPageView view, DDAnnot* focus)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->getFocusAnnot(focus);
}

// Shown: valid, visible in the optional-content state, neither Hidden nor
// NoView, and no reply (replies show in their note's pop-up). An authoring
// handler that claims an annotation shows it whatever the first two say.
bool isShown(DVDoc doc, DDOCContext context, DDAnnot annot)
{
  if (!DDAnnotIsValid(annot))
    return false;
  const bool visible =
      (!context || DDOCContextXObjectIsVisible(context, DDAnnotGetDabObj(annot))) &&
      !(DDAnnotGetFlags(annot) & (DD_ANNOT_HIDDEN | DD_ANNOT_NO_VIEW));
  if (!visible && !DVAppGetAuthHandlerFromAnnot(doc, annot, 1))
    return false;
  return !YuIsReplyAnnot(annot);
}

int32_t layerOf(DDAnnot annot, DUAtom subtype, DVPageView view)
{
  DVAnnotHandler handler = subtype == DU_ATOM_NULL ? nullptr : DVAppGetAnnotHandlerByName(subtype);
  if (!handler)
    return 0;
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->GetLayerEx)
    return handler->GetLayerEx(handler, annot, view);
  return handler->GetLayer ? handler->GetLayer(handler, annot) : 0;
}

// Runs over the page's shown annotations in array order, inside one frame;
// false when the engine raised.
template <class Visit> bool forShown(DVPageView view, int32_t pageNum, Visit&& visit)
{
  DDDoc pd = pdDocOf(view);
  if (!pd)
    return false;
  DVDoc doc = DVPageViewToImpl(view)->doc();
  DDPage page = nullptr;
  const bool ok = CallInEngineFrame([&] {
    page = DDDocAcquirePage(pd, pageNum);
    DDOCContext context = DDDocGetOCContext(pd);
    const int32_t count = DDPageGetNumAnnots(page);
    for (int32_t i = 0; i < count; ++i) {
      const DDAnnot annot = DDPageGetAnnot(page, i);
      if (isShown(doc, context, annot) && !visit(annot))
        break;
    }
  });
  if (page)
    nPDPageRelease(page);
  return ok;
}

DUAtom subtypeOf(DDAnnot annot)
{
  DUAtom subtype = DU_ATOM_NULL;
  CallInEngineFrame([&] { subtype = DDAnnotGetSubtype(annot); });
  return subtype;
}

// The annotation's area holds the point: its rectangle (a stamp's grown by
// 8 pixels, edges inside), then its handler's own test.
bool annotHoldsPoint(DVPageView view, DDAnnot annot, int32_t x, int32_t y)
{
  DVRect d{};
  DVPageViewGetAnnotRectRZ(view, annot, &d);
  const DUAtom subtype = subtypeOf(annot);
  if (subtype == DUAtomFromString("Stamp"))
    d = DVRect{d.left - 8, d.top - 8, d.right + 8, d.bottom + 8};
  if (x < d.left || x > d.right || y < d.top || y > d.bottom)
    return false;
  DVAnnotHandler handler = subtype == DU_ATOM_NULL ? nullptr : DVAppGetAnnotHandlerByName(subtype);
  if (!handler)
    return true;
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->PtInAnnotViewBBox)
    return handler->PtInAnnotViewBBox(handler, view, annot, x, y) != 0;
  if (handler->oldPtInAnnotViewBBox)
    return handler->oldPtInAnnotViewBBox(handler, view, annot, static_cast<int16_t>(x),
                                         static_cast<int16_t>(y)) != 0;
  return true;
}

int32_t firstPageHolding(DVPageView view, DDAnnot annot, int64_t first, int64_t last)
{
  DDDoc pd = pdDocOf(view);
  if (!pd || !nPDAnnotIsValid(annot) || first < 0 || last < first)
    return -1;
  for (int64_t p = first; p <= last; ++p) {
    int32_t index = -1;
    DDPage page = nPDDocAcquirePage(pd, static_cast<int32_t>(p));
    if (!page)
      continue;
    index = nPDPageGetAnnotIndex(page, annot);
    nPDPageRelease(page);
    if (index >= 0)
      return static_cast<int32_t>(p);
  }
  return -1;
}

void notImplemented(const char* entry)
{
  // The served entry's public name starts with AV.
  const std::string name = std::string("AV") + (entry + 2);
  DVAlertNote(("This API is not implemented yet!(" + name + ")").c_str());
}

} // namespace

DUBool DVPageViewHasVisibleAnnots(DVPageView view, int32_t page)
{
  if (!view)
    return 0;
  DDAnnot focus;
  const bool hasFocus = focusOf(view, &focus);
  const DUAtom popup = DUAtomFromString("Popup");
  bool found = false;
  const bool ok = forShown(view, page, [&](DDAnnot annot) {
    found = (hasFocus && DDAnnotEqual(annot, focus)) || DDAnnotGetSubtype(annot) != popup;
    return !found;
  });
  return ok && found;
}

DUBool DVPageViewGetSortAnnots(DVPageView view, int32_t page, std::vector<DDAnnot>* annots)
{
  if (!view || !annots)
    return 0;
  annots->clear();
  DDAnnot focus;
  const bool hasFocus = focusOf(view, &focus);
  bool focusFound = false;
  const DUAtom popupType = DUAtomFromString("Popup");
  std::vector<DDAnnot> popups;      // the last in array order first
  std::vector<YSPageAnnot> layered; // ascending layer, array order within
  const bool ok = forShown(view, page, [&](DDAnnot annot) {
    if (hasFocus && DDAnnotEqual(annot, focus)) {
      focusFound = true;
      return true;
    }
    const DUAtom subtype = subtypeOf(annot);
    if (subtype == popupType) {
      if (YuIsPopupAnnotInitOpen(annot))
        popups.insert(popups.begin(), annot);
      return true;
    }
    layered.push_back({annot, layerOf(annot, subtype, view)});
    return true;
  });
  // Pages with thousands of links are sorted on every mouse move.
  std::stable_sort(layered.begin(), layered.end(), [](const YSPageAnnot& a, const YSPageAnnot& b) {
    return a.fxLayer < b.fxLayer;
  });
  if (ok && focusFound && nPDAnnotIsValid(focus))
    annots->push_back(focus);
  annots->insert(annots->end(), popups.begin(), popups.end());
  for (auto it = layered.rbegin(); it != layered.rend(); ++it)
    annots->push_back(it->annot);
  return !annots->empty();
}

DUBool DVPageViewEnumAnnot(DVPageView view, DUBool forward, DDAnnot start, const int32_t* startPage,
                           DVPageViewEnumAnnotProc proc, DDAnnot* found)
{
  DDDoc pd = pdDocOf(view);
  if (!view || !startPage || !found || !pd)
    return 0;
  const int32_t n = nPDDocGetNumPages(pd);
  if (n <= 0)
    return 0;
  const int32_t step = forward ? 1 : -1;
  const int32_t s = ((*startPage % n) + n) % n;
  const bool startValid = nPDAnnotIsValid(start);
  for (int32_t visit = 0; visit <= n; ++visit) {
    const int32_t p = (((s + visit * step) % n) + n) % n;
    DDPage page = nullptr;
    int32_t count = 0;
    const bool ok = CallInEngineFrame([&] {
      page = DDDocAcquirePage(pd, p);
      count = DDPageGetNumAnnots(page);
    });
    if (!ok || count <= 0) {
      if (page)
        nPDPageRelease(page);
      continue;
    }
    const std::vector<YSAnnot> order = DVPageViewTabOrder(view, page);
    const int32_t m = static_cast<int32_t>(order.size());
    // Positions in walking order: [from, to) counted along the direction.
    int32_t from = 0, to = m;
    if (p == s) {
      int32_t k = -1;
      for (int32_t i = 0; startValid && i < m; ++i)
        // The same annotation, whichever acquisition of its page gave the handle.
        if (nPDAnnotEqual(order[i].annot, start) ||
            nCosObjEqual(nPDAnnotGetCosObj(order[i].annot), nPDAnnotGetCosObj(start))) {
          k = i;
          break;
        }
      const int32_t kAlong = forward ? k : m - 1 - k;
      if (visit == 0) {
        from = k >= 0 ? kAlong + 1 : 0;
      } else {
        to = k >= 0 ? kAlong : 0;
      }
    }
    for (int32_t i = from; i < to; ++i) {
      const DDAnnot annot = order[forward ? i : m - 1 - i].annot;
      if (nPDAnnotIsValid(annot) && proc && !proc(view, annot)) {
        nPDPageRelease(page);
        *found = annot;
        return 1;
      }
    }
    nPDPageRelease(page);
  }
  return 0;
}

void DVPageViewCalcAnnotRectRZ(DVPageView view, DDAnnot annot, DVRect* rect)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  if (layout && rect)
    layout->getAnnotRectRZ(annot, rect);
}

namespace {

// The handler's own rectangle; false when it has no procedure for it.
bool handlerRect(DVPageView view, DDAnnot annot, DVRect* rect)
{
  DVAnnotHandler handler = DVAnnotGetHandler(annot);
  if (!handler)
    return false;
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->GetAnnotViewBBox) {
    handler->GetAnnotViewBBox(handler, view, annot, rect);
    return true;
  }
  if (handler->oldGetAnnotViewBBox) {
    oldDVRect old{};
    handler->oldGetAnnotViewBBox(handler, view, annot, &old);
    OldDevRectToNew(&old, rect);
    return true;
  }
  return false;
}

} // namespace

void DVPageViewGetAnnotRect(DVPageView view, DDAnnot annot, DVRect* rect)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  if (!layout || !rect)
    return;
  *rect = DVRect{};
  if (!handlerRect(view, annot, rect))
    layout->getAnnotRect(annot, rect);
}

void DVPageViewGetAnnotRectRZ(DVPageView view, DDAnnot annot, DVRect* rect)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  if (!layout || !rect)
    return;
  *rect = DVRect{};
  if (!handlerRect(view, annot, rect))
    layout->getAnnotRectRZ(annot, rect);
}

void DVPageViewSetAnnotLocation(DDAnnot annot, DVPageView view, int32_t x, int32_t y)
{
  if (DVPageLayoutImpl* layout = layoutOf(view))
    layout->setAnnotLocation(annot, x, y);
}

int32_t DVPageViewGetVisibleAnnotPage(DVPageView view, DDAnnot annot)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  if (!layout)
    return -1;
  return firstPageHolding(view, annot, layout->firstVisiblePage(), layout->lastVisiblePage());
}

int32_t DVPageViewGetPreparedAnnotPage(DVPageView view, DDAnnot annot)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (!impl)
    return -1;
  int64_t first = -1, last = -1;
  impl->getContentPreparedPages(&first, &last);
  return firstPageHolding(view, annot, first, last);
}

int32_t DVPageViewGetSelectedAnnotPageNum(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  DVDoc doc = impl ? impl->doc() : nullptr;
  if (!doc || DVDocGetSelectionType(doc) != DUAtomFromString("Annotation"))
    return -1;
  const void* data = DVDocGetSelection(doc);
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!data || !pd)
    return -1;
  const DDAnnot annot = *static_cast<const DDAnnot*>(data);
  const int32_t n = nPDDocGetNumPages(pd);
  for (int32_t p = 0; p < n; ++p)
    if (YuAnnotInPage(pd, annot, p))
      return p;
  return -1;
}

namespace {

// The working page's shown annotations, topmost first, with the out
// annotation first set to the null object; false without a layout.
bool workingPageAnnots(DVPageView view, DDAnnot* annot, std::vector<DDAnnot>* sorted)
{
  if (annot)
    *annot = YuNullAnnot();
  DVPageLayoutImpl* layout = layoutOf(view);
  if (!layout)
    return false;
  DVPageViewGetSortAnnots(view, static_cast<int32_t>(layout->getLogicalPageNum()), sorted);
  return true;
}

} // namespace

DUBool DVPageViewIsAnnotAtPoint(DVPageView view, int32_t x, int32_t y, DDAnnot* annot)
{
  std::vector<DDAnnot> sorted;
  if (!workingPageAnnots(view, annot, &sorted))
    return 0;
  // The authoring selection's objects on the working page come first, in
  // selection order.
  std::vector<DDAnnot> order;
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  const auto working = static_cast<int32_t>(layoutOf(view)->getLogicalPageNum());
  for (DVAuthSelect node = DVAuthDocSelection(impl ? impl->doc() : nullptr); node;
       node = DVAuthSelectGetNext(node)) {
    if (DVAuthSelectGetPageNo(node) != working)
      continue;
    for (int32_t i = 0; i < DVAuthSelectGetNumAnnot(node); ++i)
      order.push_back(DVAuthSelectGetNthObj(node, i)->annot);
  }
  order.insert(order.end(), sorted.begin(), sorted.end());
  for (const DDAnnot& candidate : order) {
    if (annotHoldsPoint(view, candidate, x, y)) {
      if (annot)
        *annot = candidate;
      return 1;
    }
  }
  return 0;
}

DUBool DVPageViewIsAnnotOfTypeAtPoint(DVPageView view, int32_t x, int32_t y, DUAtom subtype,
                                      DUBool belowOthers, DDAnnot* annot)
{
  std::vector<DDAnnot> sorted;
  if (!workingPageAnnots(view, annot, &sorted))
    return 0;
  for (const DDAnnot& candidate : sorted) {
    if (!annotHoldsPoint(view, candidate, x, y))
      continue;
    if (subtypeOf(candidate) == subtype) {
      if (annot)
        *annot = candidate;
      return 1;
    }
    if (!belowOthers)
      return 0;
  }
  return 0;
}

DUBool oldDVPageViewIsAnnotAtPoint(DVPageView view, int32_t x, int32_t y, DDAnnot* annot)
{
  return DVPageViewIsAnnotAtPoint(view, x, y, annot);
}

void oldDVPageViewGetAnnotRect(DVPageView view, DDAnnot annot, oldDVRect* rect)
{
  if (!rect)
    return;
  DVRect wide{};
  DVPageViewGetAnnotRect(view, annot, &wide);
  NewDevRectToOld(&wide, rect);
}

void oldDVPageViewSetAnnotLocation(DDAnnot annot, DVPageView view, int32_t x, int32_t y)
{
  DVPageViewSetAnnotLocation(annot, view, x, y);
}

DUBool oldDVPageViewIsAnnotOfTypeAtPoint(DVPageView view, int32_t x, int32_t y, DUAtom subtype,
                                         DUBool belowOthers, DDAnnot* annot)
{
  return DVPageViewIsAnnotOfTypeAtPoint(view, x, y, subtype, belowOthers, annot);
}

void OVPageViewSetToolTip(DVPageView view, const char* text)
{
  if (DVPageViewImpl* impl = DVPageViewToImpl(view))
    impl->setToolTipText(text ? QString::fromUtf8(text) : QString());
}

void DVPageViewDrawAnnotSequence(DVPageView, DDAnnot, const DVRect*)
{
  notImplemented("DVPageViewDrawAnnotSequence");
}

void oldDVPageViewDrawAnnotSequence(DVPageView view, DDAnnot annot, const oldDVRect* rect)
{
  DVRect wide{};
  if (rect)
    OldDevRectToNew(rect, &wide);
  DVPageViewDrawAnnotSequence(view, annot, rect ? &wide : nullptr);
}

void DVPageViewSetVisibleInks(DVPageView, int32_t, void*)
{
  notImplemented("DVPageViewSetVisibleInks");
}

void DVPageViewSetInkPreview(DVPageView, DUBool, void*)
{
  notImplemented("DVPageViewSetInkPreview");
}

int32_t DVPageViewGetNumVisibleInks(DVPageView)
{
  notImplemented("DVPageViewGetNumVisibleInks");
  return 0;
}

int32_t DVPageViewGetVisibleInks(DVPageView, void*)
{
  notImplemented("DVPageViewGetVisibleInks");
  return 0;
}

void DVPageViewStartReadingThread(DVPageView, void*)
{
  notImplemented("DVPageViewStartReadingThread");
}

DUBool DVPageViewIsBeadAtPoint(DVPageView, int32_t, int32_t, void*)
{
  notImplemented("DVPageViewIsBeadAtPoint");
  return 0;
}

DUBool oldDVPageViewIsBeadAtPoint(DVPageView view, int32_t x, int32_t y, void* bead)
{
  return DVPageViewIsBeadAtPoint(view, x, y, bead);
}

int32_t DVPageViewGetThreadIndex(DVPageView)
{
  return -1;
}

void* DVPageViewGetActiveBead(DVPageView)
{
  return nullptr;
}

void* DVPageViewAcquireMachinePort(DVPageView)
{
  return nullptr;
}

void DVPageViewReleaseMachinePort(DVPageView, void*) {}
