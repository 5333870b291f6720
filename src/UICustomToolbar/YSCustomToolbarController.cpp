/*
 * Builds the strip's view once from the stored layout and refreshes its buttons before each
 * showing. The strip is held by a QPointer, which turns null if the widget is deleted.
 */
#include "UICustomToolbar/YSCustomToolbarController.h"

#include "Common/LifetimeLog.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UICustomToolbar/YSCustomToolbarView.h"

YSCustomToolbarController::~YSCustomToolbarController()
{
  qCDebug(lcLifetime, "YSCustomToolbarController is being deallocated");
}

YSCustomToolbarView* YSCustomToolbarController::toolbarview() const
{
  return toolbarview_;
}

void YSCustomToolbarController::viewWillAppear()
{
  // Asked for first because toolbarview_ is set only in loadView.
  view();
  if (toolbarview_)
    toolbarview_->validate();
}

QWidget* YSCustomToolbarController::loadView()
{
  auto* root = new KeyboardNavigationRootView;
  root->setName(QStringLiteral("CustomToolBar"));
  toolbarview_ = new YSCustomToolbarView(layout_);
  root->addOnlySubView(toolbarview_);
  root->buildKeyViewLoop();
  return root;
}
