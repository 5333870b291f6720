/*
 * Carries out undo and redo steps for portfolio members and folders through a table of callbacks.
 * The record's data pointer is a CPackageHistory; execute picks the virtual method by operation
 * and direction. Undoing an add and redoing a delete both take members out, while the two opposite
 * steps put them back, so applyMembers serves all four with one flag. CPackageHistoryEx adds
 * folders, which are handled after the members. The folder functions further down work on the
 * linked tree in the collection dictionary and find parents by ID.
 */
#include "Package/PackageHistory.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVSelectionDoc.h"
#include "History/AttachUndoTitle.h"
#include "History/DVUndo.h"
#include "Package/PackageKeys.h"
#include "Package/PackageObj.h"
#include "Package/PackageUtil.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <optional>

using package::IsDict;
using package::Lookup;

// The callbacks are null until InitializePackageHistory fills them, so that must run before the
// table is handed to an undo record.
_t_DVUndoHandler gPackageUndoHandler{};

namespace {

// Entries of the annotation services table: hand deleted annotations back
// (or take them out again), and free their undo data.
constexpr int kAnnotRedoOrRestore = 1;
constexpr int kAnnotRelease = 3;
using RedoOrRestoreProc = DUBool (*)(DUBool restore, void* data);
using ReleaseProc = void (*)(void* data);

// While this is null, undo and redo still change the document but no list is rebuilt.
PackageListRefreshProc gRefresh = nullptr;

DUAtom atom(const char* key)
{
  return DUAtomFromString(key);
}

// Null when the engine call fails, so callers test the table and then the entry they want before
// casting it to a function pointer.
HFT annotServices()
{
  HFT table = nullptr;
  CallInEngineFrame([&] { table = DUGetHFTByNameAndVersion(atom("RARA:Annot"), 1); });
  return table;
}

void refresh(DDDoc doc)
{
  if (doc)
    YuRefreshPackageList(DVDocFromDDDoc(doc));
}

// An annotation member deleted without the annotation services: back on
// its page at its index, or off it again.
void applyAnnot(DDDoc doc, const CAttachItem* item, bool restore)
{
  const DDPage page = DDDocAcquirePage(doc, item->GetPageNum());
  CallInEngineFrame([&] {
    const DDAnnot annot = DDAnnotFromDabObj(item->GetAnnotObject());
    if (restore) {
      const int32_t count = DDPageGetNumAnnots(page);
      const int32_t index = item->GetAnnotIndex();
      // The page may hold fewer annotations now than when the index was recorded. With 3 on the
      // page, 0 to 3 are used as they stand, and 5 or a negative index appends at the end.
      DDPageAddAnnot(page, index >= 0 && index <= count ? index : DD_ANNOT_INDEX_END, annot);
    } else {
      // The position is looked up afresh instead of taken from the member, since other annotations
      // may have come or gone; a negative result means it is not on the page.
      const int32_t index = DDPageGetAnnotIndex(page, annot);
      if (index >= 0)
        DDPageRemoveAnnot(page, index);
    }
  });
  // Released outside the inner frame, so an engine error while adding or removing does not skip
  // it.
  DDPageRelease(page);
}

// Sorts the members into three routes, tested in this order: those with undo data go to the
// annotation services, other annotations to applyAnnot, and the rest to the name tree. The undo
// data must be tested first, because such a member may be an annotation too and would otherwise be
// handled by page index.
void applyMembers(DDDoc doc, const std::vector<CAttachItem*>& items, bool restore)
{
  CallInEngineFrame([&] {
    // The tree is looked up once, when the first name-tree member needs it.
    std::optional<DDNameTree> tree;
    bool treeValid = false;
    const DabDoc dab = DDDocGetDabDoc(doc);
    for (const CAttachItem* item : items) {
      // Annotation members come back too: an undone delete that left them
      // gone would lose them.
      if (void* data = item->GetOutsideData()) {
        const HFT table = annotServices();
        if (table && table[kAnnotRedoOrRestore])
          reinterpret_cast<RedoOrRestoreProc>(table[kAnnotRedoOrRestore])(restore ? 1 : 0, data);
        // Reached even without the service entry, so a member with undo data does not fall through
        // to the other routes.
        continue;
      }
      if (item->IsAnnot()) {
        applyAnnot(doc, item, restore);
        continue;
      }
      if (!tree) {
        tree = GetEFNameTreeFromDoc(doc, restore);
        treeValid = DDNameTreeIsValid(*tree);
      }
      // The failed lookup is remembered: later name-tree members are skipped without another try,
      // while annotations in the same list are still handled.
      if (!treeValid)
        continue;
      // The length goes along with the bytes in both calls, so a key that contains zero bytes is
      // kept whole.
      const std::string& key = item->GetKey();
      if (restore)
        DDNameTreePut(*tree, DabNewString(dab, false, key.data(), int32_t(key.size())),
                      item->GetFilespecCosObject());
      else
        DDNameTreeRemove(*tree, key.data(), int32_t(key.size()));
    }
  });
}

// The folder's parent: the root, or the folder with the parent's ID.
DabObj parentOf(DabObj root, const CFolderItem* folder)
{
  // The parent is searched from the root by ID instead of being used directly from the folder's
  // own link. A parent that is itself unlinked at the moment is therefore not found, which tells
  // the callers that the folder cannot be attached yet.
  const int32_t parentID = GetObjID(Lookup(folder->GetFolderObj(), {package::kParent}));
  if (GetObjID(root) == parentID)
    return root;
  return FindObjByID(root, parentID);
}

CPackageHistory* historyOf(DVUndo undo)
{
  return static_cast<CPackageHistory*>(DVUndoGetData(undo));
}

int16_t verify(DVUndo undo)
{
  return historyOf(undo) ? 1 : 0;
}

// Uses the history without a null check, so it needs a record for which verify answers 1. An
// unknown operation answers 0 and changes nothing.
int16_t execute(DVUndo undo, bool isUndo)
{
  CPackageHistory* history = historyOf(undo);
  switch (history->GetOperation()) {
  case CPackageHistory::kAdd:
    isUndo ? history->UndoAdd() : history->RedoAdd();
    return 1;
  case CPackageHistory::kEdit:
    isUndo ? history->UndoEdit() : history->RedoEdit();
    return 1;
  case CPackageHistory::kDelete:
    isUndo ? history->UndoDelete() : history->RedoDelete();
    return 1;
  default:
    return 0;
  }
}

int16_t undoExecute(DVUndo undo)
{
  return execute(undo, true);
}

int16_t redoExecute(DVUndo undo)
{
  return execute(undo, false);
}

// Runs without relying on verify: a record with no history, or one whose operation is neither add
// nor delete, leaves the title untouched.
void setTitle(DVUndo undo, DUText title, bool isUndo)
{
  const CPackageHistory* history = historyOf(undo);
  if (!history)
    return;
  if (history->GetOperation() == CPackageHistory::kAdd)
    SetAttachUndoTitle(title, AttachUndoKind::kAdd, isUndo);
  else if (history->GetOperation() == CPackageHistory::kDelete)
    SetAttachUndoTitle(title, AttachUndoKind::kDelete, isUndo);
}

void undoTitle(DVUndo undo, DUText title)
{
  setTitle(undo, title, true);
}

void redoTitle(DVUndo undo, DUText title)
{
  setTitle(undo, title, false);
}

void release(DVUndo undo)
{
  // The destructor is virtual, so a CPackageHistoryEx held through this base pointer also frees
  // its folder list.
  delete historyOf(undo);
}

void beginUndo(DVDoc doc, DUBool)
{
  // Cleared so that the selection cannot go on naming an annotation that the step takes off its
  // page.
  DVDocClearSelection(doc, 1);
}

void endUndo(DVDoc, DUBool) {}

} // namespace

CPackageHistory::CPackageHistory(DDDoc doc, std::vector<CAttachItem*>* attachList,
                                 int32_t operation, uint16_t flag)
    : attachList_(attachList), operation_(operation), doc_(doc), flag_(flag)
{}

CPackageHistory::~CPackageHistory()
{
  if (!attachList_)
    return;
  const HFT table = annotServices();
  for (CAttachItem* item : *attachList_) {
    // The undo data is reached through the handle, so it has to be released before the handle is
    // deleted.
    if (item->GetOutsideData() && table && table[kAnnotRelease])
      reinterpret_cast<ReleaseProc>(table[kAnnotRelease])(item->GetOutsideData());
    delete item;
  }
  delete attachList_;
}

void CPackageHistory::PutBackMembers()
{
  if (attachList_)
    applyMembers(doc_, *attachList_, true);
}

void CPackageHistory::RemoveMembers()
{
  if (attachList_)
    applyMembers(doc_, *attachList_, false);
}

void CPackageHistory::UndoAdd()
{
  RemoveMembers();
  refresh(doc_);
}

void CPackageHistory::RedoAdd()
{
  PutBackMembers();
  refresh(doc_);
}

void CPackageHistory::UndoDelete()
{
  PutBackMembers();
  refresh(doc_);
}

void CPackageHistory::RedoDelete()
{
  RemoveMembers();
  refresh(doc_);
}

CPackageHistoryEx::CPackageHistoryEx(DDDoc doc, std::vector<CAttachItem*>* attachList,
                                     std::vector<CFolderItem*>* folderList, int32_t operation)
    : CPackageHistory(doc, attachList, operation, 1), folderList_(folderList)
{}

// Frees just the folder handles; the base destructor runs next and frees the members and their
// undo data.
CPackageHistoryEx::~CPackageHistoryEx()
{
  if (!folderList_)
    return;
  for (CFolderItem* folder : *folderList_)
    delete folder;
  delete folderList_;
}

// Calls the member step directly instead of the base UndoAdd, which would refresh the list once
// before the folders are unlinked and again after. The other three overrides follow the same
// pattern.
void CPackageHistoryEx::UndoAdd()
{
  RemoveMembers();
  if (folderList_)
    UnlinkFolders();
  refresh(doc_);
}

void CPackageHistoryEx::RedoAdd()
{
  PutBackMembers();
  if (folderList_)
    RelinkFolders();
  refresh(doc_);
}

void CPackageHistoryEx::UndoDelete()
{
  if (attachList_ && !attachList_->empty())
    PutBackMembers();
  if (folderList_ && !folderList_->empty())
    RelinkFolders();
  refresh(doc_);
}

void CPackageHistoryEx::RedoDelete()
{
  if (attachList_ && !attachList_->empty())
    RemoveMembers();
  if (folderList_ && !folderList_->empty())
    UnlinkFolders();
  refresh(doc_);
}

void CPackageHistoryEx::UnlinkFolders()
{
  CallInEngineFrame([&] {
    const DabObj root = GetFolderObjFromDoc(doc_, false);
    if (!IsDict(root))
      return;
    for (const CFolderItem* folder : *folderList_) {
      const DabObj parent = parentOf(root, folder);
      // A folder whose parent is not found under the root is passed over, and the loop goes on
      // with the next one.
      if (IsDict(parent))
        DeleteFolderFromObjLink(parent, Lookup(parent, {package::kChild}), folder->GetFolderObj());
    }
  });
}

void CPackageHistoryEx::RelinkFolders()
{
  CallInEngineFrame([&] {
    const DabObj root = GetFoldersObjFromDoc(doc_, false);
    if (!IsDict(root))
      return;
    // A folder whose parent was deleted with it waits until the parent is
    // back.
    std::vector<const CFolderItem*> later;
    for (const CFolderItem* folder : *folderList_)
      if (!UndoDeleteFolder(root, folder))
        later.push_back(folder);
    for (const CFolderItem* folder : later)
      UndoDeleteFolder(root, folder);
  });
}

void InitializePackageHistory()
{
  gPackageUndoHandler = {};
  gPackageUndoHandler.size = sizeof(_t_DVUndoHandler);
  gPackageUndoHandler.type = "PackageHistory";
  gPackageUndoHandler.VerifyUndo = &verify;
  gPackageUndoHandler.Undo = &undoExecute;
  // Undo and redo share one check, because both need nothing more than a history in the record.
  gPackageUndoHandler.VerifyRedo = &verify;
  gPackageUndoHandler.Redo = &redoExecute;
  gPackageUndoHandler.GetUndoTitle = &undoTitle;
  gPackageUndoHandler.GetRedoTitle = &redoTitle;
  gPackageUndoHandler.Release = &release;
  gPackageUndoHandler.BeginUndoRedo = &beginUndo;
  gPackageUndoHandler.EndUndoRedo = &endUndo;
}

void SetPackageListRefreshProc(PackageListRefreshProc proc)
{
  gRefresh = proc;
}

void YuRefreshPackageList(DVDoc doc)
{
  if (gRefresh && doc)
    gRefresh(doc);
}

int32_t GetObjID(DabObj dict)
{
  int32_t id = -1;
  // On an engine error the frame answers false and the result is -1, the same value a caller gets
  // for a dictionary whose ID is -1.
  if (!CallInEngineFrame([&] { id = DabIntegerValue(DabDictGet(dict, atom(package::kID))); }))
    return -1;
  return id;
}

DabObj FindObjByID(DabObj folder, int32_t id)
{
  DabObj found = DabNewNull();
  CallInEngineFrame([&] {
    // Self, then the later siblings' subtrees, then the children, with each
    // folder met once.
    package::VisitedFolders visited;
    std::vector<DabObj> pending{folder};
    while (!pending.empty()) {
      const DabObj current = pending.back();
      pending.pop_back();
      if (!IsDict(current) || !visited.insert(current))
        continue;
      if (GetObjID(current) == id) {
        found = current;
        return;
      }
      // The last entry pushed is popped first, so the sibling goes on after the child. For a
      // folder A with next sibling B and child C the order is A, B, C, and the first match in that
      // order wins. The explicit stack also keeps deep trees from using up the call stack.
      pending.push_back(Lookup(current, {package::kChild}));
      pending.push_back(Lookup(current, {package::kNext}));
    }
  });
  return found;
}

DabObj GetFoldersObjFromDoc(DDDoc doc, bool create)
{
  DabObj folders = DabNewNull();
  CallInEngineFrame([&] {
    const DabDoc dab = DDDocGetDabDoc(doc);
    const DabObj catalog = DabDocGetRoot(dab);
    DabObj collection = DabDictGet(catalog, atom(package::kCollection));
    // Without create the document is left unchanged, and a collection or folder entry of the wrong
    // type counts as absent. With create such an entry is replaced by a new dictionary.
    if (!IsDict(collection)) {
      if (!create)
        return;
      collection = DabNewDict(dab, false, 4);
      DabDictPut(catalog, atom(package::kCollection), collection);
    }
    folders = DabDictGet(collection, atom(package::kFolders));
    if (!IsDict(folders) && create) {
      folders = DabNewDict(dab, false, 4);
      DabDictPut(collection, atom(package::kFolders), folders);
    }
    if (!IsDict(folders))
      folders = DabNewNull();
  });
  return folders;
}

bool UndoDeleteFolder(DabObj root, const CFolderItem* folder)
{
  bool linked = false;
  const bool clean = CallInEngineFrame([&] {
    const DabObj parent = parentOf(root, folder);
    if (!IsDict(parent))
      return;
    // Set before the links are written, so it says merely that the parent was found; the result
    // also needs a frame without errors.
    linked = true;
    const DabObj obj = folder->GetFolderObj();
    DabObj last = Lookup(parent, {package::kChild});
    if (!IsDict(last)) {
      DabDictPut(parent, atom(package::kChild), obj);
      return;
    }
    package::VisitedFolders visited;
    visited.insert(last);
    // Follows the sibling links to the end of the chain. With children A and B, last ends as B and
    // B's next link is set to the folder. A chain that runs back into itself stops at the first
    // folder met twice.
    for (DabObj next = Lookup(last, {package::kNext}); IsDict(next) && visited.insert(next);
         next = Lookup(next, {package::kNext}))
      last = next;
    DabDictPut(last, atom(package::kNext), obj);
  });
  return clean && linked;
}
