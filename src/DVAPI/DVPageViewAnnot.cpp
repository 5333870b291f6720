/*
 * Answers which annotations of a page view show and in what order, where they lie on the device,
 * which page holds one, and which lies under a point. Listing and hit tests start from pageAnnots,
 * which hands out the view's kept page or reads it anew with readPage. forHitsAt then brings the
 * device rectangles up to date, takes the grid's candidates at the point and asks the handlers;
 * that order matters because the grid is filed from the rectangles. The tab walk and the page
 * searches go to the document's pages directly.
 */
#include "DVAPI/DVPageViewAnnot.h"

#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageAnnotCache.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewTabOrder.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Null for a handle without an implementation as well as for a view without a layout. A non-null
// answer also means that DVPageViewToImpl(view) is not null, which forHitsAt and
// DVPageViewIsAnnotAtPoint rely on.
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

// Visible in the optional-content state, and neither Hidden nor NoView.
bool isVisible(DDOCContext context, DDAnnot annot)
{
  return (!context || DDOCContextXObjectIsVisible(context, DDAnnotGetDabObj(annot))) &&
         !(DDAnnotGetFlags(annot) & (DD_ANNOT_HIDDEN | DD_ANNOT_NO_VIEW));
}

// Shown: visible, or claimed by an authoring handler, which shows it
// whatever the layers and flags say. Replies are never kept: they show in
// their note's pop-up.
bool isShown(DVDoc doc, const DVCachedAnnot& kept)
{
  // The kept flag comes first, so handlers are asked just about annotations that are not visible,
  // and afresh each time.
  return kept.visible || DVAppGetAuthHandlerFromAnnot(doc, kept.annot, 1);
}

int32_t layerOf(DDAnnot annot, DUAtom subtype, DVPageView view)
{
  DVAnnotHandler handler = subtype == DU_ATOM_NULL ? nullptr : DVAppGetAnnotHandlerByName(subtype);
  if (!handler)
    return 0;
  // A newer-form handler that leaves GetLayerEx null falls through to GetLayer, like the older
  // form; without either the layer is 0.
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->GetLayerEx)
    return handler->GetLayerEx(handler, annot, view);
  return handler->GetLayer ? handler->GetLayer(handler, annot) : 0;
}

DUAtom subtypeOf(DDAnnot annot)
{
  DUAtom subtype = DU_ATOM_NULL;
  // If the engine raises, the assignment is skipped and DU_ATOM_NULL stands. Having its own frame
  // inside readPage's, one bad annotation does not end the reading of the page.
  CallInEngineFrame([&] { subtype = DDAnnotGetSubtype(annot); });
  return subtype;
}

// Reads the page's annotations in drawing order; false when the engine
// raised.
bool readPage(DVPageView view, DDDoc pd, DVCachedPage* out)
{
  const DUAtom popupType = DUAtomFromString("Popup");
  std::vector<DVCachedAnnot> closedPopups;
  std::vector<std::pair<int32_t, DVCachedAnnot>> layered; // in array order
  DDPage page = nullptr;
  // The page goes into the outer variable first, so that a raise further on still leaves it to be
  // released after the frame.
  const bool ok = CallInEngineFrame([&] {
    page = DDDocAcquirePage(pd, out->page);
    DDOCContext context = DDDocGetOCContext(pd);
    // The engine draws such a page without its annotations; so does the view.
    const int32_t count = YuPageGetNumShownAnnots(page);
    for (int32_t i = 0; i < count; ++i) {
      const DDAnnot annot = DDPageGetAnnot(page, i);
      if (!DDAnnotIsValid(annot) || YuIsReplyAnnot(annot))
        continue;
      DVCachedAnnot kept{annot, subtypeOf(annot), isVisible(context, annot), true, false};
      if (kept.subtype == popupType) {
        kept.popup = true;
        kept.listed = YuIsPopupAnnotOpen(annot, view) != 0;
        // Inserting at the front reverses the array order: open pop-ups met at 1 and 4 end up as
        // 4, 1.
        if (kept.listed)
          out->annots.insert(out->annots.begin(), kept);
        else
          closedPopups.push_back(kept);
        continue;
      }
      layered.emplace_back(layerOf(annot, kept.subtype, view), kept);
    }
  });
  if (page)
    nPDPageRelease(page);
  // Pages with thousands of links: sorted once, not on every mouse move.
  std::stable_sort(layered.begin(), layered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The stable sort keeps array order within a layer, so walking it backwards puts later ones
  // first. A (layer 0), B (2), C (0) sort to A, C, B and are appended as B, C, A.
  for (auto it = layered.rbegin(); it != layered.rend(); ++it)
    out->annots.push_back(it->second);
  // Closed pop-ups stay in the list although unlisted, because the search for the focus annotation
  // must be able to find one.
  out->annots.insert(out->annots.end(), closedPopups.begin(), closedPopups.end());
  return ok;
}

// The page's annotations as the view keeps them, read now when it keeps
// none or they are stale; null when the engine raised.
std::shared_ptr<DVCachedPage> pageAnnots(DVPageView view, int32_t pageNum)
{
  DDDoc pd = pdDocOf(view);
  if (!pd)
    return nullptr;
  DVPageAnnotCache* cache = DVPageViewToImpl(view)->annotCache();
  uint64_t edits = 0;
  if (cache && !CallInEngineFrame([&] { edits = DDDocGetEditCount(pd); }))
    return nullptr;
  // Both counts are taken before the reading. If a handler edits the document meanwhile, the page
  // is filed under the older count and the next find misses it instead of serving stale entries.
  const uint64_t handlers = DVAnnotHandlerGeneration();
  if (cache)
    if (std::shared_ptr<DVCachedPage> kept = cache->find(pageNum, edits, handlers))
      return kept;
  auto read = std::make_shared<DVCachedPage>();
  read->page = pageNum;
  read->edits = edits;
  read->handlers = handlers;
  // A page read halfway is dropped, not kept, so the next call tries again.
  if (!readPage(view, pd, read.get()))
    return nullptr;
  if (cache)
    cache->keep(read);
  return read;
}

// The annotation's device rectangle for hit tests: a stamp's grown by 8
// pixels.
DVRect hitRect(DVPageView view, DDAnnot annot, DUAtom subtype)
{
  DVRect d{};
  DVPageViewGetAnnotRectRZ(view, annot, &d);
  // A stamp from 100 to 150 is hit from 92 to 158.
  if (subtype == DUAtomFromString("Stamp"))
    d = DVRect{d.left - 8, d.top - 8, d.right + 8, d.bottom + 8};
  return d;
}

bool rectHolds(const DVRect& d, int32_t x, int32_t y)
{
  return x >= d.left && x <= d.right && y >= d.top && y <= d.bottom;
}

bool sameMatrix(const _t_DURealMatrix& a, const _t_DURealMatrix& b)
{
  // Compared exactly: a tiny difference costs a rebuild, while a tolerance could leave outdated
  // rectangles in use.
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.h == b.h && a.v == b.v;
}

// The hit rectangles of the page's annotations, made again when the page's
// conversion to device space moved (zoom, rotation, resolution).
void updateRects(DVPageView view, DVCachedPage& page)
{
  _t_DURealMatrix m{};
  layoutOf(view)->getPageToDevRealMatrix(&m, page.page);
  if (page.hasRects && sameMatrix(m, page.rectsMatrix))
    return;
  // Handed over whole, one entry for each of annots and in the same order, since forHitsAt uses
  // one index for both lists.
  std::vector<DVRect> rects;
  rects.reserve(page.annots.size());
  for (const DVCachedAnnot& kept : page.annots)
    rects.push_back(hitRect(view, kept.annot, kept.subtype));
  page.setRects(std::move(rects), m);
}

// The handler's own test, for a point inside the rectangle.
bool handlerHolds(DVPageView view, DDAnnot annot, DUAtom subtype, int32_t x, int32_t y)
{
  DVAnnotHandler handler = subtype == DU_ATOM_NULL ? nullptr : DVAppGetAnnotHandlerByName(subtype);
  if (!handler)
    return true;
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->PtInAnnotViewBBox)
    return handler->PtInAnnotViewBBox(handler, view, annot, x, y) != 0;
  // Reached by older-form handlers and by newer ones without PtInAnnotViewBBox; this procedure
  // takes 16-bit coordinates.
  if (handler->oldPtInAnnotViewBBox)
    return handler->oldPtInAnnotViewBBox(handler, view, annot, static_cast<int16_t>(x),
                                         static_cast<int16_t>(y)) != 0;
  return true;
}

// The annotation's area holds the point: its rectangle (a stamp's grown by
// 8 pixels, edges inside), then its handler's own test.
bool annotHoldsPoint(DVPageView view, DDAnnot annot, int32_t x, int32_t y)
{
  // Works out the rectangle afresh instead of using the kept ones, and does not ask whether the
  // annotation is shown.
  const DUAtom subtype = subtypeOf(annot);
  return rectHolds(hitRect(view, annot, subtype), x, y) && handlerHolds(view, annot, subtype, x, y);
}

// Calls visit(annot, subtype) for each shown annotation of the working page
// whose area holds the point, topmost first with the focus annotation
// before all, until it answers false; false without a layout.
template <class Visit> bool forHitsAt(DVPageView view, int32_t x, int32_t y, Visit&& visit)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  if (!layout)
    return false;
  const std::shared_ptr<DVCachedPage> page =
      pageAnnots(view, static_cast<int32_t>(layout->getLogicalPageNum()));
  if (!page)
    return true;
  updateRects(view, *page);
  const DVDoc doc = DVPageViewToImpl(view)->doc();
  const size_t n = page->annots.size();
  // The value n means that no focus annotation goes first; no candidate index can equal it.
  size_t focusAt = n;
  DDAnnot focus;
  if (focusOf(view, &focus))
    for (size_t i = 0; i < n; ++i)
      if (DDAnnotEqual(page->annots[i].annot, focus)) {
        focusAt = isShown(doc, page->annots[i]) ? i : n;
        break;
      }
  const auto holds = [&](size_t i) {
    const DVCachedAnnot& kept = page->annots[i];
    return handlerHolds(view, kept.annot, kept.subtype, x, y);
  };
  // The listed flag is not tested here, so a closed pop-up that has the focus can be hit. If visit
  // answers false, the candidates are not tried.
  if (focusAt < n && rectHolds(page->rects[focusAt], x, y) && holds(focusAt) &&
      !visit(page->annots[focusAt].annot, page->annots[focusAt].subtype))
    return true;
  // Copied: a handler called below may make the page's rectangles again.
  const std::span<const uint32_t> filed = page->candidatesAt(x, y);
  const std::vector<uint32_t> candidates(filed.begin(), filed.end());
  for (const uint32_t i : candidates) {
    // A grid cell may reach beyond the rectangle, so the exact test is still needed.
    if (!rectHolds(page->rects[i], x, y))
      continue;
    const DVCachedAnnot& kept = page->annots[i];
    // The focus annotation has had its turn. The handler's point test stands last, so it runs just
    // for annotations that pass the rest.
    if (i == focusAt || !kept.listed || !isShown(doc, kept) || !holds(i))
      continue;
    if (!visit(kept.annot, kept.subtype))
      return true;
  }
  return true;
}

int32_t firstPageHolding(DVPageView view, DDAnnot annot, int64_t first, int64_t last)
{
  DDDoc pd = pdDocOf(view);
  // Both ends belong to the range; one still at -1 to -1 is answered here with -1.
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

// Replaces the first two characters of entry: DVPageViewSetInkPreview is reported as
// AVPageViewSetInkPreview. The entry must have at least two characters.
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
  const std::shared_ptr<DVCachedPage> kept = pageAnnots(view, page);
  if (!kept)
    return 0;
  DDAnnot focus;
  const bool hasFocus = focusOf(view, &focus);
  const DVDoc doc = DVPageViewToImpl(view)->doc();
  // An open pop-up without the focus does not count, though DVPageViewGetSortAnnots lists it, so
  // the two can differ on a page that shows nothing but pop-ups.
  for (const DVCachedAnnot& a : kept->annots)
    if ((!a.popup || (hasFocus && DDAnnotEqual(a.annot, focus))) && isShown(doc, a))
      return 1;
  return 0;
}

DUBool DVPageViewGetSortAnnots(DVPageView view, int32_t page, std::vector<DDAnnot>* annots)
{
  if (!view || !annots)
    return 0;
  annots->clear();
  const std::shared_ptr<DVCachedPage> kept = pageAnnots(view, page);
  if (!kept)
    return 0;
  DDAnnot focus;
  const bool hasFocus = focusOf(view, &focus);
  const DVDoc doc = DVPageViewToImpl(view)->doc();
  bool focusFound = false;
  for (const DVCachedAnnot& a : kept->annots) {
    if (hasFocus && DDAnnotEqual(a.annot, focus)) {
      // Left out here and put at the front after the loop, so it appears once, even when it is a
      // closed pop-up.
      focusFound = isShown(doc, a);
      continue;
    }
    if (a.listed && isShown(doc, a))
      annots->push_back(a.annot);
  }
  if (focusFound)
    annots->insert(annots->begin(), focus);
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
  // Wraps a page number out of range, also a negative one: with 5 pages, -1 becomes 4 and 7
  // becomes 2.
  const int32_t s = ((*startPage % n) + n) % n;
  const bool startValid = nPDAnnotIsValid(start);
  // Makes n + 1 visits because the start page comes twice: first for what follows the start
  // annotation, at the end for what precedes it.
  for (int32_t visit = 0; visit <= n; ++visit) {
    const int32_t p = (((s + visit * step) % n) + n) % n;
    DDPage page = nullptr;
    int32_t count = 0;
    const bool ok = CallInEngineFrame([&] {
      page = DDDocAcquirePage(pd, p);
      count = DDPageGetNumAnnots(page);
    });
    // The count can fail after the page was acquired, so there may still be one to release.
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
      // Turns the place into a count along the direction. Backwards with m = 4 and k = 1 it is 2:
      // the first visit begins at 3, which is order[0], and the last covers 0 and 1, which are
      // order[3] and order[2]. The start itself is not offered either time.
      const int32_t kAlong = forward ? k : m - 1 - k;
      if (visit == 0) {
        from = k >= 0 ? kAlong + 1 : 0;
      } else {
        // When the start is not on the page, the first visit has covered it whole.
        to = k >= 0 ? kAlong : 0;
      }
    }
    for (int32_t i = from; i < to; ++i) {
      const DDAnnot annot = order[forward ? i : m - 1 - i].annot;
      // A true answer means go on. With a null procedure the walk runs to its end and answers 0.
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
  // True says that a procedure was called, not that it wrote anything; the callers reset *rect
  // beforehand for that case.
  DVAnnotHandler handler = DVAnnotGetHandler(annot);
  if (!handler)
    return false;
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->GetAnnotViewBBox) {
    handler->GetAnnotViewBBox(handler, view, annot, rect);
    return true;
  }
  // Also serves a newer-form handler that has no GetAnnotViewBBox.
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
  // Differs from DVPageViewGetAnnotRect just in the layout's fallback; a handler's procedure gives
  // both the same rectangle. The hit tests build on this one.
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
  // Starts at -1, so that if no range is filled in, firstPageHolding answers -1.
  int64_t first = -1, last = -1;
  impl->getContentPreparedPages(&first, &last);
  return firstPageHolding(view, annot, first, last);
}

int32_t DVPageViewGetSelectedAnnotPageNum(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  DVDoc doc = impl ? impl->doc() : nullptr;
  // The type must be tested before the data is read, since the cast to DDAnnot below fits just
  // this kind of selection.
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

DUBool DVPageViewIsAnnotAtPoint(DVPageView view, int32_t x, int32_t y, DDAnnot* annot)
{
  // Set before the early return, so that a miss leaves the caller with the null annotation.
  if (annot)
    *annot = YuNullAnnot();
  DVPageLayoutImpl* layout = layoutOf(view);
  if (!layout)
    return 0;
  // The authoring selection's objects on the working page come first, in
  // selection order.
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  const auto working = static_cast<int32_t>(layout->getLogicalPageNum());
  for (DVAuthSelect node = DVAuthDocSelection(impl->doc()); node;
       node = DVAuthSelectGetNext(node)) {
    if (DVAuthSelectGetPageNo(node) != working)
      continue;
    for (int32_t i = 0; i < DVAuthSelectGetNumAnnot(node); ++i) {
      const DDAnnot candidate = DVAuthSelectGetNthObj(node, i)->annot;
      // isShown is not asked here, so a selected object can be hit although its flags or layer
      // hide it.
      if (annotHoldsPoint(view, candidate, x, y)) {
        if (annot)
          *annot = candidate;
        return 1;
      }
    }
  }
  bool found = false;
  forHitsAt(view, x, y, [&](DDAnnot candidate, DUAtom) {
    if (annot)
      *annot = candidate;
    found = true;
    return false;
  });
  return found ? 1 : 0;
}

DUBool DVPageViewIsAnnotOfTypeAtPoint(DVPageView view, int32_t x, int32_t y, DUAtom subtype,
                                      DUBool belowOthers, DDAnnot* annot)
{
  if (annot)
    *annot = YuNullAnnot();
  bool found = false;
  forHitsAt(view, x, y, [&](DDAnnot candidate, DUAtom type) {
    // Answers whether to look further down. With a stamp over a link and a search for links,
    // belowOthers 0 stops at the stamp and finds nothing; otherwise the link is found. The
    // authoring selection is not consulted, unlike in DVPageViewIsAnnotAtPoint.
    if (type != subtype)
      return belowOthers != 0;
    if (annot)
      *annot = candidate;
    found = true;
    return false;
  });
  return found ? 1 : 0;
}

DUBool oldDVPageViewIsAnnotAtPoint(DVPageView view, int32_t x, int32_t y, DDAnnot* annot)
{
  return DVPageViewIsAnnotAtPoint(view, x, y, annot);
}

void oldDVPageViewGetAnnotRect(DVPageView view, DDAnnot annot, oldDVRect* rect)
{
  if (!rect)
    return;
  // Without a layout this reset rectangle is converted, so *rect is written here, while the wide
  // form leaves its own alone.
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
  // A null rectangle is passed on as null, not as an empty one.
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
  // A fixed answer without the note, as for the active bead and the machine port below.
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

// Empty because DVPageViewAcquireMachinePort hands out null, which leaves nothing to release.
void DVPageViewReleaseMachinePort(DVPageView, void*) {}
