// A note window: the note's editor with one reply section per direct reply
// below it, a close button and a resize grip; a child of the page view's
// viewport over the pop-up's rectangle. Hidden, it leaves a picture of
// itself for the page view to paint.
#pragma once

#include "BuildinAnnot/YPopupAnnotBaseViewController.h"

#include <QList>
#include <QPixmap>
#include <QRect>

class QLabel;
class QScrollArea;
class QToolButton;
class YPopupAnnotReplyViewController;

class YPopupAnnotViewController : public YPopupAnnotBaseViewController {
  Q_OBJECT
public:
  YPopupAnnotViewController(DDAnnot popup, DVPageView pageView);
  ~YPopupAnnotViewController() override;

  // Builds the window and places it at the note rectangle, in front.
  void create();
  void close() override;

  YPopupAnnotViewController* rootPopupController() override { return this; }
  bool checkValid() const override { return true; }
  bool isEditHasFocus() const override;
  QWidget* getFocusEdit() const override;
  bool setFocusEdit(QWidget* view) override;
  void updateCtrlColors() override;

  QToolButton* closeBtn() const { return closeBtn_; }
  QLabel* dragImage() const { return dragImage_; }
  QScrollArea* scrollView() const { return scrollView_; }
  QWidget* titleBar() const { return titleBar_; }
  const QList<YPopupAnnotReplyViewController*>& replyControllers() const
  {
    return replyControllers_;
  }

  YPopupAnnotReplyViewController* getReplyControllerByPopup(DDAnnot popup) const;
  YPopupAnnotReplyViewController* getReplyControllerByAnnot(DDAnnot annot) const;
  YPopupAnnotReplyViewController* createReplyWithPopup(DDAnnot popup);
  void closeReplyWithController(YPopupAnnotBaseViewController* reply);
  void closeReplyWithPopup(DDAnnot popup);
  void createReplyControllers();
  // The index of a reply among the window's children, or -1.
  int indexOfReply(const YPopupAnnotBaseViewController* reply) const;

  void onDidAddPopupAnnot(DDAnnot popup) override;
  void onWillRemovePopupAnnot(DDAnnot popup) override;
  void onDidRemovePopupAnnot(DDAnnot popup) override;
  // Brings the reply sections in line with the note's direct replies on
  // its page after annotations came or went.
  void syncReplies();

  void closeBtnClicked();

  void cacheDisplay(bool delayed);
  void delayCacheDisplay();
  bool isDisplayCached() const { return !cachedDisplayRep_.isNull(); }
  const QPixmap& cachedDisplay() const { return cachedDisplayRep_; }

  // Where the window was last placed on the page, in the page view's view
  // coordinates.
  QRect pageFrame() const { return pageFrame_; }
  // Whether that place was moved to keep the window inside the visible
  // page area: then the window stays at the view's edge as the page scrolls.
  bool isEdgeHeld() const { return edgeHeld_; }
  void setPageFrame(const QRect& frame, bool edgeHeld)
  {
    pageFrame_ = frame;
    edgeHeld_ = edgeHeld;
  }
  // Paints the window's area again, keeping the page's render: the picture
  // of a hidden window lies over the render, never in it.
  void repaintArea() const;

private:
  void loadView();
  void dropCacheAndShow();

  QToolButton* closeBtn_ = nullptr;
  QLabel* dragImage_ = nullptr;
  QScrollArea* scrollView_ = nullptr;
  QList<YPopupAnnotReplyViewController*> replyControllers_;
  QPixmap cachedDisplayRep_;
  QRect pageFrame_;
  bool edgeHeld_ = false;
  bool cachePending_ = false;
};
