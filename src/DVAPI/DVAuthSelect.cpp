/*
 * Builds, merges and queries authoring selections, which are chains of nodes that each hold the
 * objects of one page. Handlers decide which annotations become objects and supply their data; the
 * node takes the data over when it accepts the object. Merging keeps the chain in page order and
 * may change its head, so callers must go on with the returned pointer. The lock, move and resize
 * queries share one walk over the objects, in which a handler without an opinion counts as consent
 * and a raised error as refusal.
 */
#include "DVAPI/DVAuthSelect.h"

#include "Common/DeviceGeometry.h"
#include "Common/FixedRect.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YSAuthSelect.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

namespace {

constexpr uint32_t kAnnotFlagLocked = 0x80;

// Whether the chain already holds that node.
bool chainHolds(YSAuthSelect* chain, YSAuthSelect* node)
{
  for (YSAuthSelect* n = chain; n; n = n->getNext()) {
    if (n == node)
      return true;
  }
  return false;
}

// Adds one object for the annotation through the handler; false when the
// node refused it (its data is released).
void addThroughHandler(YSAuthSelect* node, DVAuthHandler handler, DVDoc doc, DDAnnot annot)
{
  const DUAtom type = handler->GetType ? handler->GetType() : DU_ATOM_NULL;
  // A handler without NewObjData still gives an object, with null data.
  void* data = handler->NewObjData ? handler->NewObjData(doc, annot) : nullptr;
  if (!node->addData(type, annot, data))
    YSAuthReleaseObjData(type, data);
}

// Walks every object of the chain with the handler of its type; stops when
// visit answers false. Answers onError when the engine raises.
template <class Visit> bool everyObject(YSAuthSelect* chain, bool onError, Visit visit)
{
  // An empty chain answers true, since no object objects. An error raised by the engine during the
  // walk ends it with the caller's chosen answer.
  DURING
  for (YSAuthSelect* node = chain; node; node = node->getNext()) {
    for (int32_t i = 0; i < node->getAnnotCount(); ++i) {
      _t_DVAuthObj* obj = node->getNthObj(i);
      // The handler may be null when none is registered for the type, so each visitor has to check
      // it.
      if (!visit(node, obj, DVAppGetAuthHandlerByType(obj->type)))
        return false;
    }
  }
  HANDLER
  return onError;
  END_HANDLER
  return true;
}

} // namespace

DVAuthSelect DVAuthSelectCreateFromAnnot(DVDoc doc, DDAnnot annot, int32_t pageNum)
{
  // The handler is asked without the arranging flag here, while the selection from a rectangle
  // asks with it.
  DVAuthHandler handler = DVAppGetAuthHandlerFromAnnot(doc, annot, 0);
  if (!handler)
    return nullptr;
  YSAuthSelect* node = YSAuthSelect::create(doc, pageNum);
  addThroughHandler(node, handler, doc, annot);
  return node;
}

DVAuthSelect DVAuthSelectCreateFromRect(DVPageView view, const DVRect* rect, DUAtom subtype)
{
  DVDoc doc = DVPageViewGetDVDoc(view);
  DDDoc pdDoc = DVDocGetDDDoc(doc);
  if (!view || !rect || !pdDoc)
    return nullptr;
  const int32_t pageNum = DVPageViewGetPageNum(view);
  _t_DUFixedRect area{};
  // Annotation rectangles are in page space, so the area is converted once before the comparisons.
  DVPageViewDeviceRectToPage(view, rect, &area);
  YSAuthSelect* node = YSAuthSelect::create(doc, pageNum);
  DDPage page = DDDocAcquirePage(pdDoc, pageNum);
  // A page that cannot be acquired counts as having no annotations and ends in the empty-node path
  // below.
  const int32_t count = page ? YuPageGetNumShownAnnots(page) : 0;
  for (int32_t i = 0; i < count; ++i) {
    const DDAnnot annot = DDPageGetAnnot(page, i);
    // DU_ATOM_NULL as the subtype lets every annotation through.
    if (subtype != DU_ATOM_NULL && DDAnnotGetSubtype(annot) != subtype)
      continue;
    _t_DUFixedRect r{};
    DDAnnotGetRect(annot, &r);
    // Overlapping the area is enough; the annotation need not lie inside it.
    if (!IsFixedRectIntersect(&r, &area))
      continue;
    if (DVAuthHandler handler = DVAppGetAuthHandlerFromAnnot(doc, annot, 1))
      addThroughHandler(node, handler, doc, annot);
  }
  if (page)
    DDPageRelease(page);
  // An empty node is released, so callers see either null or a node with at least one object.
  if (node->isEmpty()) {
    node->release();
    return nullptr;
  }
  return node;
}

DVAuthSelect DVAuthSelectAll(DVDoc doc)
{
  DVPageView view = DVDocGetPageView(doc);
  DDDoc pdDoc = DVDocGetDDDoc(doc);
  if (!pdDoc)
    return nullptr;
  int32_t first = 0;
  int32_t last = DDDocGetNumPages(pdDoc) - 1;
  // In layout mode 1 only the page in view is searched; otherwise the whole document is. A
  // document without pages gives last = -1, and the loop does not run.
  if (view && DVPageViewGetLayoutMode(view) == 1)
    first = last = DVPageViewGetPageNum(view);
  YSPtrArray* handlers = YSGlobalData::shared().avAuthHandlers();
  YSAuthSelect* head = nullptr;
  YSAuthSelect* tail = nullptr;
  for (int32_t page = first; page <= last; ++page) {
    YSAuthSelect* node = YSAuthSelect::create(doc, page);
    for (std::size_t i = 0; handlers && i < handlers->count(); ++i) {
      auto* handler = static_cast<DVAuthHandler>(handlers->pointerAtIndex(i));
      if (handler && handler->SelectAllOnPage) {
        if (YSAuthSelect* found = handler->SelectAllOnPage(doc, page))
          node->addSelect(found);
      }
    }
    if (node->isEmpty()) {
      node->release();
      continue;
    }
    (tail ? tail->setNext(node) : void(head = node));
    // Pages are visited in ascending order and appended at the tail, which gives the page order
    // that DVAuthSelectAddSelectEx relies on.
    tail = node;
  }
  // The first object on the earliest page with objects becomes the current one, and every node of
  // the chain is told.
  if (head && head->getNthObj(0))
    DVAuthSelectSetCurObj(head, head->getNthObj(0)->annot);
  return head;
}

DUBool DVAuthCanSelectAll(DVDoc doc)
{
  YSPtrArray* handlers = YSGlobalData::shared().avAuthHandlers();
  for (std::size_t i = 0; handlers && i < handlers->count(); ++i) {
    auto* handler = static_cast<DVAuthHandler>(handlers->pointerAtIndex(i));
    // A handler without CanSelectAll counts as willing, and one willing handler is enough.
    if (handler && (!handler->CanSelectAll || handler->CanSelectAll(doc)))
      return 1;
  }
  return 0;
}

void DVAuthSelectAddSelect(DVAuthSelect node, DVAuthSelect other)
{
  // Merging a node into itself would release it while in use.
  if (!node || !other || node == other || node->getPageNum() != other->getPageNum())
    return;
  node->addSelect(other);
}

// Inserts the node by page number or merges it into the node already there. Its next pointer is
// overwritten on insertion, so it must be a single node and not a chain.
DVAuthSelect DVAuthSelectAddSelectEx(DVAuthSelect chain, DVAuthSelect node)
{
  // A node already in the chain would be merged into itself.
  if (!chain || !node || chainHolds(chain, node))
    return chain;
  // The annotation is copied out now because merging can release the node together with the object
  // this points to.
  const _t_DVAuthObj* cur = node->getCurObj();
  const bool hasCur = cur != nullptr;
  const DDAnnot curAnnot = hasCur ? cur->annot : DDAnnot{};
  YSAuthSelect* head = chain;
  YSAuthSelect* prev = nullptr;
  YSAuthSelect* at = chain;
  // Stops at the first page not before the node's. For a chain of pages 1 and 4 and a node for
  // page 3, prev is page 1 and at is page 4, giving 1, 3, 4. A node for page 0 leaves prev null
  // and becomes the head.
  while (at && at->getPageNum() < node->getPageNum()) {
    prev = at;
    at = at->getNext();
  }
  if (at && at->getPageNum() == node->getPageNum()) {
    at->addSelect(node);
  } else {
    node->setNext(at);
    (prev ? prev->setNext(node) : void(head = node));
  }
  // The added node decides the current object: its annotation, or a zero one if it had none, is
  // set on all nodes, replacing the earlier choice.
  for (YSAuthSelect* n = head; n; n = n->getNext()) {
    if (hasCur)
      n->setCurObj(curAnnot);
    else
      n->setCurObj(DDAnnot{0, 0});
  }
  return head;
}

// Answers a type only when all nodes agree on it; a mixed or null chain gives DU_ATOM_NULL.
DUAtom DVAuthSelectGetType(DVAuthSelect chain)
{
  if (!chain)
    return DU_ATOM_NULL;
  const DUAtom type = chain->getAuthType();
  for (YSAuthSelect* n = chain; n; n = n->getNext()) {
    if (n->getAuthType() != type)
      return DU_ATOM_NULL;
  }
  return type;
}

// Pages count from 0, so -1 cannot be mistaken for a real page.
int32_t DVAuthSelectGetPageNo(DVAuthSelect node)
{
  return node ? node->getPageNum() : -1;
}

DVAuthSelect DVAuthSelectGetNext(DVAuthSelect node)
{
  return node ? node->getNext() : nullptr;
}

void DVAuthSelectSetNext(DVAuthSelect node, DVAuthSelect next)
{
  if (node)
    node->setNext(next);
}

int32_t DVAuthSelectGetNumAnnot(DVAuthSelect node)
{
  return node ? node->getAnnotCount() : 0;
}

DVAuthObj DVAuthSelectGetNthObj(DVAuthSelect node, int32_t index)
{
  return node ? node->getNthObj(index) : nullptr;
}

DVAuthObj DVAuthSelectGetAuthObj(DVAuthSelect chain, DDAnnot annot)
{
  for (YSAuthSelect* n = chain; n; n = n->getNext()) {
    if (_t_DVAuthObj* obj = n->getAuthObj(annot))
      return obj;
  }
  return nullptr;
}

DVAuthObj DVAuthSelectGetCurObj(DVAuthSelect chain)
{
  for (YSAuthSelect* n = chain; n; n = n->getNext()) {
    if (_t_DVAuthObj* obj = n->getCurObj())
      return obj;
  }
  return nullptr;
}

void DVAuthSelectSetCurObj(DVAuthSelect chain, DDAnnot annot)
{
  for (YSAuthSelect* n = chain; n; n = n->getNext())
    n->setCurObj(annot);
}

// A null node leaves the rectangle as the caller set it.
void DVAuthSelectGetDVRect(DVAuthSelect node, DVPageView view, DVRect* rect)
{
  if (node)
    node->getAVRect(view, rect);
}

DVDoc DVAuthSelectGetDoc(DVAuthSelect node)
{
  return node ? node->getDoc() : nullptr;
}

void DVAuthSelectDestroy(DVAuthSelect node)
{
  if (node)
    node->release();
}

DUBool DVAuthSelectIsLocked(DVAuthSelect chain)
{
  // Either the annotation's own locked flag or a refusal from CanModifyObj locks the selection,
  // and one such object is enough. An error counts as locked, while a null chain counts as
  // unlocked.
  const bool free =
      everyObject(chain, false, [](YSAuthSelect* node, _t_DVAuthObj* obj, DVAuthHandler handler) {
        if (DDAnnotGetFlags(obj->annot) & kAnnotFlagLocked)
          return false;
        return !(handler && handler->CanModifyObj && !handler->CanModifyObj(node->getDoc(), obj));
      });
  return free ? 0 : 1;
}

// Only an explicit refusal by a handler or a raised error answers no; a missing CanMoveObj allows
// the move.
DUBool DVAuthSelectCanMove(DVAuthSelect chain)
{
  return everyObject(
      chain, false, [](YSAuthSelect* node, _t_DVAuthObj* obj, DVAuthHandler handler) {
        return !(handler && handler->CanMoveObj && !handler->CanMoveObj(node->getDoc(), obj));
      });
}

DUBool DVAuthSelectCanResize(DVAuthSelect chain)
{
  return everyObject(
      chain, false, [](YSAuthSelect* node, _t_DVAuthObj* obj, DVAuthHandler handler) {
        return !(handler && handler->CanResizeObj && !handler->CanResizeObj(node->getDoc(), obj));
      });
}

DVAuthSelect DVAuthDocSelection(DVDoc doc)
{
  static const DUAtom authoring = DUAtomFromString("Authoring");
  // The selection data is untyped, so the type must match before the cast below; another server's
  // data would be something else entirely.
  if (!doc || DVDocGetSelectionType(doc) != authoring)
    return nullptr;
  return static_cast<DVAuthSelect>(DVDocGetSelection(doc));
}

void DVAuthShowProperty(DVDoc doc)
{
  DVAuthSelect chain = DVAuthDocSelection(doc);
  const DUAtom type = DVAuthSelectGetType(chain);
  // With no selection, mixed types or a handler without ShowProperties, the document's property
  // display is disabled instead.
  DVAuthHandler handler = type == DU_ATOM_NULL ? nullptr : DVAppGetAuthHandlerByType(type);
  if (handler && handler->ShowProperties)
    handler->ShowProperties(doc, chain, 0);
  else
    DVDocDisableProperty(doc);
}
