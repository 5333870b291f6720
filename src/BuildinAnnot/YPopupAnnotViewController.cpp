/*
 * Builds a note window, keeps its reply sections in step with the document and takes the picture
 * that stands in for the window while it is hidden. create() builds the widgets through
 * loadView(), which also makes one section per direct reply, then places and shows the window.
 * Later changes arrive through the add and remove hooks or syncReplies(), and both end in
 * dropCacheAndShow() when the window's content changed. That shows a hidden window again, and a
 * timer then takes a new picture and hides the window if needHide() says so. Focus and closing are
 * handled for the note's own editor and its sections together.
 */
#include "BuildinAnnot/YPopupAnnotViewController.h"

#include "BuildinAnnot/YPopupAnnotReplyViewController.h"
#include "BuildinAnnot/YPopupAnnotView.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVImageResources.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/YuAnnotView.h"
#include "PageView/YSPageView.h"

#include <folvane/dd.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The picture is taken a moment after the window shows, so that it shows
// the laid-out text.
constexpr int kCacheDelayMs = 150;

} // namespace

YPopupAnnotViewController::YPopupAnnotViewController(DDAnnot popup, DVPageView pageView)
    : YPopupAnnotBaseViewController(popup, pageView)
{}

YPopupAnnotViewController::~YPopupAnnotViewController()
{
  // The member list is emptied before the sections are deleted, so code reached from their
  // destructors finds no half-deleted section in it.
  const QList<YPopupAnnotReplyViewController*> replies = replyControllers_;
  replyControllers_.clear();
  qDeleteAll(replies);
}

void YPopupAnnotViewController::loadView()
{
  // Without a page view the root has no parent widget, and create() then leaves it unplaced and
  // unshown.
  YSPageView* page = pageView() ? YSPageView::fromHandle(pageView()) : nullptr;
  auto* root = new YPopupAnnotView(page ? page->viewport() : nullptr);
  root->setObjectName(QStringLiteral("noteWindow"));
  root->setController(this);
  // Without tracking, Qt sends moves just while a button is down, and the root view's raise and
  // grip cursor on hover depend on them.
  root->setMouseTracking(true);
  view_ = root;

  auto* column = new QVBoxLayout(root);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  // makeHeader must run before the close button is made: the button's parent is titleBar_, and the
  // cast below relies on that bar having a QHBoxLayout.
  makeHeader(root);
  closeBtn_ = new QToolButton(titleBar_);
  closeBtn_->setObjectName(QStringLiteral("closeButton"));
  closeBtn_->setAutoRaise(true);
  // A click on the button leaves the focus in the editor.
  closeBtn_->setFocusPolicy(Qt::NoFocus);
  static_cast<QHBoxLayout*>(titleBar_->layout())->addWidget(closeBtn_);
  connect(closeBtn_, &QToolButton::clicked, this, &YPopupAnnotViewController::closeBtnClicked);
  column->addWidget(titleBar_);

  scrollView_ = new QScrollArea(root);
  scrollView_->setFrameShape(QFrame::NoFrame);
  scrollView_->setWidgetResizable(true);
  scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stackView_ = new QWidget;
  stackView_->setObjectName(QStringLiteral("stackView"));
  stackLayout_ = new QVBoxLayout(stackView_);
  stackLayout_->setContentsMargins(2, 5, 2, 5);
  stackLayout_->setSpacing(5);
  stackLayout_->setAlignment(Qt::AlignTop);
  contentEdit_->setParent(stackView_);
  stackLayout_->addWidget(contentEdit_);
  // The scroll area takes ownership of the stack widget, which was created without a parent.
  scrollView_->setWidget(stackView_);
  column->addWidget(scrollView_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addStretch(1);
  dragImage_ = new QLabel(root);
  dragImage_->setObjectName(QStringLiteral("resizeGrip"));
  dragImage_->setFixedSize(12, 12);
  bottom->addWidget(dragImage_);
  column->addLayout(bottom);

  // The sections are created after the stack and its layout exist, and viewDidLoad runs once the
  // whole window is built.
  createReplyControllers();
  viewDidLoad();
}

void YPopupAnnotViewController::create()
{
  loadView();
  const DVPageView view = pageView();
  if (!view || !view_)
    return;
  DVRect device{};
  // Two frames of the same place are needed: pageFrame_ in page view coordinates for repainting,
  // and the viewport frame for the widget.
  pageFrame_ = YPopupMgr::pageFrame(view, popupAnnot_, &device, &edgeHeld_);
  view_->setGeometry(YPopupMgr::viewportFrame(view, popupAnnot_));
  view_->show();
  view_->raise();
}

void YPopupAnnotViewController::close()
{
  // Text still being edited in the replies is saved before the base class closes the window.
  for (YPopupAnnotReplyViewController* reply : replyControllers_)
    reply->saveEditText();
  YPopupAnnotBaseViewController::close();
}

bool YPopupAnnotViewController::isEditHasFocus() const
{
  if (YPopupAnnotBaseViewController::isEditHasFocus())
    return true;
  for (YPopupAnnotReplyViewController* reply : replyControllers_) {
    if (reply->isEditHasFocus())
      return true;
  }
  return false;
}

QWidget* YPopupAnnotViewController::getFocusEdit() const
{
  if (QWidget* own = YPopupAnnotBaseViewController::getFocusEdit())
    return own;
  for (YPopupAnnotReplyViewController* reply : replyControllers_) {
    if (QWidget* edit = reply->getFocusEdit())
      return edit;
  }
  return nullptr;
}

bool YPopupAnnotViewController::setFocusEdit(QWidget* view)
{
  if (YPopupAnnotBaseViewController::setFocusEdit(view))
    return true;
  for (YPopupAnnotReplyViewController* reply : replyControllers_) {
    if (reply->setFocusEdit(view))
      return true;
  }
  return false;
}

void YPopupAnnotViewController::updateCtrlColors()
{
  YPopupAnnotBaseViewController::updateCtrlColors();
  const QColor color = annotColor();
  // The colour counts as dark when its mean component is below 0.5: yellow (1, 1, 0) gives 0.67
  // and the normal pictures, blue (0, 0, 1) gives 0.33 and the dark ones.
  const bool dark = (color.redF() + color.greenF() + color.blueF()) / 3.0 < 0.5;
  if (closeBtn_)
    closeBtn_->setIcon(
        QIcon(QPixmap::fromImage(LoadImage(dark ? "popup_close_dark" : "popup_close", "png"))));
  if (dragImage_)
    dragImage_->setPixmap(
        QPixmap::fromImage(LoadImage(dark ? "popup_drag_dark" : "popup_drag", "png")));
}

YPopupAnnotReplyViewController*
YPopupAnnotViewController::getReplyControllerByPopup(DDAnnot popup) const
{
  for (YPopupAnnotReplyViewController* reply : replyControllers_) {
    if (DDAnnotEqual(reply->popupAnnot(), popup))
      return reply;
  }
  return nullptr;
}

YPopupAnnotReplyViewController*
YPopupAnnotViewController::getReplyControllerByAnnot(DDAnnot annot) const
{
  for (YPopupAnnotReplyViewController* reply : replyControllers_) {
    if (DDAnnotEqual(reply->annot(), annot))
      return reply;
  }
  return nullptr;
}

// Adds a section without looking for an existing one, so callers that may meet a known reply check
// first. The section is in the list before onCreateWithParent runs, so indexOfReply already finds
// it there.
YPopupAnnotReplyViewController* YPopupAnnotViewController::createReplyWithPopup(DDAnnot popup)
{
  auto* reply = new YPopupAnnotReplyViewController(popup, pageView());
  replyControllers_.append(reply);
  reply->onCreateWithParent(this);
  return reply;
}

void YPopupAnnotViewController::closeReplyWithController(YPopupAnnotBaseViewController* reply)
{
  auto* section = qobject_cast<YPopupAnnotReplyViewController*>(reply);
  // removeOne also guards against a second close of the same section, which ends here.
  if (!section || !replyControllers_.removeOne(section))
    return;
  section->onCloseWithParent(this);
  // Deletion waits for the event loop, since the call may come from the section's own code.
  section->deleteLater();
  // The sections after the closed one have moved up by one index, so the labels are refreshed.
  for (YPopupAnnotReplyViewController* other : replyControllers_)
    other->updateSubjextLabel();
}

void YPopupAnnotViewController::closeReplyWithPopup(DDAnnot popup)
{
  if (YPopupAnnotReplyViewController* reply = getReplyControllerByPopup(popup))
    closeReplyWithController(reply);
}

void YPopupAnnotViewController::createReplyControllers()
{
  std::optional<std::vector<DDAnnot>> replies;
  CallInEngineFrame([&] { replies = YuGetReplyAnnots(annot_, 0); });
  if (!replies)
    return;
  for (DDAnnot reply : *replies) {
    DDAnnot popup = YuNullAnnot();
    CallInEngineFrame([&] { popup = YuGetAnnotPopup(reply); });
    // A reply without a pop-up is represented by its own annotation, so popupAnnot() of a section
    // can be the reply itself.
    createReplyWithPopup(DDAnnotIsValid(popup) ? popup : reply);
  }
}

int YPopupAnnotViewController::indexOfReply(const YPopupAnnotBaseViewController* reply) const
{
  for (int i = 0; i < replyControllers_.size(); ++i) {
    if (replyControllers_[i] == reply)
      return i;
  }
  return -1;
}

void YPopupAnnotViewController::dropCacheAndShow()
{
  // A visible window paints itself and needs no picture to be dropped.
  if (!view_ || view_->isVisible())
    return;
  cachedDisplayRep_ = QPixmap();
  view_->show();
  repaintArea();
  // As drawing a shown window without a picture would.
  cacheDisplay(true);
}

void YPopupAnnotViewController::repaintArea() const
{
  const DVPageView view = pageView();
  if (YSPageView* page = view ? YSPageView::fromHandle(view) : nullptr)
    page->setNeedsDisplayInRect(pageFrame_);
}

void YPopupAnnotViewController::onDidAddPopupAnnot(DDAnnot popup)
{
  bool direct = false;
  CallInEngineFrame([&] {
    const DDAnnot parent = YuGetPopupParent(popup, 0);
    direct = DDAnnotIsValid(parent) && YuIsReplyOfAnnot(annot_, parent, 0);
  });
  // Replies to replies get no section, and a pop-up that already has one does not get a second.
  if (direct && !getReplyControllerByPopup(popup)) {
    createReplyWithPopup(popup);
    dropCacheAndShow();
  }
}

void YPopupAnnotViewController::onWillRemovePopupAnnot(DDAnnot popup)
{
  // The section goes before the removal, while the pop-up's parent can still be read. If the later
  // notice arrives too, closeReplyWithPopup finds no section and does nothing.
  onDidRemovePopupAnnot(popup);
}

void YPopupAnnotViewController::onDidRemovePopupAnnot(DDAnnot popup)
{
  bool deep = false;
  bool direct = false;
  CallInEngineFrame([&] {
    const DDAnnot parent = YuGetPopupParent(popup, 0);
    if (!DDAnnotIsValid(parent))
      return;
    // The two tests differ in the last argument. A deeper reply has no section here to close, but
    // its removal still refreshes the window.
    deep = YuIsReplyOfAnnot(annot_, parent, 1);
    direct = YuIsReplyOfAnnot(annot_, parent, 0);
  });
  if (!deep)
    return;
  if (direct)
    closeReplyWithPopup(popup);
  dropCacheAndShow();
}

// Matches sections and replies by annotation. With sections A and B and replies B and C, it closes
// A, keeps B and adds C.
void YPopupAnnotViewController::syncReplies()
{
  std::optional<std::vector<DDAnnot>> replies;
  CallInEngineFrame([&] { replies = YuGetReplyAnnots(annot_, 0); });
  // No list is not the same as an empty one: without a list the sections stay, while an empty list
  // closes them all.
  if (!replies)
    return;
  bool changed = false;
  // Sections whose reply is gone.
  const QList<YPopupAnnotReplyViewController*> sections = replyControllers_;
  // The loop runs over a copy, because closeReplyWithController changes replyControllers_.
  for (YPopupAnnotReplyViewController* section : sections) {
    const bool present = std::any_of(replies->begin(), replies->end(), [&](DDAnnot reply) {
      return DDAnnotEqual(reply, section->annot());
    });
    if (!present) {
      closeReplyWithController(section);
      changed = true;
    }
  }
  for (DDAnnot reply : *replies) {
    if (getReplyControllerByAnnot(reply))
      continue;
    DDAnnot popup = YuNullAnnot();
    CallInEngineFrame([&] { popup = YuGetAnnotPopup(reply); });
    createReplyWithPopup(DDAnnotIsValid(popup) ? popup : reply);
    changed = true;
  }
  // The counts are refreshed even if no section came or went, as a deeper reply may have changed
  // them.
  for (YPopupAnnotReplyViewController* section : replyControllers_)
    section->updateNumReplies(-1);
  if (changed)
    dropCacheAndShow();
}

void YPopupAnnotViewController::closeBtnClicked()
{
  CallInEngineFrame([&] { YuClosePopupAnnot(popupAnnot_); });
}

void YPopupAnnotViewController::cacheDisplay(bool delayed)
{
  if (delayed) {
    // Requests during the wait are merged: calls at 0 and 100 ms give one picture at 150 ms.
    if (cachePending_)
      return;
    cachePending_ = true;
    const uint64_t generation = generation_;
    // With this as the timer's context the callback is dropped if the controller dies first. A
    // generation that changed during the wait cancels the picture, but the pending flag is reset
    // either way.
    QTimer::singleShot(kCacheDelayMs, this, [this, generation] {
      cachePending_ = false;
      if (generation == generation_)
        delayCacheDisplay();
    });
    return;
  }
  if (!view_ || view_->isHidden())
    return;
  // The editor with the focus is noted before the grab and gets the focus back after it.
  QWidget* focus = getFocusEdit();
  cachedDisplayRep_ = view_->grab();
  if (focus)
    focus->setFocus(Qt::OtherFocusReason);
}

void YPopupAnnotViewController::delayCacheDisplay()
{
  // The picture must be taken before hiding, since cacheDisplay skips a hidden window. The repaint
  // after hiding lets the page view paint the picture in its place.
  cacheDisplay(false);
  if (needHide() && view_) {
    view_->hide();
    repaintArea();
  }
}
