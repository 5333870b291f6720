/*
 * Draws tiles, supplies their in-place editors and decides what a click on a tile means. Tile
 * contents come straight from the item model rather than through its roles, so painting a tile for
 * the first time also fills it. An edit passes from createEditor to setEditorData and, on commit,
 * to setModelData, which hands the text to the tile. The static helpers keep no state and read the
 * selection from the package data at each call.
 */
#include "Items/AttachCollectionViewItemView.h"

#include "Items/AttachItemModel.h"
#include "Items/EditableTextFieldInAttachItem.h"
#include "Package/PackageData.h"
#include "Package/PackageInfo.h"
#include "Package/PortfolioCmdDelegate.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kInset = 10;
constexpr int kTextHeight = 22;

// Gives null for an index that is invalid or belongs to another kind of model, and callers then do
// nothing. The const is cast away because asking for a tile may fill its slot.
AttachItemModel* tilesOf(const QModelIndex& index)
{
  return qobject_cast<AttachItemModel*>(const_cast<QAbstractItemModel*>(index.model()));
}

} // namespace

AttachCollectionViewItemView::Click
AttachCollectionViewItemView::decideClick(bool selected, bool alone, int clickCount, bool ctrl)
{
  // The order of the tests matters: a double click on a selected tile opens it even with ctrl
  // held, while one on an unselected tile only selects it. Without ctrl, a click on one of three
  // selected tiles gives SelectAlone, and a click on the sole selected tile gives Focus.
  if (clickCount >= 2 && selected)
    return Click::OpenDouble;
  if (!selected)
    return ctrl ? Click::AddToSelection : Click::SelectAlone;
  if (ctrl)
    return Click::RemoveFromSelection;
  return alone ? Click::Focus : Click::SelectAlone;
}

bool AttachCollectionViewItemView::IsSelected(const PackageData* data, const PackageNode* node)
{
  if (!data || !node)
    return false;
  std::vector<PackageNode::Ptr> selected;
  data->GetSelectedNodes(selected);
  return std::any_of(selected.begin(), selected.end(),
                     [&](const PackageNode::Ptr& each) { return each.get() == node; });
}

bool AttachCollectionViewItemView::IsSelectedOnly(const PackageData* data, const PackageNode* node)
{
  // The count is tested first, so the selection is copied and searched only when it holds exactly
  // one node.
  return data && data->GetSelectedCount() == 1 && IsSelected(data, node);
}

void AttachCollectionViewItemView::selectCurrentNode(PackageData* data,
                                                     PortfolioCmdDelegate* delegate,
                                                     const PackageNode::Ptr& node)
{
  if (!data || !node)
    return;
  // Selection and opening are checked separately: a node already selected alone can still be
  // opened, and one already open can still become the only selection.
  if (!IsSelectedOnly(data, node.get()))
    data->SetSelectedNodes({node});
  if (delegate && data->GetCurrentOpenedNode() != node)
    delegate->OnOpenAttachFile(node, true, false);
}

QRect AttachCollectionViewItemView::imageRect(const QRect& tile)
{
  // 160 x 150 in a 180 x 220 tile: thumbnails of that size are drawn unscaled.
  return QRect(tile.x() + kInset, tile.y() + kInset - 2, tile.width() - 2 * kInset,
               tile.height() - 2 * kTextHeight - 26);
}

QRect AttachCollectionViewItemView::fieldRect(const QRect& tile,
                                              AttachCollectionViewItem::Field field)
{
  // Rows are counted up from the bottom edge, the name two and the description one.
  // QRect::bottom() is one less than y plus height, hence the + 1. In a 180 x 220 tile at 0,0 the
  // name starts at 220 - 5 - 44 = 171 and the description at 193, which leaves 5 pixels below.
  const int below = field == AttachCollectionViewItem::Name ? 2 : 1;
  return QRect(tile.x() + kInset / 2, tile.bottom() + 1 - kInset / 2 - below * kTextHeight,
               tile.width() - kInset, kTextHeight);
}

AttachCollectionViewItemView::AttachCollectionViewItemView(QObject* parent)
    : QStyledItemDelegate(parent)
{}

void AttachCollectionViewItemView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
  AttachItemModel* tiles = tilesOf(index);
  if (!tiles)
    return;
  const AttachCollectionViewItem& tile = tiles->item(index.row());
  const QRect& r = option.rect;
  // Looked up at each paint, so that a change of appearance shows at once.
  const bool selected = option.state & QStyle::State_Selected;
  painter->fillRect(r, selected ? NavTileItemSelectedColor() : NavTileItemBackgroundColor());
  tile.image().paint(painter, imageRect(r));
  painter->setPen(option.palette.color(QPalette::Text));
  const QFontMetrics metrics(option.font);
  const QRect name = fieldRect(r, AttachCollectionViewItem::Name);
  const QRect desc = fieldRect(r, AttachCollectionViewItem::Description);
  painter->setFont(option.font);
  // Eliding in the middle keeps both ends of a long name readable, including a file extension.
  painter->drawText(name, Qt::AlignCenter | Qt::TextSingleLine,
                    metrics.elidedText(tile.name(), Qt::ElideMiddle, name.width()));
  painter->drawText(desc, Qt::AlignCenter | Qt::TextSingleLine,
                    metrics.elidedText(tile.desc(), Qt::ElideRight, desc.width()));
}

QSize AttachCollectionViewItemView::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
  return QSize(180, 220);
}

QWidget* AttachCollectionViewItemView::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                    const QModelIndex&) const
{
  // The editor remembers its own field, so a later setEditField affects the next editor and not
  // this one.
  auto* field = new EditableTextFieldInAttachItem(editField_, parent);
  field->setAlignment(Qt::AlignCenter);
  // createEditor is const, but emitting closeEditor needs a non-const delegate. The revert hint
  // makes the view close the editor without committing its text.
  auto* self = const_cast<AttachCollectionViewItemView*>(this);
  connect(field, &EditableTextFieldInAttachItem::cancelled, self, [self, field] {
    Q_EMIT self->closeEditor(field, QAbstractItemDelegate::RevertModelCache);
  });
  return field;
}

void AttachCollectionViewItemView::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  auto* field = qobject_cast<EditableTextFieldInAttachItem*>(editor);
  AttachItemModel* tiles = tilesOf(index);
  if (field && tiles)
    field->setText(tiles->item(index.row()).text(field->field()));
}

void AttachCollectionViewItemView::setModelData(QWidget* editor, QAbstractItemModel*,
                                                const QModelIndex& index) const
{
  auto* field = qobject_cast<EditableTextFieldInAttachItem*>(editor);
  AttachItemModel* tiles = tilesOf(index);
  // endEdit returns what the tile now shows, so after a refused edit the editor displays the
  // node's text instead of the typed one.
  if (field && tiles)
    field->setText(tiles->item(index.row()).endEdit(field->field(), field->text()));
}

void AttachCollectionViewItemView::updateEditorGeometry(QWidget* editor,
                                                        const QStyleOptionViewItem& option,
                                                        const QModelIndex&) const
{
  if (auto* field = qobject_cast<EditableTextFieldInAttachItem*>(editor))
    editor->setGeometry(fieldRect(option.rect, field->field()));
}
