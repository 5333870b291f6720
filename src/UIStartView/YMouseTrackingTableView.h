// A table that tells its delegate which row the pointer is over. Leaving
// through a widget that covers a row (a floating button) is caught by a
// 0.1 s timer that looks where the pointer is. Key presses go first to the
// nearest keyboard-navigation root view.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QTableView>

#include <functional>

class QTimer;
class YMouseTrackingTableView;

class YMouseTrackingTableViewDelegate {
public:
  virtual ~YMouseTrackingTableViewDelegate() = default;
  // Rows are -1 when the pointer is over none; location is in the
  // viewport's coordinates.
  virtual void tableViewOnMouseMovedToRow(YMouseTrackingTableView* table, int row, int previousRow,
                                          const QPoint& location) = 0;
};

class YMouseTrackingTableView : public QTableView {
  Q_OBJECT
public:
  explicit YMouseTrackingTableView(QWidget* parent = nullptr);
  ~YMouseTrackingTableView() override;

  YMouseTrackingTableViewDelegate* mouseTrakingDelegate() const { return delegate_; }
  // Not owned; the delegate clears itself before it goes.
  void setMouseTrakingDelegate(YMouseTrackingTableViewDelegate* delegate) { delegate_ = delegate; }
  int mouseInRow() const { return mouseInRow_; }

  // Where the pointer is on the screen; QCursor::pos() unless replaced.
  void setCursorPositionSource(std::function<QPoint()> source);

  // Re-reads the rows after they changed under the pointer.
  void updateTrackingAreas();
  void checkMouseInRow();
  void startMouseExitTimer();
  void invalidateMouseExitTimer();
  void onMouseExitTimer();
  // Null when no exit timer runs.
  const QTimer* mouseExitTimer() const { return exitTimer_; }

protected:
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void reset() override;

private:
  void trackPointer(const QPoint& location, bool exited);
  QPoint pointerInViewport() const;

  YMouseTrackingTableViewDelegate* delegate_ = nullptr;
  int mouseInRow_ = -1;
  QTimer* exitTimer_ = nullptr;
  std::function<QPoint()> cursorPosition_;
};
