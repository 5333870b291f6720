// The details view's table: clicks on selected rows start an edit or open
// the row, keys delete, open, edit and show the row menu, and drags and
// drops go to the details view.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <QTableView>

#include <functional>

class PortfolioCmdDelegate;
class YSPortfolioDetailViewController;

class AttachTableView : public QTableView {
  Q_OBJECT

public:
  explicit AttachTableView(QWidget* parent = nullptr);

  PortfolioCmdDelegate* getDelegate() const { return mDelegate; }
  void setDelegate(PortfolioCmdDelegate* delegate) { mDelegate = delegate; }
  YSPortfolioDetailViewController* getController() const { return mController; }
  void setController(YSPortfolioDetailViewController* controller) { mController = controller; }

  bool isEditing() const { return state() == QAbstractItemView::EditingState; }

  // Adjusts the selection to the row at pos (viewport coordinates) and
  // answers the row menu; it belongs to the caller.
  _t_DVMenu menuForEvent(const QPoint& pos);
  // Shows a menu at a global position; tests record instead.
  using MenuRunner = std::function<void(_t_DVMenu menu, const QPoint& global)>;
  void setMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void popUpMenuAt(const QPoint& pos);

  PortfolioCmdDelegate* mDelegate = nullptr;
  YSPortfolioDetailViewController* mController = nullptr;
  MenuRunner runMenu_;
};
