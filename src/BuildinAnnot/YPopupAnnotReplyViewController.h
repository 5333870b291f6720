// One reply inside a note window: its header with the reply's number, its
// text and a button counting the replies to it, which opens the
// "Comments" panel with the reply selected.
#pragma once

#include "BuildinAnnot/YPopupAnnotBaseViewController.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class YPopupAnnotReplyViewController;

class YPopupAnnotReplyView : public QWidget {
  Q_OBJECT
public:
  explicit YPopupAnnotReplyView(QWidget* parent = nullptr);

  YPopupAnnotReplyViewController* controller() const { return controller_; }
  void setController(YPopupAnnotReplyViewController* controller) { controller_ = controller; }
  // The annotation colour darkened for the border.
  QColor borderColor() const;
  // point in this view's coordinates.
  void showRightMenu(QPoint point);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  QPointer<YPopupAnnotReplyViewController> controller_;
};

class YPopupAnnotReplyViewController : public YPopupAnnotBaseViewController {
  Q_OBJECT
public:
  YPopupAnnotReplyViewController(DDAnnot popup, DVPageView pageView);

  YPopupAnnotViewController* rootPopupController() override { return parent_; }
  bool checkValid() const override;
  void close() override;

  void onCreateWithParent(YPopupAnnotViewController* parent);
  void onCloseWithParent(YPopupAnnotViewController* parent);

  int32_t numReplies() const { return numReplies_; }
  // A negative count counts now.
  void updateNumReplies(int32_t count);
  void updateSubjextLabel() override;
  void updateCtrlColors() override;
  void onDidAddPopupAnnot(DDAnnot popup) override;
  void onDidRemovePopupAnnot(DDAnnot popup) override;
  void repliesButtonAction();

  QWidget* bottomBar() const { return bottomBar_; }
  QPushButton* repliesBtn() const { return repliesBtn_; }

private:
  void loadView();

  QPointer<YPopupAnnotViewController> parent_;
  int32_t numReplies_ = 0;
  QWidget* bottomBar_ = nullptr;
  QPushButton* repliesBtn_ = nullptr;
};

// Shows the "Comments" panel and selects the annotation in it.
void selectReplyAnnot(DDAnnot annot, DVPageView pageView);
