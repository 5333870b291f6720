// The row of document tabs above a frame's documents: a scrolling strip
// of tab buttons (in tab order in the leading area of its tab stack, the
// new-tab button in the trailing area), the scroll arrows while the tabs
// do not fit, and the tab-list button. It keeps the selected tab in view
// and moves a dragged tab along while the drag passes over the bar.
#pragma once

#include "UITabbar/YSScrollBarView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QMenu;
class QMimeData;
class YSNavigateButton;
class YSNewButton;
class YSSecureButton;
class YSStackView;
class YSTabBarHost;
class YSTabButton;

class YSTabBar : public QWidget, public YSScrollBarDelegate {
  Q_OBJECT

public:
  // Drag answers.
  static constexpr int kDragNone = 0;
  static constexpr int kDragMove = 16;

  explicit YSTabBar(double height, QWidget* parent = nullptr);
  ~YSTabBar() override;

  // Not owned; the host outlives the bar.
  YSTabBarHost* host() const { return host_; }
  void setHost(YSTabBarHost* host) { host_ = host; }
  YSStackView* tabStack() const { return tabStack_; }
  YSScrollBarView* scrollStrip() const { return strip_; }
  YSScrollBarClipView* clipView() const;
  YSNavigateButton* navLeft() const { return navLeft_; }
  YSNavigateButton* navRight() const { return navRight_; }
  YSNavigateButton* navMenu() const { return navMenu_; }
  YSNewButton* newButton() const { return btnNew_; }
  double naviStep() const { return naviStep_; }
  // The window's lock, kept at the leading edge of the row.
  void setSecureButton(YSSecureButton* button);
  YSSecureButton* secureButton() const;

  QList<YSTabButton*> tabButtons() const;
  // A negative index inserts first, one past the end appends.
  void insertTab(YSTabButton* button, qint64 index);
  // Out-of-range indexes change nothing.
  void removeTab(qint64 index);
  // Makes that tab the only selected one; out of range changes nothing.
  void selectTab(qint64 index);
  // Keeps the new-tab button after the last tab while there is one.
  void updateNewButton();

  // The overflow pass: arrows shown while the tabs do not fit, and the
  // selected tab scrolled into view.
  void layoutPass();
  void setNeedsLayout();
  void updateNavigate();
  void onScroll() override;
  void naviAction(YSNavigateButton* sender);
  // The tab-list menu of naviAction on the menu button; the caller owns it.
  QMenu* makeTabListMenu();
  void newBlankPDF();

  // A drag at pos (bar coordinates) carrying data: moves the dragged tab
  // there and answers kDragMove, or kDragNone.
  int draggingUpdated(const QMimeData* data, const QPointF& pos);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void scrollClipTo(double origin);
  void popUpTabBarMenu(const QPoint& at);
  int findDraggedTab(const QString& path, const QString& title) const;

  YSTabBarHost* host_ = nullptr;
  double naviStep_ = 50;
  YSNavigateButton* navLeft_ = nullptr;
  YSNavigateButton* navRight_ = nullptr;
  YSNavigateButton* navMenu_ = nullptr;
  YSStackView* tabStack_ = nullptr;
  YSNewButton* btnNew_ = nullptr;
  YSScrollBarView* strip_ = nullptr;
  QPointer<YSSecureButton> secure_;
  bool layoutPending_ = false;
};
