// Deleting, cut and paste, moves, drag and drop and pointing a bookmark at
// the current view: the panel's selection handed to the bookmark operations,
// which edit the engine's outline and record undo; the rows follow through
// the document's changes.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

#include "BuildinPanel/Bookmark/BookmarkDrag.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "DVAPI/DVDocPerm.h"
#include "DocCore/BookmarkAccess.h"
#include "DocCore/YSDocBookmarkOps.h"
#include "PDF/NoThrow.h"

#include <folvane/dd.h>

#include <unordered_set>

namespace {

// The outline does not repaint while many rows come and go.
class OutlineUpdates {
public:
  // With hold false outline_ stays null, so construction and destruction both do nothing and the
  // caller needs no branch of its own.
  OutlineUpdates(QWidget* outline, bool hold) : outline_(hold ? outline : nullptr)
  {
    if (outline_)
      outline_->setUpdatesEnabled(false);
  }
  ~OutlineUpdates()
  {
    // Updates are switched on again at the end of the scope, on each way out. They are not put
    // back to an earlier state, so two of these must not overlap on one outline: the inner one
    // would end the hold of the outer.
    if (outline_)
      outline_->setUpdatesEnabled(true);
  }
  OutlineUpdates(const OutlineUpdates&) = delete;
  OutlineUpdates& operator=(const OutlineUpdates&) = delete;

private:
  QWidget* outline_;
};

} // namespace

bool YSBookmarkPanel::canDelBookmark() const
{
  return BookmarksEditable(getAVDoc(), DD_PERM_OPR_DELETE) &&
         tree_->selectionModel()->hasSelection();
}

void YSBookmarkPanel::delBookmark()
{
  // Read before the selection is cleared below, since the list is made from it. An empty selection
  // leaves before painting is held.
  const QList<DDBookmark> bookmarks = selectedBookmarks();
  if (bookmarks.isEmpty())
    return;
  OutlineUpdates updates(tree_, true);
  // The first selected row's place is selected once at the end, instead of
  // after each removal.
  const int focus = getFocusItem();
  // Comes after both reads of the selection, and before the deletion, so that no removal finds a
  // selected row.
  tree_->selectionModel()->clearSelection();
  DeleteBookmarks(getAVDoc(), bookmarks);
  // Still inside the lifetime of updates, so painting resumes only after the new selection is in
  // place.
  RestoreFocusItem(focus);
}

// Deletes one given node, whatever is selected. Null and the root are ignored, so the outline as a
// whole cannot be deleted through here.
void YSBookmarkPanel::delBookmark(YSBmItem* node)
{
  if (!node || node == root())
    return;
  // The node goes with the unlink's change: nothing of it is read
  // afterwards.
  DeleteBookmark(getAVDoc(), node->pdBookmark());
}

bool YSBookmarkPanel::canCutBookmark() const
{
  return BookmarksEditable(getAVDoc(), DD_PERM_OPR_MODIFY) &&
         tree_->selectionModel()->hasSelection();
}

// Cutting only marks nodes; the engine's outline stays as it is until the paste. An earlier cut is
// dropped first, so that the marks on the nodes and cutItems_ agree.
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
  // The list holds plain pointers and this loop writes through each of them, so a node has to
  // leave cutItems_ before it is destroyed.
  for (YSBmItem* node : cutItems_)
    node->setCut(false);
  cutItems_.clear();
  tree_->viewport()->update();
}

bool YSBookmarkPanel::canPasteBookmark() const
{
  if (!BookmarksEditable(getAVDoc(), DD_PERM_OPR_MODIFY) || cutItems_.isEmpty())
    return false;
  const QList<YSBmItem*> items = selectedItems();
  if (items.isEmpty())
    return false;
  // The paste place is derived from the last selected row, so that row and its ancestors are
  // tested: a cut bookmark cannot be moved next to itself or into its own subtree. With A cut and
  // its child B selected, B is not cut but the next step up reaches A, and the paste is refused.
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
  DDBookmark parent{};
  int32_t index = 0;
  // When no place is found, nothing has moved yet and the cut marks stay for another try.
  if (!PastePlace(items.last()->pdBookmark(), under, &parent, &index))
    return;
  // The bookmarks are copied out of the nodes before the move, because the nodes of moved rows may
  // be gone after it. The keys give a quick test for which selected rows are not part of the move.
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
  // Must follow the reading of cutItems_ above. It also ends the cut, so a second paste finds an
  // empty list and returns.
  resetCutBookmarks();

  QItemSelectionModel* selection = tree_->selectionModel();
  selection->clearSelection();
  // Nodes are looked up again by bookmark instead of reusing items from before the move. A
  // bookmark without a row is skipped, and each select call adds to the selection without clearing
  // it.
  for (const DDBookmark& b : kept) {
    const QModelIndex row = model_->indexOf(lookup(b));
    if (row.isValid())
      selection->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void YSBookmarkPanel::moveBookmarks(const QList<DDBookmark>& bookmarks, DDBookmark parent,
                                    int childIndex)
{
  // One bookmark gives hold false and paints as usual; two or more hold painting until the whole
  // move is done.
  OutlineUpdates updates(tree_, bookmarks.size() > 1);
  MoveBookmarks(getAVDoc(), bookmarks, parent, childIndex);
}

bool YSBookmarkPanel::moveBookmark(DDBookmark bookmark, DDBookmark parent, int32_t index)
{
  return MoveBookmark(getAVDoc(), bookmark, parent, index);
}

bool YSBookmarkPanel::canSetDest() const
{
  return BookmarksEditable(getAVDoc(), DD_PERM_OPR_MODIFY) && selectedIndex().isValid();
}

void YSBookmarkPanel::setDest()
{
  // Acts on exactly one selected bookmark; with none or several selected nothing happens.
  const QList<DDBookmark> bookmarks = selectedBookmarks();
  if (bookmarks.size() == 1)
    SetBookmarkDestination(getAVDoc(), bookmarks.first());
}

bool YSBookmarkPanel::setDest(DDBookmark bookmark)
{
  return PointBookmarkAtView(getAVDoc(), bookmark);
}

Qt::DropAction YSBookmarkPanel::validateDrop(const QMimeData* data, const QModelIndex& item,
                                             int childIndex) const
{
  // An invalid item with childIndex -1 is a drop on no row at all and is refused. An invalid item
  // with childIndex 0 or more lies between top-level rows and goes on to the checks below.
  if (!item.isValid() && childIndex < 0)
    return Qt::IgnoreAction;
  const QList<DDBookmark> dragged = BookmarkDragRead(data, pdDoc_);
  if (dragged.isEmpty())
    return Qt::IgnoreAction;
  // A bookmark cannot land on itself or inside its own subtree. Dragging A onto its child C makes
  // b A and target C; C is a child of A, so the drop is refused. One such bookmark refuses the
  // whole drag, even if the others could move.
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
  // The same rules as during the drag are applied again, so a caller need not have called
  // validateDrop first.
  if (validateDrop(data, item, childIndex) != Qt::MoveAction)
    return false;
  const YSBmItem* parent = item.isValid() ? model_->itemOf(item) : root();
  if (!parent || !nPDBookmarkIsValid(parent->pdBookmark()))
    return false;
  // childIndex is passed on unchanged, so a drop onto a row hands down -1 and a drop between rows
  // its position.
  moveBookmarks(BookmarkDragRead(data, pdDoc_), parent->pdBookmark(), childIndex);
  return true;
}
