/*
 * Serves a tree of YSBmItem nodes to Qt views, each index carrying its node as the internal
 * pointer. Engine bookmarks become nodes through lookup, which follows the engine's position, or
 * find, which searches the nodes. The change methods resolve the node first and wrap insertions,
 * removals and root changes in Qt's begin and end calls, so views never see a half-changed tree.
 * Models enter a shared list when made and leave it when destroyed, which is what modelsOf
 * searches.
 */
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"

#include "BuildinPanel/Bookmark/BookmarkDrag.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "DVAPI/DVDocOpen.h"
#include "DocCore/BookmarkAccess.h"

#include <folvane/dd.h>
#include <folvane/errors.h>

#include <QFont>
#include <QMimeData>

#include <algorithm>

namespace {

QList<YSBmTreeModel*>& liveModels()
{
  static QList<YSBmTreeModel*> models;
  return models;
}

// An engine error ends here and reaches the callers as the null bookmark.
DDBookmark engineRoot(DDDoc doc)
{
  DURING
  return DDDocGetBookmarkRoot(doc);
  HANDLER
  END_HANDLER
  return NullBookmark();
}

} // namespace

YSBmTreeModel::YSBmTreeModel(DDDoc pdDoc, QObject* parent)
    : QAbstractItemModel(parent), pdDoc_(pdDoc), root_(YSBmItem::rootItem(pdDoc))
{
  liveModels().append(this);
}

YSBmTreeModel::~YSBmTreeModel()
{
  liveModels().removeAll(this);
}

QList<YSBmTreeModel*> YSBmTreeModel::modelsOf(DDDoc pdDoc)
{
  // The result is a list of its own, so a caller can loop over it while models are added to or
  // taken from the shared one.
  QList<YSBmTreeModel*> found;
  for (YSBmTreeModel* model : liveModels())
    if (model->pdDoc_ == pdDoc)
      found.append(model);
  return found;
}

DVDoc YSBmTreeModel::getAVDoc() const
{
  return pdDoc_ ? DVDocFromDDDoc(pdDoc_) : nullptr;
}

YSBmItem* YSBmTreeModel::itemOf(const QModelIndex& index) const
{
  return index.isValid() ? static_cast<YSBmItem*>(index.internalPointer()) : nullptr;
}

// Qt names the parent of top-level rows by an invalid index, which maps to the root here. The
// result can still be null when there is no root.
YSBmItem* YSBmTreeModel::nodeOrRoot(const QModelIndex& index) const
{
  return index.isValid() ? itemOf(index) : root_.get();
}

// Finds the row by asking the parent for the child's place, so the index is right only for the
// present order of siblings. The root has no row of its own and gives an invalid index.
QModelIndex YSBmTreeModel::indexOf(const YSBmItem* node) const
{
  if (!node || node == root_.get() || !node->parent())
    return {};
  const int row = node->parent()->indexOfChild(node);
  return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<YSBmItem*>(node));
}

QModelIndex YSBmTreeModel::index(int row, int column, const QModelIndex& parent) const
{
  YSBmItem* node = nodeOrRoot(parent);
  YSBmItem* child = node && column == 0 ? node->childAtIndex(row) : nullptr;
  return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex YSBmTreeModel::parent(const QModelIndex& child) const
{
  const YSBmItem* node = itemOf(child);
  // For a top-level row the parent is the root, which indexOf turns into the invalid index Qt
  // expects.
  return node ? indexOf(node->parent()) : QModelIndex();
}

int YSBmTreeModel::rowCount(const QModelIndex& parent) const
{
  if (parent.column() > 0)
    return 0;
  YSBmItem* node = nodeOrRoot(parent);
  return node ? node->numberOfChildren() : 0;
}

int YSBmTreeModel::columnCount(const QModelIndex&) const
{
  return 1;
}

bool YSBmTreeModel::hasChildren(const QModelIndex& parent) const
{
  YSBmItem* node = nodeOrRoot(parent);
  if (!node)
    return false;
  // Rows that are not open need not load their children to show whether
  // they can open.
  return node == root_.get() ? node->numberOfChildren() > 0 : node->hasChildren();
}

QVariant YSBmTreeModel::data(const QModelIndex& index, int role) const
{
  YSBmItem* node = itemOf(index);
  if (!node)
    return {};
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
  case Qt::ToolTipRole:
    return node->title();
  case Qt::ForegroundRole:
    return node->color();
  case BoldRole:
    return node->isBold();
  case ItalicRole:
    return node->isItalic();
  case CutRole:
    return node->isCut();
  default:
    return {};
  }
}

bool YSBmTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  YSBmItem* node = itemOf(index);
  if (!node || role != Qt::EditRole)
    return false;
  // True means the edit was passed on, not that the title has changed: the node keeps its old
  // title until update rereads it.
  emit titleEdited(node, value.toString());
  return true;
}

Qt::ItemFlags YSBmTreeModel::flags(const QModelIndex& index) const
{
  // Drops between top-level rows go to the root.
  if (!index.isValid())
    return Qt::ItemIsDropEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
         Qt::ItemIsDropEnabled;
}

// Walks down by child numbers: position 1, 0 means the first child of the second top-level node.
// An empty position ends at the root.
YSBmItem* YSBmTreeModel::lookup(DDBookmark bookmark)
{
  if (!root_ || !BookmarkIsValid(bookmark))
    return nullptr;
  YSBmItem* node = root_.get();
  for (int32_t index : GetBookmarkPosition(bookmark)) {
    if (index < 0 || index >= node->numberOfChildren())
      return nullptr;
    node = node->childAtIndex(index);
  }
  // The tree may be out of step with the engine, so the node reached by position counts only if it
  // holds the same bookmark.
  return DDBookmarkEqual(node->pdBookmark(), bookmark) ? node : nullptr;
}

YSBmItem* YSBmTreeModel::find(DDBookmark bookmark)
{
  return root_ && BookmarkIsValid(bookmark) ? root_->find(bookmark) : nullptr;
}

void YSBmTreeModel::replaceRoot()
{
  YSBmItem::outlineChanged();
  // Assigning root_ destroys the old nodes, and indexes point straight at them; the reset makes
  // views drop those indexes. The signal comes after the reset so that listeners already see the
  // new rows.
  beginResetModel();
  root_ = YSBmItem::rootItem(pdDoc_);
  endResetModel();
  emit rootReplaced();
}

void YSBmTreeModel::add(DDBookmark bookmark)
{
  YSBmItem::outlineChanged();
  const DDBookmark engineRootMark = engineRoot(pdDoc_);
  if (DDBookmarkEqual(bookmark, engineRootMark)) {
    if (!root_ || !DDBookmarkEqual(root_->pdBookmark(), bookmark)) {
      replaceRoot();
    } else {
      // The root is already the right one: the nodes stay, and only the views start over.
      beginResetModel();
      endResetModel();
      emit rootReplaced();
    }
    return;
  }
  DDBookmark parentMark = NullBookmark();
  DDBookmark prevMark = NullBookmark();
  DURING
  parentMark = DDBookmarkGetParent(bookmark);
  prevMark = DDBookmarkGetPrev(bookmark);
  HANDLER
  return;
  END_HANDLER
  YSBmItem* parentNode = lookup(parentMark);
  if (!parentNode)
    return;
  // The previous sibling is a child of the parent's node: looking it up by
  // its position would walk the engine's siblings once more.
  YSBmItem* prevNode = parentNode->childFor(prevMark);
  const bool wasLoaded = parentNode->isLoaded();
  const QModelIndex parentIndex = indexOf(parentNode);
  YSBmItem* node = nullptr;
  if (wasLoaded) {
    if (YSBmItem* existing = parentNode->find(bookmark)) {
      node = existing;
    } else {
      // The new row follows the previous sibling: a sibling at 2 gives row 3, and no sibling gives
      // row 0. Qt must be told the row before the child goes in.
      const int afterIndex = prevNode ? parentNode->indexOfChild(prevNode) : -1;
      const int row = afterIndex < 0 ? 0 : afterIndex + 1;
      beginInsertRows(parentIndex, row, row);
      node = parentNode->insertChild(bookmark, prevNode);
      endInsertRows();
    }
  } else {
    // Never insert rows under a parent whose rows were never loaded: it
    // loads with the new bookmark among its children.
    node = parentNode->insertChild(bookmark, prevNode);
  }
  if (!node)
    return;
  // The parent's row is repainted because its first child changes whether it can open. The root
  // has no row to repaint.
  if (parentNode != root_.get())
    emit dataChanged(parentIndex, parentIndex);
  if (BookmarkIsOpen(bookmark))
    emit expandRequested(indexOf(node), true);
}

void YSBmTreeModel::remove(DDBookmark bookmark)
{
  // The bookmark may have left a parent whose rows were never loaded.
  YSBmItem::outlineChanged();
  if (!root_)
    return;
  if (DDBookmarkEqual(bookmark, root_->pdBookmark())) {
    replaceRoot();
    return;
  }
  // Searches by identity instead of position, since a removed bookmark may no longer have its old
  // place in the engine.
  YSBmItem* node = find(bookmark);
  if (!node)
    return;
  // Listeners need the node while it still has its parent and row, so this comes before any change
  // to the tree.
  emit nodeAboutToBeRemoved(node);
  node->setCut(false);
  YSBmItem* parentNode = node->parent();
  if (!parentNode)
    return;
  const int row = parentNode->indexOfChild(node);
  if (row < 0)
    return;
  const QModelIndex parentIndex = indexOf(parentNode);
  beginRemoveRows(parentIndex, row, row);
  // The node is owned here until the method returns, so it outlives endRemoveRows and views let go
  // of its indexes before it is destroyed.
  std::unique_ptr<YSBmItem> taken = parentNode->removeChild(node);
  endRemoveRows();
  if (parentNode != root_.get())
    emit dataChanged(parentIndex, parentIndex);
}

void YSBmTreeModel::expand(DDBookmark bookmark)
{
  YSBmItem::outlineChanged();
  YSBmItem* node = lookup(bookmark);
  if (node && node != root_.get())
    emit expandRequested(indexOf(node), BookmarkIsOpen(bookmark));
}

void YSBmTreeModel::update(DDBookmark bookmark)
{
  YSBmItem* node = lookup(bookmark);
  if (!node || node == root_.get())
    return;
  node->reread();
  const QModelIndex index = indexOf(node);
  emit dataChanged(index, index);
  emit nodeUpdated(index);
}

void YSBmTreeModel::refreshBookmarkData()
{
  YSBmItem::outlineChanged();
  if (!root_)
    return;
  // Without a valid engine root the present tree is left as it is. Otherwise the root node takes
  // the new handle before its children are compared, with no model reset.
  const DDBookmark rootMark = engineRoot(pdDoc_);
  if (!BookmarkIsValid(rootMark))
    return;
  root_->setPDBookmark(rootMark);
  root_->refreshChildren();
}

QStringList YSBmTreeModel::mimeTypes() const
{
  return {QString::fromLatin1(kBookmarkDragType)};
}

QMimeData* YSBmTreeModel::mimeData(const QModelIndexList& indexes) const
{
  // Row order is the order of positions.
  std::vector<std::pair<BmPosition, DDBookmark>> rows;
  for (const QModelIndex& index : indexes) {
    const YSBmItem* node = itemOf(index);
    if (!node || index.column() != 0)
      continue;
    BmPosition pos;
    // Builds the position from the node upwards, so each child number goes in front. Rows passed
    // as 2 and then 0, 1 are sorted to 0, 1 and then 2.
    for (const YSBmItem* up = node; up->parent(); up = up->parent())
      pos.prepend(up->parent()->indexOfChild(up));
    rows.emplace_back(std::move(pos), node->pdBookmark());
  }
  // With null, Qt's standard drag code starts no drag.
  if (rows.empty())
    return nullptr;
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<DDBookmark> bookmarks;
  for (const auto& row : rows)
    bookmarks.append(row.second);
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kBookmarkDragType), BookmarkDragData(bookmarks));
  return data;
}

Qt::DropActions YSBmTreeModel::supportedDragActions() const
{
  return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions YSBmTreeModel::supportedDropActions() const
{
  // A finished move makes Qt's views ask the model to remove the dragged rows; removeRows is not
  // overridden here, so that takes nothing out.
  return Qt::MoveAction;
}

bool YSBmTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                    const QModelIndex& parent) const
{
  // The parent method for indexes hides QObject's, hence the qualified call. A model whose owner
  // is not a panel refuses the drop.
  const auto* panel = qobject_cast<const YSBookmarkPanel*>(QObject::parent());
  return panel && panel->validateDrop(data, parent, row) == Qt::MoveAction;
}

bool YSBmTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                 const QModelIndex& parent)
{
  auto* panel = qobject_cast<YSBookmarkPanel*>(QObject::parent());
  return panel && panel->acceptDrop(data, parent, row);
}
