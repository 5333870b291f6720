// One tab of the tab bar: its title, a close button shown while the tab is
// selected or under the mouse, and clicks reported to its tab delegate.
// While selected it titles the frame window and sets the window's lock.
// Dragging it carries its document's path and its title, by which the bar
// finds the tab again.
#pragma once

#include "KeyboardNavigation/ViewWithFocusRing.h"

#include <QPointer>
#include <QString>

class QLabel;
class DocViewControllerProtocol;
class QMimeData;
class YSCloseButton;
class YSFrameDocument;
class YSTabBar;
class YSTabButton;

// Pasteboard types of a dragged tab.
inline constexpr char kTabFileType[] = "custom.tab.file";
inline constexpr char kTabTitleType[] = "custom.tab.title";

class YSTabDelegate {
public:
  virtual ~YSTabDelegate() = default;
  virtual void tabClose(YSTabButton*) {}
  virtual void tabSelect(YSTabButton*) {}
};

// What the bar and its tabs ask of the frame's client area that owns them;
// the frame implements it, so the bar needs nothing of the frame's classes.
class YSTabBarHost : public YSTabDelegate {
public:
  // The document of tab index (button order), null for the start tab.
  virtual YSFrameDocument* documentAt(int index) const = 0;
  // The document's tab index, -1 when it has none here.
  virtual int indexOfDoc(YSFrameDocument* doc) const = 0;
  virtual DocViewControllerProtocol* getDocViewController(YSFrameDocument* doc) const = 0;
  // Moves the tab at from to the gap to (counted before the move).
  virtual void tabMoveFrom(int from, int to) = 0;
  // The frame window the selected tab titles; null outside a frame.
  virtual QWidget* titleWindow() const = 0;
  // Opens a new blank document in a tab.
  virtual void newBlankDocument() = 0;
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
  YSCloseButton* closeButton() const { return close_; }
  bool isSelected() const { return _bSelected; }
  void setIsSelected(bool selected);
  // The label's text.
  QString title() const;
  // A null title shows one space and no tool tip.
  void setTitle(const QString& title);
  void setCloseState(bool hideClose) { _bHideClose = hideClose; }
  bool closeHidden() const { return _bHideClose; }
  bool isMouseIn() const { return _bMouseIn; }
  // The document of this tab, null for the start tab or outside a bar.
  YSFrameDocument* doc() const;

  void select();
  void close();
  void validateCloseButton();
  // Titles the window after this tab while it is selected.
  void validateFrameTitle();
  // Asks the document for the tab's title.
  void updateTitle();

  // What a drag of this tab carries; null when the tab has no document.
  QMimeData* dragMimeData() const;
  // The drag picture: the tab at 0.6 opacity without its close button.
  QPixmap dragPixmap();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  bool _bHideClose = false;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void applySelectedLook();

  YSTabDelegate* tabDelegate_ = nullptr;
  QPointer<YSTabBar> tabBar_;
  QLabel* label_ = nullptr;
  YSCloseButton* close_ = nullptr;
  QSize base_;
  QPointF lastMovePos_;
  bool _bMouseIn = false;
  bool _bSelected = false;
};
