// Index drags over the navigator's views: they name nodes by their place
// in the current folder, so only drags started in this tab's navigator
// count.
#pragma once

#include "Package/PackageNode.h"

class PortfolioCmdDelegate;
class QDropEvent;
class QWidget;

// The navigator root above view, else view's window.
const QWidget* PortfolioNavigatorOf(const QWidget* view);
// The drop comes from view's navigator and the controller takes it onto
// target.
bool ValidateNavigatorDrag(PortfolioCmdDelegate* delegate, const PackageNode::Ptr& target,
                           const QDropEvent* event, const QWidget* view);
