#include "UICustomToolbar/YSCustomToolbarController.h"

#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UICustomToolbar/YSCustomToolbarView.h"

#include <cstdio>

YSCustomToolbarController::~YSCustomToolbarController()
{
  std::printf("YSCustomToolbarController is being deallocated\n");
  std::fflush(stdout);
}

YSCustomToolbarView* YSCustomToolbarController::toolbarview() const
{
  return toolbarview_;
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
