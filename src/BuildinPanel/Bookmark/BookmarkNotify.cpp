/*
 * Turns document change records into updates of the bookmark trees, the property pages and the
 * floating text bar. ObserveBookmarkChanges hands a record to one notification procedure; those
 * for bookmarks go through OnPDBookmarkChange, which visits the document's tree models with a
 * change record. A save is bracketed by a lock on the same models: a locked tree ignores single
 * changes, so the did-save step has to follow the will-save step before it listens again.
 */
#include "BuildinPanel/Bookmark/BookmarkNotify.h"

#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVImageResources.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "ToolBar/DVToolButton.h"
#include "UIToolbar/COVFloatingInfo.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>

#include <QImage>

#include <vector>

namespace {

// One observation per registration, as many as were asked for.
std::vector<YSDocChangeSubscription>& observations()
{
  // Allocated once and not deleted, so no static destructor ends the remaining subscriptions while
  // the program exits.
  static auto* list = new std::vector<YSDocChangeSubscription>;
  return *list;
}

// Every tree of the document, through proc.
void enumTrees(DDDoc pdDoc, DUBool (*proc)(void*, void*), void* clientData)
{
  // An answer of 0 from proc ends the walk before the remaining trees are reached.
  for (YSBmTreeModel* model : YSBmTreeModel::modelsOf(pdDoc))
    if (!proc(model, clientData))
      return;
}

DUBool updateProc(void* model, void* clientData)
{
  // The kind travels in the pointer value itself, packed by saveBracket, so there is no object to
  // keep alive.
  return BmPanelUpdateProc(model, static_cast<int32_t>(reinterpret_cast<intptr_t>(clientData)));
}

void saveBracket(DDDoc doc, int32_t kind)
{
  if (!doc || !DVDocFromDDDoc(doc))
    return;
  enumTrees(doc, &updateProc, reinterpret_cast<void*>(static_cast<intptr_t>(kind)));
}

DUBool addBookmarkEnabled(void* clientData)
{
  const YSBookmarkHooks& hooks = BookmarkHooks();
  // Without a newEnabled hook the button counts as disabled, which also stops addBookmarkExecute.
  return hooks.newEnabled ? hooks.newEnabled(clientData) : 0;
}

void addBookmarkExecute(void* clientData)
{
  const YSBookmarkHooks& hooks = BookmarkHooks();
  // Tested again at the click, as the state may have changed since the button's enabling was last
  // computed.
  if (hooks.newExecute && addBookmarkEnabled(clientData))
    hooks.newExecute(clientData);
}

} // namespace

void RegisterBookmarkNotifications()
{
  // The subscription is kept because erasing its entry is how UnregisterBookmarkNotifications ends
  // the observation.
  observations().push_back(YSDocChanges::observe(nullptr, &ObserveBookmarkChanges));
}

void UnregisterBookmarkNotifications()
{
  if (!observations().empty())
    observations().erase(observations().begin());
}

void ObserveBookmarkChanges(const YSDocChange& change)
{
  // One record leads to at most one notification, the first that matches in this order. A record
  // with both kYSDocOutlineItem and kYSDocOutlinePlaced set, for example, is passed on as an item
  // change only.
  if (change.flags & kYSDocOutlineItem)
    PDBookmarkDidChangeNotify(change.bookmark, change.bookmarkKey, nullptr);
  else if (change.flags & kYSDocOutlinePlaced)
    PDBookmarkDidChangePositionNotify(change.bookmark, nullptr);
  else if (change.flags & kYSDocOutlineUnlinked)
    PDBookmarkDidUnlinkNotify(change.bookmark, nullptr);
  else if (change.flags & kYSDocOutlineOpenState)
    PDBookmarkDidChangeOpenStateNotify(change.bookmark, nullptr);
  else if (change.flags & kYSDocSelection)
    AVDocDidSetSelectionNotify(DVDocFromDDDoc(change.doc), change.selectionType, nullptr, nullptr);
  else if (change.flags & kYSDocWillSave)
    PDDocWillSaveExNotify(change.doc, nullptr, nullptr);
  else if (change.flags & kYSDocDidSave)
    PDDocDidSaveNotify(change.doc, change.error, nullptr);
}

// Goes from the bookmark's object to its engine document and from there to the viewer's; null when
// there is no such document.
DVDoc AVDocFromPDBookmark(DDBookmark bookmark)
{
  DURING
  const DabDoc dab = DabObjGetDoc(DDBookmarkGetDabObj(bookmark));
  const DDDoc pd = dab ? DDDocFromDabDoc(dab) : nullptr;
  return pd ? DVDocFromDDDoc(pd) : nullptr;
  HANDLER
  END_HANDLER
  return nullptr;
}

void OnPDBookmarkChange(DDBookmark bookmark, int32_t kind)
{
  // Also when no panel hears of it: a model may still hold what it read.
  YSBmItem::outlineChanged();
  const DVDoc doc = AVDocFromPDBookmark(bookmark);
  if (!doc)
    return;
  // The record may live on the stack, since enumTrees finishes its walk before this function
  // returns.
  BmChangeRec rec{bookmark, kind};
  enumTrees(DVDocGetDDDoc(doc), &BmPanelEnumProc, &rec);
}

DUBool BmPanelEnumProc(void* model, void* clientData)
{
  auto* tree = static_cast<YSBmTreeModel*>(model);
  const auto* rec = static_cast<const BmChangeRec*>(clientData);
  // A change that meets a locked tree is dropped for that tree, not queued; the other trees still
  // get it.
  if (!tree || !rec || tree->isNotificationLocked())
    return 1;
  switch (rec->kind) {
  case kBmChangeAdd:
    tree->add(rec->bookmark);
    break;
  case kBmChangeRemove:
    tree->remove(rec->bookmark);
    break;
  case kBmChangeExpand:
    tree->expand(rec->bookmark);
    break;
  case kBmChangeUpdate:
    tree->update(rec->bookmark);
    break;
  default:
    break;
  }
  return 1;
}

DUBool BmPanelUpdateProc(void* model, int32_t kind)
{
  auto* tree = static_cast<YSBmTreeModel*>(model);
  if (!tree)
    return 1;
  switch (kind) {
  case kBmSaveLock:
    tree->lockNotification(1);
    break;
  case kBmSaveUnlockRebind:
    tree->lockNotification(0);
    tree->refreshBookmarkData();
    break;
  case kBmSaveUnlock:
    // What changed while the notifications were locked went unheard.
    YSBmItem::outlineChanged();
    tree->lockNotification(0);
    break;
  default:
    break;
  }
  return 1;
}

void OnBookmarkChangeProperty(DDBookmark bookmark, bool appearance)
{
  const DVDoc doc = AVDocFromPDBookmark(bookmark);
  if (!doc)
    return;
  // Without a state under this property type there is no page to refresh.
  auto* state = static_cast<YSBmPropertyState*>(DVDocGetDVProperty(doc, kBookmarkPropertyType));
  if (!state)
    return;
  if (YSBmPropertyPage* page = appearance ? state->apPage() : state->actionPage())
    page->onChange(doc, bookmark);
}

void PDBookmarkDidChangeNotify(DDBookmark bookmark, DUAtom key, void*)
{
  const DUAtom title = DUAtomFromString("Title");
  const DUAtom color = DUAtomFromString("C");
  const DUAtom flags = DUAtomFromString("F");
  // The two tests are separate on purpose: "C" and "F" update the trees and the appearance page,
  // "Title" the trees only, and "A" the action page only. Other keys change nothing here.
  if (key == title || key == color || key == flags)
    OnPDBookmarkChange(bookmark, kBmChangeUpdate);
  if (key == color || key == flags)
    OnBookmarkChangeProperty(bookmark, true);
  else if (key == DUAtomFromString("A"))
    OnBookmarkChangeProperty(bookmark, false);
}

void PDBookmarkDidChangePositionNotify(DDBookmark bookmark, void*)
{
  // A move has no kind of its own: a change of position reaches the trees as kBmChangeAdd and so
  // ends in add().
  OnPDBookmarkChange(bookmark, kBmChangeAdd);
}

void PDBookmarkDidUnlinkNotify(DDBookmark bookmark, void*)
{
  OnPDBookmarkChange(bookmark, kBmChangeRemove);
}

void PDBookmarkDidChangeOpenStateNotify(DDBookmark bookmark, void*)
{
  OnPDBookmarkChange(bookmark, kBmChangeExpand);
}

void AVDocDidSetSelectionNotify(DVDoc doc, DUAtom, void*, void*)
{
  if (!doc)
    return;
  const DVWindow window = DVDocGetDVWindow(doc);
  if (!window)
    return;
  COVFloatingInfo* bar = OVFloatingWndFindByName(window, DUAtomFromString("TextFloatingWnd"));
  const DUAtom name = DUAtomFromString("Add_Bookmark");
  // This runs at each selection change, so the lookup by name keeps a bar from getting the button
  // twice.
  if (!bar || OVFloatingWndGetBtnByName(bar, name))
    return;
  QImage icon = LoadImage("images/bookmarks_16", "png");
  _t_DVToolButton button = DVToolButtonNew(name, &icon, 0, 0);
  if (!button)
    return;
  const QString label = LocalizedString::Lookup(QStringLiteral("IDS_BOOKMARK_TOOLBAR_TITLE_NEW"));
  AVToolButtonSetLabelString(button, label, 0);
  DVToolButtonSetHelpText(button, label.toUtf8().constData());
  DVToolButtonSetComputeEnabledProc(button, &addBookmarkEnabled, nullptr);
  DVToolButtonSetExecuteProc(button, &addBookmarkExecute, nullptr);
  OVFloatingWndAddBtn(bar, OVFloatingWndNewBtn(button), nullptr, nullptr);
}

void PDDocWillSaveExNotify(DDDoc doc, const _t_DDDocSaveParams*, void*)
{
  saveBracket(doc, kBmSaveLock);
}

void PDDocDidSaveNotify(DDDoc doc, DUErrorCode error, void*)
{
  // Error 0 means the save succeeded, and the trees also refresh their bookmark data. After a
  // failed save they are still unlocked, or they would go on ignoring changes.
  saveBracket(doc, error == 0 ? kBmSaveUnlockRebind : kBmSaveUnlock);
}
