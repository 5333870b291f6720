// The root view of a note window over the page: moved by its title bar,
// resized by its grip, brought to front under the mouse; its context menu
// is the annotation's. The page view stacks its other children below
// views of this class.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QPointer>
#include <QWidget>

class YPopupAnnotViewController;

// Makes the pop-up the document's "Annotation" selection and passes a
// right click at the page view point to the handler of the note's subtype,
// which builds the context menu.
void YuPopupRightClick(DVPageView view, DDAnnot popup, QPointF viewPoint);

class YPopupAnnotView : public QWidget {
  Q_OBJECT
public:
  explicit YPopupAnnotView(QWidget* parent = nullptr);

  YPopupAnnotViewController* controller() const { return controller_; }
  void setController(YPopupAnnotViewController* controller) { controller_ = controller; }
  bool isMouseIn() const { return isMouseIn_; }
  void setIsMouseIn(bool in) { isMouseIn_ = in; }

  // point in this view's coordinates.
  void showRightMenu(QPoint point);
  // Whether this is the note window the mouse is over, not one below.
  bool isFrontMost(QPoint globalMouse) const;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  // Runs the page view's rectangle drag and writes the result as the
  // pop-up's "Rect" when it moved.
  void dragFrame(QPoint point, bool resize);

  QPointer<YPopupAnnotViewController> controller_;
  bool isMouseIn_ = false;
};
