// One tab of the tab bar: its title, a close button shown while the tab is
// selected or under the mouse, and clicks reported to its tab delegate.
// While selected it titles the frame window.
#pragma once

#include "KeyboardNavigation/ViewWithFocusRing.h"

#include <QPointer>
#include <QString>

class QLabel;
class QToolButton;
class YSTabBar;
class YSTabButton;

class YSTabDelegate {
public:
  virtual ~YSTabDelegate() = default;
  virtual void tabClose(YSTabButton*) {}
  virtual void tabSelect(YSTabButton*) {}
};

class YSTabButton : public ViewWithFocusRing {
  Q_OBJECT

public:
  YSTabButton(const QSizeF& size, QWidget* parent = nullptr);
  ~YSTabButton() override;

  // Not owned; the delegate outlives its buttons.
  YSTabDelegate* tabDelegate() const { return tabDelegate_; }
  void setTabDelegate(YSTabDelegate* delegate) { tabDelegate_ = delegate; }
  YSTabBar* tabBar() const;
  void setTabBar(YSTabBar* bar);

  QLabel* label() const { return label_; }
  bool isSelected() const { return _bSelected; }
  void setIsSelected(bool selected);
  // The label's text.
  QString title() const;
  // A null title shows one space and no tool tip.
  void setTitle(const QString& title);
  void setCloseState(bool hideClose) { _bHideClose = hideClose; }
  bool closeHidden() const { return _bHideClose; }

  void select();
  void close();
  void validateCloseButton();
  // Titles the window after this tab while it is selected.
  void validateFrameTitle();

  bool _bHideClose = false;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  YSTabDelegate* tabDelegate_ = nullptr;
  QPointer<YSTabBar> tabBar_;
  QLabel* label_ = nullptr;
  QToolButton* close_ = nullptr;
  bool _bMouseIn = false;
  bool _bSelected = false;
};
