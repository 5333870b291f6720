// Deleting, cut and paste, moves, drag and drop and pointing a bookmark at
// the current view. Every operation edits the engine's outline and records
// undo; the rows follow through the engine's notifications.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

#include "BuildinPanel/Bookmark/BookmarkAccess.h"
#include "BuildinPanel/Bookmark/BookmarkDrag.h"
#include "BuildinPanel/Bookmark/BookmarkHistory.h"
#include "BuildinPanel/Bookmark/YSBmHisData.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "History/DVUndo.h"
#include "PDF/NoThrow.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <unordered_set>

namespace {

// Several changes make one undo step, closed with the titles of the keys.
class UndoGroup {
public:
  UndoGroup(DVDoc doc, bool open, const char* undoKey, const char* redoKey)
      : doc_(open ? doc : nullptr), undoKey_(undoKey), redoKey_(redoKey)
  {
    if (doc_)
      DVDocBeginUndoOperation(doc_);
  }
  ~UndoGroup()
  {
    if (!doc_)
      return;
    DUText undo = ASTextFromString(LocalizedString::Lookup(QString::fromLatin1(undoKey_)));
    DUText redo = ASTextFromString(LocalizedString::Lookup(QString::fromLatin1(redoKey_)));
    DVDocEndUndoOperation(doc_, undo, redo);
    DUTextDestroy(undo);
    DUTextDestroy(redo);
  }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

private:
  DVDoc doc_;
  const char* undoKey_;
  const char* redoKey_;
};

// The outline does not repaint while many rows come and go.
class OutlineUpdates {
public:
  OutlineUpdates(QWidget* outline, bool hold) : outline_(hold ? outline : nullptr)
  {
    if (outline_)
      outline_->setUpdatesEnabled(false);
  }
  ~OutlineUpdates()
  {
    if (outline_)
      outline_->setUpdatesEnabled(true);
  }
  OutlineUpdates(const OutlineUpdates&) = delete;
  OutlineUpdates& operator=(const OutlineUpdates&) = delete;

private:
  QWidget* outline_;
};

struct FreeDestInfo {
  void operator()(_t_DVDestInfo* info) const
  {
    DVDestInfoDestroy(info);
    DUfree(info);
  }
};

struct ReleasePage {
  void operator()(DDPage page) const { DDPageRelease(page); }
};

bool editable(DVDoc doc, int32_t operation)
{
  return doc && !DVDocIsReadOnly(doc) && DVDocPermRequest(doc, DD_PERM_OBJ_BOOKMARK, operation);
}

} // namespace

bool YSBookmarkPanel::canDelBookmark() const
{
  return editable(getAVDoc(), DD_PERM_OPR_DELETE) && tree_->selectionModel()->hasSelection();
}

void YSBookmarkPanel::delBookmark()
{
  const QList<YSBmItem*> items = selectedItems();
  if (items.isEmpty())
    return;
  UndoGroup group(getAVDoc(), items.size() > 1, "bookmark_undo_delete", "bookmark_redo_delete");
  OutlineUpdates updates(tree_, true);
  // The first selected row's place is selected once at the end, instead of
  // after each removal.
  const int focus = getFocusItem();
  tree_->selectionModel()->clearSelection();
  // From the last row up: a removal never touches the rows above it.
  for (auto it = items.crbegin(); it != items.crend(); ++it)
    delBookmark(*it);
  RestoreFocusItem(focus);
}

void YSBookmarkPanel::delBookmark(YSBmItem* node)
{
  if (!node || node == root())
    return;
  // The node goes with the unlink's notification: nothing of it is read
  // afterwards.
  const DDBookmark bookmark = node->pdBookmark();
  const BmPosition pos = GetBookmarkPosition(bookmark);
  if (pos.isEmpty() || !CallInEngineFrame([&] { DDBookmarkUnlink(bookmark); }))
    return;
  auto* record = new YSBmHisData_Delete;
  record->pdMark = bookmark;
  record->pos = pos;
  AddBookmarkHistory(getAVDoc(), record);
  record->release();
}

bool YSBookmarkPanel::canCutBookmark() const
{
  return editable(getAVDoc(), DD_PERM_OPR_MODIFY) && tree_->selectionModel()->hasSelection();
}

void YSBookmarkPanel::cutBookmark()
{
  resetCutBookmarks();
  for (YSBmItem* node : selectedItems()) {
    node->setCut(true);
    cutItems_.append(node);
  }
  tree_->viewport()->update();
}

void YSBookmarkPanel::resetCutBookmarks()
{
  if (cutItems_.isEmpty())
    return;
  for (YSBmItem* node : cutItems_)
    node->setCut(false);
  cutItems_.clear();
  tree_->viewport()->update();
}

bool YSBookmarkPanel::canPasteBookmark() const
{
  if (!editable(getAVDoc(), DD_PERM_OPR_MODIFY) || cutItems_.isEmpty())
    return false;
  const QList<YSBmItem*> items = selectedItems();
  if (items.isEmpty())
    return false;
  for (const YSBmItem* node = items.last(); node; node = node->parent())
    if (node->isCut())
      return false;
  return true;
}

void YSBookmarkPanel::pasteBookmark(bool under)
{
  const QList<YSBmItem*> items = selectedItems();
  if (cutItems_.isEmpty() || items.isEmpty())
    return;
  YSBmItem* target = items.last();
  DDBookmark parent = target->pdBookmark();
  int index = 0;
  if (!under) {
    YSBmItem* up = target->parent();
    if (!up)
      return;
    parent = up->pdBookmark();
    index = up->indexOfChild(target) + 1;
  }
  QList<DDBookmark> moved;
  std::unordered_set<uint64_t> movedKeys;
  for (const YSBmItem* node : cutItems_) {
    moved.append(node->pdBookmark());
    movedKeys.insert(BookmarkKey(node->pdBookmark()));
  }
  // Moved rows are made anew; the others keep their bookmarks.
  QList<DDBookmark> kept;
  for (const YSBmItem* node : items)
    if (!movedKeys.count(BookmarkKey(node->pdBookmark())))
      kept.append(node->pdBookmark());

  moveBookmarks(moved, parent, index);
  resetCutBookmarks();

  QItemSelectionModel* selection = tree_->selectionModel();
  selection->clearSelection();
  for (const DDBookmark& b : kept) {
    const QModelIndex row = model_->indexOf(lookup(b));
    if (row.isValid())
      selection->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void YSBookmarkPanel::moveBookmarks(const QList<DDBookmark>& bookmarks, DDBookmark parent,
                                    int childIndex)
{
  if (bookmarks.isEmpty())
    return;
  const bool several = bookmarks.size() > 1;
  UndoGroup group(getAVDoc(), several, "bookmark_undo_move", "bookmark_redo_move");
  OutlineUpdates updates(tree_, several);
  int c = std::max(childIndex, 0);
  for (const DDBookmark& b : bookmarks) {
    if (nPDBookmarkEqual(nPDBookmarkGetParent(b), parent)) {
      const int k = GetBookmarkChildIndex(parent, b);
      if (k == c) {
        ++c;
        continue;
      }
      // Moving down inside its own parent, the bookmark leaves a gap ahead
      // of the insertion point: the next one goes to the same index.
      if (moveBookmark(b, parent, c) && c < k)
        ++c;
    } else if (moveBookmark(b, parent, c)) {
      ++c;
    }
  }
}

bool YSBookmarkPanel::moveBookmark(DDBookmark bookmark, DDBookmark parent, int32_t index)
{
  // A bookmark linked into its own subtree would leave the outline as a loop.
  if (nPDBookmarkEqual(bookmark, parent) || IsChildOf(parent, bookmark))
    return false;
  const BmPosition posOld = GetBookmarkPosition(bookmark);
  if (!AddChildBookmark(parent, index, bookmark))
    return false;
  auto* record = new YSBmHisData_Move;
  record->posOld = posOld;
  record->posNew = GetBookmarkPosition(bookmark);
  AddBookmarkHistory(getAVDoc(), record);
  record->release();
  // Every panel of the document shows the parent open with its new child.
  OpenBookmark(parent, false);
  OpenBookmark(parent, true);
  return true;
}

bool YSBookmarkPanel::canSetDest() const
{
  return editable(getAVDoc(), DD_PERM_OPR_MODIFY) && selectedIndex().isValid();
}

void YSBookmarkPanel::setDest()
{
  const QList<YSBmItem*> items = selectedItems();
  if (items.size() != 1)
    return;
  const DDBookmark bookmark = items.first()->pdBookmark();
  const DDAction old = nPDBookmarkGetAction(bookmark);
  // Nothing to undo when the bookmark kept its action.
  if (!setDest(bookmark))
    return;
  auto item = std::make_unique<YSBmHisDataItem_Action>();
  item->pos = GetBookmarkPosition(bookmark);
  item->action = old;
  auto* record = new YSBmHisData_Action(kBmHisSetDest);
  record->items.push_back(std::move(item));
  AddBookmarkHistory(getAVDoc(), record);
  record->release();
}

bool YSBookmarkPanel::setDest(DDBookmark bookmark)
{
  const DVPageView view = DVDocGetPageView(getAVDoc());
  if (!view || !pdDoc_)
    return false;
  bool set = false;
  CallInEngineFrame([&] {
    const DUAtom fitType = YuZoomTypeToFitType(DVPageViewGetZoomType(view));
    const std::unique_ptr<_t_DVDestInfo, FreeDestInfo> info(DVPageViewToDestInfo(view, fitType));
    if (!info)
      return;
    DDViewDest dest{};
    {
      const std::unique_ptr<std::remove_pointer_t<DDPage>, ReleasePage> page(
          DDDocAcquirePage(pdDoc_, info->pageNum));
      dest =
          DDViewDestCreate(pdDoc_, page.get(), fitType, &info->destRect, info->zoom, info->pageNum);
    }
    DDBookmarkSetAction(bookmark, DDActionNewFromDest(pdDoc_, dest, pdDoc_));
    set = true;
  });
  return set;
}

Qt::DropAction YSBookmarkPanel::validateDrop(const QMimeData* data, const QModelIndex& item,
                                             int childIndex) const
{
  if (!item.isValid() && childIndex < 0)
    return Qt::IgnoreAction;
  const QList<DDBookmark> dragged = BookmarkDragRead(data, pdDoc_);
  if (dragged.isEmpty())
    return Qt::IgnoreAction;
  if (const YSBmItem* node = model_->itemOf(item)) {
    const DDBookmark target = node->pdBookmark();
    for (const DDBookmark& b : dragged)
      if (nPDBookmarkEqual(b, target) || IsChildOf(target, b))
        return Qt::IgnoreAction;
  }
  return Qt::MoveAction;
}

bool YSBookmarkPanel::acceptDrop(const QMimeData* data, const QModelIndex& item, int childIndex)
{
  if (validateDrop(data, item, childIndex) != Qt::MoveAction)
    return false;
  const YSBmItem* parent = item.isValid() ? model_->itemOf(item) : root();
  if (!parent || !nPDBookmarkIsValid(parent->pdBookmark()))
    return false;
  moveBookmarks(BookmarkDragRead(data, pdDoc_), parent->pdBookmark(), childIndex);
  return true;
}
