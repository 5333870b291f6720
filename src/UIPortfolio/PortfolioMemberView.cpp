/*
 * Swaps the portfolio factory's preview maker for one that builds a
 * YSPortfolioAttachBaseViewController.
 */
#include "UIPortfolio/PortfolioMemberView.h"

#include "UIPortfolio/PortfolioViews.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "UIPortfolio/YSPortfolioAttachBaseViewController.h"

void InstallPortfolioMemberView()
{
  // A copy of the whole factory, so setting it back keeps the other makers.
  PortfolioViewFactory views = GetPortfolioViewFactory();
  views.makePreview = [](YSDoc* doc, const PackageNode::Ptr& node, bool portfolio,
                         YSDocPortfolioViewController* controller) -> QWidget* {
    return YSPortfolioAttachBaseViewController::createWithDoc(doc, node, portfolio, controller);
  };
  SetPortfolioViewFactory(std::move(views));
}
