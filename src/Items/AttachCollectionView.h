// The tile grid of a portfolio folder. Tiles are the rows of an
// AttachItemModel, placed by a layout object and painted by the tile
// delegate: no widget per tile. Clicks, keys, the context menu and desktop
// file drops follow the portfolio's rules; every command goes to the
// controller, every selection change through the model.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWrappedCollectionView.h"
#include "Package/PackageNode.h"

#include <QPoint>
#include <QString>

class AttachCollectionController;
class AttachCollectionLayout;
class AttachCollectionViewItemView;
class AttachItemModel;
class PackageData;
class PortfolioCmdDelegate;

class AttachCollectionView : public KeyboardNavigationWrappedCollectionView {
  Q_OBJECT

public:
  explicit AttachCollectionView(QWidget* parent = nullptr);

  void setDelegate(PortfolioCmdDelegate* delegate) { mDelegate_ = delegate; }
  PortfolioCmdDelegate* delegate() const { return mDelegate_; }
  void setController(AttachCollectionController* controller) { mController_ = controller; }
  void setTileLayout(AttachCollectionLayout* layout);
  AttachCollectionLayout* tileLayout() const { return layout_; }
  AttachItemModel* tiles() const { return tiles_; }
  const QString& draggingFile() const { return draggingFile_; }

  // The grid takes the focus unless the window has none.
  void setupFirstResponder();
  // Opens the name editor of a tile selected alone.
  bool editName(const QModelIndex& index);
  PackageNode::Ptr nodeAt(const QModelIndex& index) const;

  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  void doItemsLayout() override;

protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  PackageData* data() const;
  void clickTile(const QModelIndex& index, const QMouseEvent* event);
  void popUpMenu(const QPoint& global);
  void prepareLayout() const;
  bool isFileDrag(const QDropEvent* event) const;
  PackageNode::Ptr dropTarget(const QPoint& at) const;

  PortfolioCmdDelegate* mDelegate_ = nullptr;
  AttachCollectionController* mController_ = nullptr;
  AttachCollectionLayout* layout_ = nullptr;
  AttachItemModel* tiles_ = nullptr;
  AttachCollectionViewItemView* painter_ = nullptr;
  QString draggingFile_;
  QPoint pressAt_;
  QModelIndex pressed_;
};
