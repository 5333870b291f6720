/*
 * Finds a view's navigator by walking up its parent widgets, and accepts a drop only if it started
 * there and the delegate agrees.
 */
#include "UIPortfolio/PortfolioNavDrag.h"

#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/PortfolioDragSource.h"

#include <QDropEvent>
#include <QWidget>

const QWidget* PortfolioNavigatorOf(const QWidget* view)
{
  for (const QWidget* up = view; up; up = up->parentWidget())
    if (up->objectName() == QLatin1String("PortfolioView"))
      return up;
  return view ? view->window() : nullptr;
}

bool ValidateNavigatorDrag(PortfolioCmdDelegate* delegate, const PackageNode::Ptr& target,
                           const QDropEvent* event, const QWidget* view)
{
  // The null checks come first because the later calls use event and delegate.
  return delegate && event && PortfolioDragFromNavigator(event, PortfolioNavigatorOf(view)) &&
         delegate->ValidateDraging(target, event->mimeData());
}
