// Paints tiles and edits their texts in place; also the click rules of a
// tile, as plain functions of the model's selection.
#pragma once

#include "Items/AttachCollectionViewItem.h"
#include "Package/PackageNode.h"

#include <QStyledItemDelegate>

class PackageData;
class PortfolioCmdDelegate;

class AttachCollectionViewItemView : public QStyledItemDelegate {
  Q_OBJECT

public:
  enum class Click {
    OpenDouble,  // the tile view opens the node
    SelectAlone, // selectCurrentNode
    AddToSelection,
    RemoveFromSelection,
    Focus, // nothing changes; the grid takes the focus
  };
  // selected, alone: the tile's node is in the model's selection, alone.
  static Click decideClick(bool selected, bool alone, int clickCount, bool ctrl);

  static bool IsSelected(const PackageData* data, const PackageNode* node);
  static bool IsSelectedOnly(const PackageData* data, const PackageNode* node);
  // The node becomes the only selected one and opens unless already open.
  static void selectCurrentNode(PackageData* data, PortfolioCmdDelegate* delegate,
                                const PackageNode::Ptr& node);

  // Where a field sits in a tile at tile.
  static QRect fieldRect(const QRect& tile, AttachCollectionViewItem::Field field);
  static QRect imageRect(const QRect& tile);

  explicit AttachCollectionViewItemView(QObject* parent = nullptr);

  // The field the next editor opens on.
  void setEditField(AttachCollectionViewItem::Field field) { editField_ = field; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

private:
  AttachCollectionViewItem::Field editField_ = AttachCollectionViewItem::Name;
};
