/*
 * Stacks an optional tool strip over the client view and wraps both in a YSFrameView, which sends
 * unhandled keys and right clicks back to this controller. The stack is made in the constructor,
 * the rest when view() first calls loadView, so a strip can be put in place before the view
 * exists. Steps that need the window therefore test isViewLoaded first, because view() would
 * otherwise build the view as a side effect. Calls about documents and tabs go straight on to the
 * client view controller, and no document state is kept here.
 */
#include "UIFrame/YSFrameViewController.h"

#include "Common/LifetimeLog.h"
#include "Common/YSStackView.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootToolbar.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameView.h"
#include "UIUtil/YSColor.h"

#include <QKeyEvent>
#include <QVBoxLayout>

YSFrameViewController::YSFrameViewController(QObject* parent)
    : YSViewController(parent), stackView_(new YSStackView),
      clientViewController_(new YSClientViewController(this))
{}

YSFrameViewController::~YSFrameViewController()
{
  // The stack has no parent until the layout in loadView adopts it, so a controller whose view was
  // never built must delete it here. Once adopted, it goes with the frame view, which the base
  // destructor deletes.
  if (stackView_ && !stackView_->parent())
    delete stackView_.data();
  qCDebug(lcLifetime, "YSFrameViewController is being deallocated");
}

QWidget* YSFrameViewController::loadView()
{
  stackView_->setOrientation(Qt::Vertical);
  // The gap of 1 lets the stack's separator colour show through as a thin line between the strip
  // and the client view.
  stackView_->setSpacing(1.0);
  stackView_->setBackgroundColor(YSColor::separatorColor());
  QWidget* client = clientViewController_->view();
  client->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  stackView_->addView(client, YSStackView::Center);

  auto* frameView = new YSFrameView;
  frameView->setViewController(this);
  auto* layout = new QVBoxLayout(frameView);
  layout->setContentsMargins(0, 0, 0, 0);
  // Reparents the stack to the frame view, which owns it from here on.
  layout->addWidget(stackView_);
  return frameView;
}

int YSFrameViewController::numDocs() const
{
  return clientViewController_->numDocs();
}

int YSFrameViewController::numTabs() const
{
  return clientViewController_->numTabs();
}

bool YSFrameViewController::isCustomToolbarShown() const
{
  return !stackView_->viewsInGravity(YSStackView::Top).isEmpty();
}

void YSFrameViewController::showCustomToolbar(YSViewController* strip)
{
  if (!strip)
    return;
  // If this strip is already the only one on top, nothing is done, so viewWillAppear does not run
  // twice. isViewLoaded is asked before view(), so the comparison never builds a view.
  const QList<QWidget*> top = stackView_->viewsInGravity(YSStackView::Top);
  if (top.size() == 1 && strip->isViewLoaded() && top.first() == strip->view())
    return;
  QWidget* view = strip->view();
  // Must come before setViews, as the strip is promised this call before its container puts it on
  // screen.
  strip->viewWillAppear();
  stackView_->setViews({view}, YSStackView::Top);
  // Without a loaded view there is no window to ask: the strip still goes into the stack, but the
  // keyboard links below are left out.
  auto* window = isViewLoaded()
                     ? qobject_cast<KeyboardNavigationMainWindow*>(this->view()->window())
                     : nullptr;
  // Only a strip whose view is a KeyboardNavigationRootView joins the window's keyboard
  // navigation, as the item after the toolbar. Other views are just shown.
  auto* area = qobject_cast<KeyboardNavigationRootView*>(view);
  if (window && area) {
    window->addChildItem(area);
    window->getToolBarObject()->setNextItem(area);
  }
}

void YSFrameViewController::hideCustomToolbar()
{
  stackView_->setViews({}, YSStackView::Top);
  auto* window =
      isViewLoaded() ? qobject_cast<KeyboardNavigationMainWindow*>(view()->window()) : nullptr;
  // Undoes the link made by showCustomToolbar, so the toolbar no longer names the removed strip as
  // its next item.
  if (window)
    window->getToolBarObject()->setNextItem(nullptr);
}

void YSFrameViewController::enterFullScreen()
{
  // The strip goes before the client view changes. exitFullScreen does not put it back, so whoever
  // wants it again must call showCustomToolbar.
  hideCustomToolbar();
  clientViewController_->enterFullScreen();
}

void YSFrameViewController::exitFullScreen()
{
  clientViewController_->exitFullScreen();
}

bool YSFrameViewController::performKeyEquivalent(QKeyEvent* event)
{
  // Control+Command+F: Meta+Ctrl+F without Shift; F11 as Linux desktops do.
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  // Alt is not tested, so Meta+Ctrl+Alt+F matches too, while F11 below must come with no modifier
  // at all.
  const bool metaControlF = event->key() == Qt::Key_F && (modifiers & Qt::MetaModifier) &&
                            (modifiers & Qt::ControlModifier) && !(modifiers & Qt::ShiftModifier);
  if (metaControlF || (event->key() == Qt::Key_F11 && modifiers == Qt::NoModifier)) {
    if (isViewLoaded()) {
      if (YSFrameController* frame = YSFrameController::controllerOfWindow(view()->window()))
        frame->toggleFullScreen();
    }
    // The key counts as handled even when no frame controller was found, so the client view
    // controller never sees the full-screen keys.
    return true;
  }
  return clientViewController_->performKeyEquivalent(event);
}

void YSFrameViewController::rightMouseDown()
{
  if (!isViewLoaded())
    return;
  QWidget* window = view()->window();
  // Shown first, since raising and activating have no visible effect on a hidden window.
  window->show();
  window->raise();
  window->activateWindow();
}

// clang-format off
YSViewController* YSFrameViewController::getCurrentStartViewController() const { return clientViewController_->getCurrentStartViewController(); }
DocViewControllerProtocol* YSFrameViewController::getCurrentDocViewController() const { return clientViewController_->getCurrentDocViewController(); }
DocViewControllerProtocol* YSFrameViewController::getDocViewController(YSFrameDocument* doc) const { return clientViewController_->getDocViewController(doc); }
YSFrameDocument* YSFrameViewController::getDocumentAt(int index) const { return clientViewController_->documentAt(index); }
YSFrameDocument* YSFrameViewController::getCurrentDocument() const { return clientViewController_->getCurrentDocument(); }
YSFrameDocument* YSFrameViewController::getDocument() const { return clientViewController_->getDocument(); }
void YSFrameViewController::activeDocument(YSFrameDocument* doc) { clientViewController_->activeDocument(doc); }
void YSFrameViewController::showWithDoc(YSFrameDocument* doc, DocViewControllerProtocol* controller) { clientViewController_->showWithDoc(doc, controller); }
void YSFrameViewController::hideWithDoc(YSFrameDocument* doc) { clientViewController_->hideWithDoc(doc); }
bool YSFrameViewController::closeDocs() { return clientViewController_->closeDocs(); }
void YSFrameViewController::closeCurrentTab() { clientViewController_->closeCurrentTab(); }
void YSFrameViewController::changeDoc(YSFrameDocument* oldDoc, YSFrameDocument* newDoc) { clientViewController_->changeDoc(oldDoc, newDoc); }
void YSFrameViewController::updateFrameTitle() { clientViewController_->updateFrameTitle(); }
void YSFrameViewController::updateTabTitleWithDoc(YSFrameDocument* doc) { clientViewController_->updateTabTitleWithDoc(doc); }
void YSFrameViewController::updateTabTitleWithDoc(YSFrameDocument* doc, const QString& title) { clientViewController_->updateTabTitleWithDoc(doc, title); }
void YSFrameViewController::updateTabTitles() { clientViewController_->updateTabTitles(); }
// clang-format on

YSStackView* YSFrameViewController::stackView() const
{
  // Null once the stack has been destroyed along with the frame view.
  return stackView_.data();
}
