/*
 * Carries out selection, clipboard, key and panel requests on a chain of YSAuthSelect nodes, which
 * the document holds as an untyped pointer. Adding, removing and selecting all answer the new
 * head, and the caller must hold that one from then on, as the old head may be freed. Delete, Cut,
 * Copy and Paste do not repeat the permission checks of their Can procedures, so those have to be
 * asked first. RegisterAuthoringSelServer puts the procedures in a table, through which
 * GeneralSelServer also reaches them.
 */
#include "BuildinSelection/AuthoringSelServer.h"

#include "BuildinSelection/AuthSelectArrangeToolBar.h"
#include "BuildinSelection/AuthoringFormatObj.h"
#include "BuildinSelection/AuthoringPastePlace.h"
#include "BuildinSelection/YSAuthMenu.h"
#include "Common/DeviceGeometry.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVGeneralSelData.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "DVAPI/YSAuthSelect.h"
#include "Format/OVFormatPanel.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuPopUp.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>

namespace {

// Permission objects and operations.
constexpr int32_t kPermDoc = 1;
constexpr int32_t kPermAnnots = 6;
constexpr int32_t kPermCreate = 2;
constexpr int32_t kPermDelete = 3;
constexpr int32_t kPermModify = 4;
constexpr int32_t kPermCopy = 5;

constexpr uint16_t kKeyBackspace = 8;
constexpr uint16_t kKeyReturn = 13;
constexpr uint16_t kKeyDelete = 127;

YSAuthSelect* chainOf(void* data)
{
  return static_cast<YSAuthSelect*>(data);
}

// Answers null for the null type without a lookup, so callers need only one test on the result.
DVAuthHandler handlerOf(DUAtom type)
{
  return type == DU_ATOM_NULL ? nullptr : DVAppGetAuthHandlerByType(type);
}

void invalidateChain(YSAuthSelect* chain)
{
  for (YSAuthSelect* node = chain; node; node = node->getNext())
    node->invalidate();
}

// Reads the next pointer before the release, since the node may be gone afterwards, and unlinks
// each node so that it is released on its own. A null chain does nothing.
void destroyChain(YSAuthSelect* chain)
{
  while (chain) {
    YSAuthSelect* next = chain->getNext();
    chain->setNext(nullptr);
    chain->release();
    chain = next;
  }
}

// Unlinks and destroys the empty nodes; answers the new head.
YSAuthSelect* dropEmptyNodes(YSAuthSelect* chain)
{
  // Rebuilds the chain from the nodes that are kept, in their old order: pages 1, 2 and 3 with
  // page 2 empty become 1 and 3. When all are empty the answer is null. The old head may be
  // released here, so only the answer may be used afterwards.
  YSAuthSelect* head = nullptr;
  YSAuthSelect* tail = nullptr;
  while (chain) {
    YSAuthSelect* next = chain->getNext();
    chain->setNext(nullptr);
    if (chain->isEmpty()) {
      chain->release();
    } else {
      (tail ? tail->setNext(chain) : void(head = chain));
      tail = chain;
    }
    chain = next;
  }
  return head;
}

// Shared with AuthoringSelDelete, which ends a selection without going through the LosingSelection
// procedure.
void postLosingSelection(DVDoc doc)
{
  DVAppNotificationEx(DUAtomFromString("LosingSelection"), 0, doc);
}

// Refreshes the property panel from the chain's common type.
void ShowProperty(DVDoc doc, YSAuthSelect* chain)
{
  // A chain without a common type, or a type whose handler shows no properties, turns the panel
  // off, so it does not go on showing an earlier selection.
  DVAuthHandler handler = handlerOf(DVAuthSelectGetType(chain));
  if (chain && handler && handler->ShowProperties)
    handler->ShowProperties(doc, chain, 0);
  else
    DVDocDisableProperty(doc);
}

void InvalidateSelection(YSAuthSelect* chain)
{
  invalidateChain(chain);
}

// One node means one page, so copying, cutting and key handling, which ask this, refuse a
// selection that spans pages. A null chain fails too.
bool chainIsOneNode(YSAuthSelect* chain)
{
  return chain && !chain->getNext();
}

DUAtom AuthoringSelServerGetType()
{
  return DUAtomFromString("Authoring");
}

void AuthoringSelServerGettingSelection(DVDoc doc, void* data, DUBool highlight)
{
  if (highlight)
    InvalidateSelection(chainOf(data));
  DVDocShowCaret(doc, 0);
  ShowAuthSelectArrangeToolBar(1, 1);
}

// Takes the chain over and frees it, so the caller's pointer is dead afterwards. Invalidation
// comes first because it needs the nodes.
void AuthoringSelServerLosingSelection(DVDoc doc, void* data, DUBool highlight)
{
  if (highlight)
    InvalidateSelection(chainOf(data));
  destroyChain(chainOf(data));
  DVDocDisableProperty(doc);
  postLosingSelection(doc);
  ShowAuthSelectArrangeToolBar(0, 0);
}

// Merges the added node into the current chain, or starts a chain with it, and makes the added
// node's current object the current one of the whole chain. A node without a current object is
// refused with null, on which GeneralAddedToSelection keeps the old selection.
void* AuthoringSelServerAddedToSelection(DVDoc, void* current, void* added, DUBool highlight)
{
  YSAuthSelect* node = chainOf(added);
  const _t_DVAuthObj* cur = node ? node->getCurObj() : nullptr;
  if (!cur)
    return nullptr;
  // Taken out before the merge, as cur points to data of the node, which the merge may change or
  // free.
  const DDAnnot annot = cur->annot;
  YSAuthSelect* head = current ? DVAuthSelectAddSelectEx(chainOf(current), node) : node;
  DVAuthSelectSetCurObj(head, annot);
  if (highlight)
    invalidateChain(head);
  return head;
}

// Finds the node on the same page as the removed one, takes the removed objects out and unlinks
// the node if that empties it. The removed data is treated as a single node, so it covers one
// page. Answers the remaining head, or null when nothing is left.
void* AuthoringSelServerRemovedFromSelection(DVDoc, void* current, void* removed, DUBool highlight)
{
  YSAuthSelect* head = chainOf(current);
  YSAuthSelect* gone = chainOf(removed);
  if (!gone)
    return head;
  if (highlight)
    gone->invalidate();
  YSAuthSelect* prev = nullptr;
  YSAuthSelect* node = head;
  while (node && node->getPageNum() != gone->getPageNum()) {
    prev = node;
    node = node->getNext();
  }
  if (node) {
    node->removeSelect(gone);
    // An emptied head moves head itself on; a later node is bypassed through prev. With pages 2, 5
    // and 8 and page 5 emptied, the node of page 2 is linked to that of page 8.
    if (node->isEmpty()) {
      (prev ? prev->setNext(node->getNext()) : void(head = node->getNext()));
      node->setNext(nullptr);
      node->release();
    }
  } else {
    // With no node for that page there is nothing to take out, and the removed node is freed here.
    gone->release();
  }
  // The current object may have been among those removed, so the head's first object takes over.
  // Index 0 exists because an emptied node has just been unlinked.
  if (head && !DVAuthSelectGetCurObj(head))
    DVAuthSelectSetCurObj(head, head->getNthObj(0)->annot);
  if (highlight)
    invalidateChain(head);
  if (!head)
    ShowAuthSelectArrangeToolBar(0, 0);
  return head;
}

DUBool AuthoringSelCanSelectAll(DVDoc doc, void*)
{
  return DVAuthCanSelectAll(doc);
}

// The old chain is freed whatever DVAuthSelectAll finds, so the answer replaces the caller's
// pointer even when it is null.
void* AuthoringSelSelectAll(DVDoc doc, void* data)
{
  invalidateChain(chainOf(data));
  destroyChain(chainOf(data));
  YSAuthSelect* chain = DVAuthSelectAll(doc);
  invalidateChain(chain);
  DVDocSetAuthSelection(doc, chain);
  ShowProperty(doc, chain);
  return chain;
}

DUBool AuthoringSelCanProperties(DVDoc, void* data)
{
  return data && DVAuthSelectGetType(chainOf(data)) != DU_ATOM_NULL ? 1 : 0;
}

void AuthoringSelProperties(DVDoc doc, void* data)
{
  YSAuthSelect* chain = chainOf(data);
  DVAuthHandler handler = chain ? handlerOf(chain->getAuthType()) : nullptr;
  if (handler && handler->ShowProperties)
    handler->ShowProperties(doc, chain, 1);
}

DUBool AuthoringSelCanDelete(DVDoc doc, void* data)
{
  if (DVAuthSelectIsLocked(chainOf(data)))
    return 0;
  return DVDocPermRequest2(doc, kPermAnnots, kPermDelete);
}

// Uses up the whole chain and answers 1, also for a null chain and when a handler keeps an object.
DUBool AuthoringSelDelete(DVDoc doc, void* data)
{
  YSAuthSelect* chain = chainOf(data);
  if (!chain)
    return 1;
  // Marks the area while the nodes still hold their objects; once emptied they have nothing left
  // to redraw.
  invalidateChain(chain);
  // Two objects on one page, or objects on two pages, make a group, so that one undo step covers
  // them all.
  const bool group = chain->getAnnotCount() > 1 || chain->getNext();
  if (group)
    DVAuthBeginUndo(doc);
  for (YSAuthSelect* node = chain; node; node = node->getNext())
    node->deleteObjs(doc);
  postLosingSelection(doc);
  ShowAuthSelectArrangeToolBar(0, 0);
  YSAuthSelect* left = dropEmptyNodes(chain);
  if (group)
    DVAuthEndUndo(doc, "title_undo_delete", "title_redo_delete");
  ShowProperty(doc, left);
  // The document forgets its selection on this answer without losing it,
  // so what a handler refused to delete goes with the chain here.
  destroyChain(left);
  return 1;
}

// Handlers without a copy check count as agreeing.
bool everyObjectCopies(DVDoc doc, YSAuthSelect* chain)
{
  // Looks at this node only, which is enough because AuthoringSelCanCopy has already turned longer
  // chains away.
  for (int32_t i = 0; i < chain->getAnnotCount(); ++i) {
    _t_DVAuthObj* obj = chain->getNthObj(i);
    DVAuthHandler handler = handlerOf(obj->type);
    if (handler && handler->CanCopyObj && !handler->CanCopyObj(doc, obj))
      return false;
  }
  return true;
}

// Copying objects out of the document needs its copy right, as text and
// image copies do.
DUBool AuthoringSelCanCopy(DVDoc doc, void* data)
{
  YSAuthSelect* chain = chainOf(data);
  if (!chainIsOneNode(chain) || !DVDocPermRequest(doc, kPermDoc, kPermCopy))
    return 0;
  return everyObjectCopies(doc, chain) ? 1 : 0;
}

void AuthoringSelCopy(DVDoc doc, void* data)
{
  if (YSAuthSelect* chain = chainOf(data))
    chain->copy(doc);
}

// Cutting needs both rights: deleting is checked here, copying by AuthoringSelCanCopy on the same
// data.
DUBool AuthoringSelCanCut(DVDoc doc, void* data)
{
  YSAuthSelect* chain = chainOf(data);
  if (!chainIsOneNode(chain) || !DVDocPermRequest(doc, kPermAnnots, kPermDelete) ||
      DVAuthSelectIsLocked(chain))
    return 0;
  return AuthoringSelCanCopy(doc, data);
}

DUBool AuthoringSelCut(DVDoc doc, void* data)
{
  YSAuthSelect* chain = chainOf(data);
  // Copying comes first because the deletion frees the chain, and a failed copy ends the cut
  // before anything is lost.
  if (!chain || !chain->copy(doc))
    return 0;
  return AuthoringSelDelete(doc, data);
}

// The pasteboard must name this server as its source, so objects left in the copy buffer are not
// offered once it holds something else.
DUBool AuthoringSelCanPaste(DVDoc doc)
{
  if (DVSelectionReadPasteboard().serverType != AuthoringSelServerGetType() ||
      !DVDocPermRequest(doc, kPermAnnots, kPermCreate))
    return 0;
  const YSAuthCopyData* copied = YSAuthGetCopyData();
  if (!copied || copied->objs.empty())
    return 0;
  // One object that cannot be pasted rejects the whole group, as AuthoringSelPaste stops at the
  // first failure.
  for (const auto& obj : copied->objs) {
    DVAuthHandler handler = handlerOf(obj->authType);
    if (!handler || !handler->PasteObj)
      return 0;
    if (handler->CanPasteObj && !handler->CanPasteObj(doc, obj->data))
      return 0;
  }
  return 1;
}

// The part of the page the view shows, in page space.
_t_DUFixedRect visibleArea(DVPageView view, DDPage page)
{
  DVRect aperture{};
  DVPageViewGetAperture(view, &aperture);
  _t_DUFixedRect v{};
  DVPageViewDeviceRectToPage(view, &aperture, &v);
  // The conversion can give swapped edges, for example on a rotated page, and the clamping below
  // needs left <= right and bottom <= top.
  if (v.left > v.right)
    std::swap(v.left, v.right);
  if (v.top < v.bottom)
    std::swap(v.top, v.bottom);
  _t_DUFixedRect crop{};
  DDPageGetCropBox(page, &crop);
  // Intersects the two boxes: a view from -50 to 400 over a crop box from 0 to 612 gives 0 to 400.
  return {std::max(v.left, crop.left), std::min(v.top, crop.top), std::min(v.right, crop.right),
          std::max(v.bottom, crop.bottom)};
}

// Pastes the copied objects on the current page through their handlers, which collect them in one
// node, and then makes that node the document's selection.
void AuthoringSelPaste(DVDoc doc)
{
  YSAuthCopyData* copied = YSAuthGetCopyData();
  DVPageView view = DVDocGetPageView(doc);
  DDDoc pdDoc = DVDocGetDDDoc(doc);
  if (!copied || copied->objs.empty() || !view || !pdDoc)
    return;
  const int32_t pageNum = DVPageViewGetPageNum(view);
  _t_DUFixedRect visible{};
  int32_t rotation = 0;
  const bool read = CallInEngineFrame([&] {
    DDPage page = DDDocAcquirePage(pdDoc, pageNum);
    visible = visibleArea(view, page);
    rotation = (DDPageGetRotate(page) + DVPageViewGetRotate(view)) % 360;
    DDPageRelease(page);
  });
  // Leaves before an undo group is opened or a node made, so there is nothing to take back.
  if (!read)
    return;
  // The added turn makes a negative angle positive, as AuthoringPastePlace shifts only for 0, 90,
  // 180 and 270: -90 becomes 270.
  const AuthPastePlace at = AuthoringPastePlace(visible, copied->fWidth, copied->fHeight,
                                                copied->nCopyCount, (rotation + 360) % 360);
  const bool group = copied->objs.size() >= 2;
  if (group)
    DVAuthBeginUndo(doc);
  YSAuthSelect* node = YSAuthSelect::create(doc, pageNum);
  // obj->left and obj->top are added to the landing point, so the objects keep their places
  // relative to each other wherever the group lands.
  for (const auto& obj : copied->objs) {
    DVAuthHandler handler = handlerOf(obj->authType);
    if (!handler || !handler->PasteObj ||
        !handler->PasteObj(doc, obj->data, at.x + obj->left, at.y + obj->top, node)) {
      // Ends the loop with a break and not a return, so that the undo group opened above is still
      // closed.
      node->release();
      node = nullptr;
      break;
    }
  }
  if (group)
    DVAuthEndUndo(doc, "title_undo_paste", "title_redo_paste");
  // Puts the next paste one step further on; AuthoringPastePlace wraps the count when the room
  // runs out.
  ++copied->nCopyCount;
  if (node && node->isEmpty()) {
    node->release();
    node = nullptr;
  }
  if (!node)
    return;
  GeneralSelData* general = MakeGeneralSelData(kGeneralSelAuthoring, node);
  // A refused selection leaves both pieces here, and they are freed separately because releasing
  // the wrapper does not release the node.
  if (!DVDocSetSelection(doc, DUAtomFromString("General"), general, 1)) {
    ReleaseGeneralSelData(general);
    node->release();
  }
}

// Answers 1 when the key was used. Return opens the properties without asking for the modify right
// or testing the lock; the keys passed on to the node need both. Backspace and Delete are left to
// the caller.
DUBool AuthoringSelKeyDown(DVDoc doc, void* data, uint16_t key, int16_t flags)
{
  YSAuthSelect* chain = chainOf(data);
  if (!chainIsOneNode(chain) || key == kKeyBackspace || key == kKeyDelete)
    return 0;
  if (key == kKeyReturn) {
    DVDocDoSelectionProperties(doc);
    return 1;
  }
  if (!DVDocPermRequest(doc, kPermAnnots, kPermModify) || DVAuthSelectIsLocked(chain))
    return 0;
  return chain->doKeyDown(doc, static_cast<int16_t>(key), flags) ? 1 : 0;
}

// Answers 1 even when there is no menu, so the request counts as handled.
DUBool AuthoringSelShowMenu(DVDoc, void* data, int32_t x, int32_t y)
{
  _t_DVMenu menu = DVAuthGetMenu(data);
  if (menu) {
    DVMenuDoPopUp(menu, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0);
    DVMenuRelease(menu);
  }
  return 1;
}

void AuthoringSelHighlightSelectionEx(DVDoc, DVPageView view, void* data)
{
  const int32_t page = DVPageViewGetPageNum(view);
  // The chain has one node per page, so the search can stop at the first match.
  for (YSAuthSelect* node = chainOf(data); node; node = node->getNext()) {
    if (node->getPageNum() == page) {
      node->highlight(view);
      return;
    }
  }
}

void AuthoringSelShowSelection(DVDoc doc, void* data)
{
  YSAuthSelect* chain = chainOf(data);
  DVPageView view = DVDocGetPageView(doc);
  if (!chain || !view)
    return;
  // Turns to the first node's page before asking for the rectangle, which is in the view's
  // coordinates. Objects on later pages are not scrolled to.
  DVPageViewGoTo(view, chain->getPageNum());
  DVPageViewOnPage(view, chain->getPageNum(), [&] {
    DVRect rect{};
    chain->getAVRect(view, &rect);
    DVPageViewScrollToRect(view, &rect, 1, 1, 0);
  });
}

// The procedure arrives untyped and is cast back, so the caller must pass a real
// YSAuthSelect::EnumProc. A false answer ends the walk for the whole chain, not just for its page.
void AuthoringSelEnumSelection(DVDoc doc, void* data, void* proc, void* clientData)
{
  const auto enumProc = reinterpret_cast<YSAuthSelect::EnumProc>(proc);
  for (YSAuthSelect* node = chainOf(data); node; node = node->getNext()) {
    if (!node->enumSelection(doc, enumProc, clientData))
      return;
  }
}

DUBool AuthoringSelCanFormatPanel(DVDoc, void*)
{
  return 1;
}

DVAuthObj formatObjOf(DVDoc doc, YSAuthSelect* chain)
{
  return GetFormatObj(doc, chain, OnlyHasReplayAnnot(doc, chain));
}

void AuthoringSelShowFormatPanel(DVDoc doc, DUBool show, void* data)
{
  // The object chosen by GetFormatObj decides which panel appears; without one the panel is turned
  // off, whatever `show` says.
  if (DVAuthObj obj = formatObjOf(doc, chainOf(data)))
    OVDocShowFormatPanel(doc, AuthoringFormatPanelType(obj->annot), show);
  else
    OVDocDisableFormatPanel(doc);
}

void AuthoringSelUpdateFormatPanel(DVDoc doc, void* data)
{
  YSAuthSelect* chain = chainOf(data);
  DVAuthObj obj = formatObjOf(doc, chain);
  if (!obj) {
    OVDocDisableFormatPanel(doc);
    return;
  }
  DVAuthHandler handler = handlerOf(DVAuthSelectGetType(chain));
  if (handler && handler->UpdateFormatPanel)
    handler->UpdateFormatPanel(doc, obj);
}

} // namespace

// The braces zero the table, so a slot not set here stays null, which GeneralSelServer tests for
// before calling.
void RegisterAuthoringSelServer()
{
  _t_DVDocSelectionServer server{};
  server.size = sizeof server;
  server.GetType = AuthoringSelServerGetType;
  server.GettingSelection = AuthoringSelServerGettingSelection;
  server.AddedToSelection = AuthoringSelServerAddedToSelection;
  server.LosingSelection = AuthoringSelServerLosingSelection;
  server.RemovedFromSelection = AuthoringSelServerRemovedFromSelection;
  server.CanSelectAll = AuthoringSelCanSelectAll;
  server.SelectAll = AuthoringSelSelectAll;
  server.CanProperties = AuthoringSelCanProperties;
  server.Properties = AuthoringSelProperties;
  server.CanDelete = AuthoringSelCanDelete;
  server.Delete = AuthoringSelDelete;
  server.CanCopy = AuthoringSelCanCopy;
  server.Copy = AuthoringSelCopy;
  server.EnumSelection = AuthoringSelEnumSelection;
  server.ShowSelection = AuthoringSelShowSelection;
  server.CanCut = AuthoringSelCanCut;
  server.Cut = AuthoringSelCut;
  server.CanPaste = AuthoringSelCanPaste;
  server.Paste = AuthoringSelPaste;
  server.KeyDown = AuthoringSelKeyDown;
  server.ShowMenu = AuthoringSelShowMenu;
  server.HighlightSelectionEx = AuthoringSelHighlightSelectionEx;
  server.CanFormatPanel = AuthoringSelCanFormatPanel;
  server.ShowFormatPanel = AuthoringSelShowFormatPanel;
  server.UpdateFormatPanel = AuthoringSelUpdateFormatPanel;
  DVDocRegisterSelectionServer(&server);
}
