/*
 * Shows package nodes as a grid of tiles and turns mouse, keyboard and drag input into calls on
 * the package delegate and the controller. The layout object works in content coordinates:
 * visualRect subtracts the scroll offset, while indexAt, setSelection and paintEvent add it before
 * asking. Left presses and double clicks on a tile both end in clickTile, where decideClick picks
 * the action. A tile drag runs from press through move to startDrag by way of pressed_ and
 * pressAt_; a file drag is tracked in draggingFile_ from enter to drop.
 */
#include "Items/AttachCollectionView.h"

#include "Items/AttachCollectionController.h"
#include "Items/AttachCollectionLayout.h"
#include "Items/AttachCollectionViewItemView.h"
#include "Items/AttachItemModel.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuPopUp.h"
#include "Package/PackageData.h"
#include "Package/PackageInfo.h"
#include "Package/PortfolioCmdDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

// Desktop drops give files only through local URLs.
QStringList localFiles(const QMimeData* mime)
{
  QStringList paths;
  if (!mime)
    return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile())
      paths << url.toLocalFile();
  return paths;
}

// Takes the drop with that action, or refuses it.
void answerDrop(QDropEvent* event, bool ok, Qt::DropAction action)
{
  if (ok) {
    // The action is set before accepting, so the drag source learns of this action and not of the
    // one it proposed.
    event->setDropAction(action);
    event->accept();
  } else {
    event->ignore();
  }
}

} // namespace

AttachCollectionView::AttachCollectionView(QWidget* parent)
    : KeyboardNavigationWrappedCollectionView(parent), tiles_(new AttachItemModel(this)),
      painter_(new AttachCollectionViewItemView(this))
{
  setObjectName(QStringLiteral("AttachCollectionView"));
  setModel(tiles_);
  setItemDelegate(painter_);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Editing starts only where clickTile or editName asks for it, never from Qt's own triggers.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Only the vertical offset enters the coordinate conversions, so the grid must not scroll
  // sideways.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setMouseTracking(true);
  viewport()->setAcceptDrops(true);
}

void AttachCollectionView::setTileLayout(AttachCollectionLayout* layout)
{
  layout_ = layout;
  doItemsLayout();
}

PackageData* AttachCollectionView::data() const
{
  return mDelegate_ ? mDelegate_->getPackageData() : nullptr;
}

PackageNode::Ptr AttachCollectionView::nodeAt(const QModelIndex& index) const
{
  return index.isValid() ? tiles_->nodeAt(index.row()) : nullptr;
}

void AttachCollectionView::prepareLayout() const
{
  // Cheap to call again: the layout gets the present width and tile count each time, and its
  // frames are valid only for those.
  if (layout_)
    layout_->prepare(viewport()->width(), tiles_->rowCount());
}

int AttachCollectionView::verticalOffset() const
{
  return verticalScrollBar()->value();
}

QRect AttachCollectionView::visualRect(const QModelIndex& index) const
{
  if (!layout_ || !index.isValid())
    return {};
  // A tile at content height 500 with the view scrolled by 120 is drawn at 380.
  return layout_->frameOf(index.row()).translated(0, -verticalOffset());
}

QModelIndex AttachCollectionView::indexAt(const QPoint& point) const
{
  if (!layout_)
    return {};
  // The reverse of visualRect: the offset is added, and a one-pixel rectangle finds the tile under
  // the point. If frames overlap, the lowest item wins.
  const std::vector<int> items =
      layout_->itemsIn(QRect(point + QPoint(0, verticalOffset()), QSize(1, 1)));
  return items.empty() ? QModelIndex() : tiles_->index(items.front());
}

void AttachCollectionView::scrollTo(const QModelIndex& index, ScrollHint)
{
  const QRect frame = visualRect(index);
  if (frame.isEmpty())
    return;
  // Scrolls just far enough and leaves a visible tile alone. In a 400 high viewport scrolled by
  // 100, a tile whose bottom shows at 449 needs the offset 100 + 449 - 399 = 150. The top is
  // tested first, so it takes precedence for a tile that sticks out at both ends.
  const QRect area = viewport()->rect();
  if (frame.top() < area.top())
    verticalScrollBar()->setValue(verticalOffset() + frame.top());
  else if (frame.bottom() > area.bottom())
    verticalScrollBar()->setValue(verticalOffset() + frame.bottom() - area.bottom());
}

void AttachCollectionView::doItemsLayout()
{
  // Frames must be fresh before the base class and the scroll range use them.
  prepareLayout();
  QAbstractItemView::doItemsLayout();
  updateGeometries();
  viewport()->update();
}

void AttachCollectionView::updateGeometries()
{
  prepareLayout();
  const int content = layout_ ? layout_->contentSize().height() : 0;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(23);
  // A content height of 900 in a 400 high viewport gives the range 0 to 500; content that fits
  // gives 0 to 0.
  verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
  QAbstractItemView::updateGeometries();
}

void AttachCollectionView::scrollContentsBy(int dx, int dy)
{
  QAbstractItemView::scrollContentsBy(dx, dy);
  // Tiles are painted at offset-dependent places, so the whole viewport is drawn again after a
  // scroll.
  viewport()->update();
}

QModelIndex AttachCollectionView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
  const int count = tiles_->rowCount();
  if (count == 0)
    return {};
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  // Without a current tile, whatever key was pressed goes to the first one.
  if (current < 0)
    return tiles_->index(0);
  // Tiles per row: those on the first row.
  int perRow = 1;
  // Tops of 0, 0, 0 and 110 give 3 tiles per row, so Down from item 1 goes to item 4. Without a
  // layout a row counts as one tile.
  if (layout_)
    while (perRow < count && layout_->frameOf(perRow).top() == layout_->frameOf(0).top())
      ++perRow;
  int next = current;
  switch (action) {
  case MoveLeft:
  case MovePrevious:
    next = current - 1;
    break;
  case MoveRight:
  case MoveNext:
    next = current + 1;
    break;
  case MoveUp:
    next = current - perRow;
    break;
  case MoveDown:
    next = current + perRow;
    break;
  case MoveHome:
    next = 0;
    break;
  case MoveEnd:
    next = count - 1;
    break;
  default:
    break;
  }
  // With 5 tiles in rows of 3, Down from item 3 aims at 6 and ends on 4, and Up from item 1 aims
  // at -2 and ends on 0. Page keys fall to the default case and stay put.
  return tiles_->index(std::clamp(next, 0, count - 1));
}

void AttachCollectionView::setSelection(const QRect& rect,
                                        QItemSelectionModel::SelectionFlags flags)
{
  QItemSelection selection;
  // A rectangle dragged up or to the left has a negative size, hence normalized(). Each tile gets
  // a range of its own, because the tiles inside a rectangle need not have consecutive numbers.
  if (layout_)
    for (int item : layout_->itemsIn(rect.normalized().translated(0, verticalOffset())))
      selection.select(tiles_->index(item), tiles_->index(item));
  selectionModel()->select(selection, flags);
}

QRegion AttachCollectionView::visualRegionForSelection(const QItemSelection& selection) const
{
  QRegion region;
  for (const QModelIndex& index : selection.indexes())
    region += visualRect(index);
  return region;
}

void AttachCollectionView::paintEvent(QPaintEvent*)
{
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), NavTabBackgroundColor());
  if (!layout_)
    return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The visible part in content coordinates; only tiles that meet it are painted.
  const QRect area = viewport()->rect().translated(0, verticalOffset());
  for (int item : layout_->itemsIn(area)) {
    const QModelIndex index = tiles_->index(item);
    option.rect = visualRect(index);
    // The option is reused for every tile, so its state starts afresh here; otherwise one selected
    // tile would mark the ones after it.
    option.state = QStyle::State_Enabled;
    if (selectionModel()->isSelected(index))
      option.state |= QStyle::State_Selected;
    if (index == currentIndex() && hasFocus())
      option.state |= QStyle::State_HasFocus;
    painter_->paint(&painter, option, index);
  }
}

void AttachCollectionView::resizeEvent(QResizeEvent* event)
{
  QAbstractItemView::resizeEvent(event);
  updateGeometries();
  viewport()->update();
}

void AttachCollectionView::setupFirstResponder()
{
  QWidget* top = window();
  if (!top || !isVisible())
    return;
  QWidget* focus = top->focusWidget();
  // Takes the focus only from another widget of the window; if none has it, nothing changes.
  if (focus && focus != this)
    setFocus(Qt::MouseFocusReason);
}

void AttachCollectionView::mousePressEvent(QMouseEvent* event)
{
  const QModelIndex index = indexAt(event->position().toPoint());
  // Kept for mouseMoveEvent, which measures the drag distance from here. An invalid pressed_, from
  // a press beside the tiles, rules out a tile drag.
  pressAt_ = event->position().toPoint();
  pressed_ = index;
  if (!index.isValid()) {
    // Beside the tiles: the grid's own handling, which clears the selection.
    KeyboardNavigationWrappedCollectionView::mousePressEvent(event);
    setupFirstResponder();
    return;
  }
  // The base class is not called for a press on a tile, so its own selection rules do not compete
  // with clickTile. Other buttons only take the focus; contextMenuEvent does its own selecting.
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton)
    clickTile(index, event);
}

void AttachCollectionView::clickTile(const QModelIndex& index, const QMouseEvent* event)
{
  const PackageNode::Ptr node = nodeAt(index);
  PackageData* model = data();
  // Both answers are taken before the switch changes anything, so the decision rests on the
  // selection as it was before this click.
  const bool selected = AttachCollectionViewItemView::IsSelected(model, node.get());
  const bool alone = AttachCollectionViewItemView::IsSelectedOnly(model, node.get());
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int clicks = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
  using Click = AttachCollectionViewItemView::Click;
  switch (AttachCollectionViewItemView::decideClick(selected, alone, clicks, ctrl)) {
  case Click::OpenDouble:
    if (mController_)
      mController_->OnNavDoubleClick(node);
    return;
  case Click::SelectAlone:
    // The view's current index and the package's current node are both moved, as keys start from
    // the first and the delegate is given the second.
    setCurrentIndex(index);
    AttachCollectionViewItemView::selectCurrentNode(model, mDelegate_, node);
    return;
  case Click::AddToSelection:
    selectionModel()->select(index, QItemSelectionModel::Select);
    return;
  case Click::RemoveFromSelection:
    selectionModel()->select(index, QItemSelectionModel::Deselect);
    setupFirstResponder();
    return;
  case Click::Focus:
    setupFirstResponder();
    // A click on a text of a tile selected alone edits it.
    if (clicks == 1)
      for (auto field : {AttachCollectionViewItem::Name, AttachCollectionViewItem::Description})
        if (AttachCollectionViewItemView::fieldRect(visualRect(index), field)
                .contains(event->position().toPoint()) &&
            (tiles_->flags(index) & Qt::ItemIsEditable)) {
          // Must come before edit(), which has the delegate create the editor.
          painter_->setEditField(field);
          edit(index);
          return;
        }
    return;
  }
}

void AttachCollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton)
    return;
  if (!index.isValid()) {
    // A null node tells the controller that the click hit no tile.
    if (mController_)
      mController_->OnNavDoubleClick(nullptr);
    setupFirstResponder();
    return;
  }
  clickTile(index, event);
}

void AttachCollectionView::mouseMoveEvent(QMouseEvent* event)
{
  // The distance is the sum of both directions: with a start distance of 10, a move of 6 across
  // and 3 down still counts as a click, 6 and 5 starts the drag.
  if (!(event->buttons() & Qt::LeftButton) || !pressed_.isValid() ||
      (event->position().toPoint() - pressAt_).manhattanLength() <
          QApplication::startDragDistance())
    return;
  // A press that deselected its tile, as a Ctrl click can, must not drag the others.
  if (!selectionModel()->isSelected(pressed_))
    return;
  // Cleared first, because the drag runs its own event loop and the same press must not start a
  // second one.
  pressed_ = QModelIndex();
  startDrag(Qt::MoveAction);
}

void AttachCollectionView::mouseReleaseEvent(QMouseEvent*)
{
  pressed_ = QModelIndex();
}

// One line of "%d" per dragged tile, its place in the current folder.
void AttachCollectionView::startDrag(Qt::DropActions)
{
  QModelIndexList rows = selectionModel()->selectedIndexes();
  if (rows.isEmpty())
    return;
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex& row : rows)
    lines << QString::asprintf("%d", row.row());
  auto* mime = new QMimeData;
  mime->setText(lines.join(QLatin1Char('\n')));
  auto* drag = new QDrag(this);
  // The drag object takes ownership of the mime data.
  drag->setMimeData(mime);
  drag->exec(Qt::MoveAction);
}

void AttachCollectionView::keyPressEvent(QKeyEvent* event)
{
  // While a text is being edited, Delete and Return must not remove or open tiles.
  if (state() == EditingState) {
    KeyboardNavigationWrappedCollectionView::keyPressEvent(event);
    return;
  }
  const QModelIndex current = currentIndex();
  // The keypad flag is tolerated, since Enter on the numeric keypad carries it.
  const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
  switch (event->key()) {
  case Qt::Key_Backspace:
  case Qt::Key_Delete:
    // The key still reaches the base class after the deletion, unlike the cases that accept and
    // return.
    if (mDelegate_)
      mDelegate_->DeleteSelectedItems();
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (plain && current.isValid() && mController_) {
      mController_->OnNavDoubleClick(nodeAt(current));
      event->accept();
      return;
    }
    break;
  case Qt::Key_F2:
    if (plain && editName(current)) {
      event->accept();
      return;
    }
    break;
  case Qt::Key_Menu:
    // Without a current tile visualRect is empty, and the menu opens near the top left corner of
    // the viewport.
    popUpMenu(viewport()->mapToGlobal(visualRect(current).center()));
    event->accept();
    return;
  case Qt::Key_F10:
    if (event->modifiers() == Qt::ShiftModifier) {
      popUpMenu(viewport()->mapToGlobal(visualRect(current).center()));
      event->accept();
      return;
    }
    break;
  default:
    break;
  }
  KeyboardNavigationWrappedCollectionView::keyPressEvent(event);
}

bool AttachCollectionView::editName(const QModelIndex& index)
{
  const PackageNode::Ptr node = nodeAt(index);
  // False for a missing node, a tile that is not the only one selected or one that is read-only;
  // F2 then goes on to the base class.
  if (!node || !AttachCollectionViewItemView::IsSelectedOnly(data(), node.get()) ||
      !(tiles_->flags(index) & Qt::ItemIsEditable))
    return false;
  painter_->setEditField(AttachCollectionViewItem::Name);
  // AllEditTriggers forces the edit although the constructor switched every trigger off.
  if (!edit(index, AllEditTriggers, nullptr))
    return false;
  // The editor takes the keys, Escape and Return among them.
  if (QWidget* editor = indexWidget(index))
    editor->setFocus(Qt::OtherFocusReason);
  return true;
}

void AttachCollectionView::contextMenuEvent(QContextMenuEvent* event)
{
  const QModelIndex index = indexAt(event->pos());
  const PackageNode::Ptr node = nodeAt(index);
  // A tile outside the selection becomes the selection before the menu is built; one inside it
  // leaves a multiple selection whole.
  if (node && !AttachCollectionViewItemView::IsSelected(data(), node.get())) {
    AttachCollectionViewItemView::selectCurrentNode(data(), mDelegate_, node);
    setFocus(Qt::MouseFocusReason);
  }
  popUpMenu(event->globalPos());
  event->accept();
}

void AttachCollectionView::popUpMenu(const QPoint& global)
{
  if (!mDelegate_)
    return;
  const _t_DVMenu menu = mDelegate_->GetMenu(kContextMenuRButton, kContextMenuFromTile);
  if (!menu)
    return;
  DVMenuDoPopUp(menu, int16_t(global.x()), int16_t(global.y()), 0, 0);
  // The menu obtained from GetMenu is given back here, after its use.
  DVMenuRelease(menu);
}

// A change of appearance repaints every tile with its new colours.
void AttachCollectionView::changeEvent(QEvent* event)
{
  KeyboardNavigationWrappedCollectionView::changeEvent(event);
  if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange)
    return;
  // Notifying the package's folder reaches whatever else listens to its items; the update below
  // covers this viewport.
  if (PackageData* model = data())
    if (const PackageNode::Ptr folder = model->GetCurrentFolder())
      model->NotifyFolderItemsChanged(folder.get());
  viewport()->update();
}

bool AttachCollectionView::isFileDrag(const QDropEvent* event) const
{
  return !localFiles(event->mimeData()).isEmpty();
}

PackageNode::Ptr AttachCollectionView::dropTarget(const QPoint& at) const
{
  return nodeAt(indexAt(at));
}

void AttachCollectionView::dragEnterEvent(QDragEnterEvent* event)
{
  if (isFileDrag(event)) {
    const bool allowed = mDelegate_ && mDelegate_->HasPermToCreateAnnot();
    // A non-empty draggingFile_ doubles as the sign that the drag was allowed: dragMoveEvent and
    // dropEvent test it instead of asking for the permission again.
    if (allowed)
      draggingFile_ = localFiles(event->mimeData()).front();
    answerDrop(event, allowed, Qt::CopyAction);
    return;
  }
  // Tiles dragged inside the grid carry their indexes as text.
  if (event->mimeData() && event->mimeData()->hasText() && !event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void AttachCollectionView::dragMoveEvent(QDragMoveEvent* event)
{
  if (isFileDrag(event)) {
    answerDrop(event, !draggingFile_.isEmpty(), Qt::CopyAction);
    return;
  }
  const PackageNode::Ptr target = dropTarget(event->position().toPoint());
  // Asked anew on each move, as the answer depends on the tile under the pointer.
  answerDrop(event, mController_ && mController_->validateTileDrop(target, event), Qt::MoveAction);
}

void AttachCollectionView::dragLeaveEvent(QDragLeaveEvent* event)
{
  // Without this, the permission noted on entry would outlast the drag.
  draggingFile_.clear();
  event->accept();
}

void AttachCollectionView::dropEvent(QDropEvent* event)
{
  if (isFileDrag(event)) {
    const bool allowed = !draggingFile_.isEmpty() && mDelegate_;
    // The mark is read and then cleared before any file is added, so it is gone whatever the
    // additions do.
    draggingFile_.clear();
    if (allowed)
      for (const QString& path : localFiles(event->mimeData()))
        mDelegate_->AddFileOrDirectory(path, QFileInfo(path).isDir(), std::nullopt);
    answerDrop(event, allowed, Qt::CopyAction);
    return;
  }
  const PackageNode::Ptr target = dropTarget(event->position().toPoint());
  // For tiles the controller both performs the move and decides the answer; without one the drop
  // is refused.
  answerDrop(event, mController_ && mController_->acceptTileDrop(target, event), Qt::MoveAction);
}
