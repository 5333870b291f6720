/*
 * Builds one pane, a root view holding a page view with two rulers, and ties it to the window's
 * keyboard navigation. An event filter on the root triggers the joining when the root is first
 * shown, and joined_ records success so that closing undoes it once. Both views are held by
 * guarded pointers, so calls after their destruction do nothing.
 */
#include "PageView/YSPageViewController.h"

#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootPageView.h"
#include "PageView/YSPageView.h"
#include "PageView/YSRulerUnits.h"
#include "PageView/YSRulerView.h"

#include <QEvent>

YSPageViewController::YSPageViewController(YSLayoutPrefs* prefs, QObject* parent) : QObject(parent)
{
  root_ = new KeyboardNavigationRootPageView;
  pageView_ = new YSPageView(prefs);
  pageView_->setRulerViews(new YSRulerView(pageView_, Qt::Horizontal),
                           new YSRulerView(pageView_, Qt::Vertical));
  root_->addOnlySubView(pageView_);
  root_->installEventFilter(this);
}

YSPageViewController::~YSPageViewController()
{
  // Leaves the navigation list while the root still exists; willClose may already have run, and
  // joined_ stops a second removal.
  willClose();
  // The filter would see the root's last events while it is half destroyed.
  if (root_)
    root_->removeEventFilter(this);
  delete root_.data();
}

bool YSPageViewController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == root_ && event->type() == QEvent::Show && !joined_)
    viewDidAppear();
  return QObject::eventFilter(watched, event);
}

void YSPageViewController::viewDidAppear()
{
  if (!root_)
    return;
  root_->setName("DocPageView");
  // In another kind of window joined_ stays false, so the next Show event tries again.
  if (auto* window = qobject_cast<KeyboardNavigationMainWindow*>(root_->window())) {
    window->addChildItem(root_);
    joined_ = true;
  }
}

void YSPageViewController::willClose()
{
  if (root_ && joined_) {
    if (auto* window = qobject_cast<KeyboardNavigationMainWindow*>(root_->window()))
      window->removeChildItem(root_);
    joined_ = false;
  }
  if (pageView_)
    pageView_->willClose();
}

void YSPageViewController::invalidatePageView()
{
  if (pageView_)
    pageView_->invalidateRect(nullptr);
}

bool YSPageViewController::rulersVisible() const
{
  return pageView_ && pageView_->rulersVisible();
}

void YSPageViewController::setRulersVisible(bool visible)
{
  if (pageView_)
    pageView_->setRulersVisible(visible);
}

void YSPageViewController::setRulerUnit(int32_t unit)
{
  if (!pageView_)
    return;
  // The rulers come back as plain widgets; one that lacks the unit interface is passed over.
  for (QWidget* ruler : {pageView_->horizontalRuler(), pageView_->verticalRuler()})
    if (auto* units = dynamic_cast<YSRulerUnits*>(ruler))
      units->setUnitType(unit);
}
