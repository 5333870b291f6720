#include "UIPortfolio/YSPortfolioDetailViewController.h"

std::unique_ptr<YSPortfolioDetailViewController>
YSPortfolioDetailViewController::createWithDocument(YSDoc*, PortfolioCmdDelegate*)
{
  return std::unique_ptr<YSPortfolioDetailViewController>(new YSPortfolioDetailViewController);
}

YSPortfolioDetailViewController::YSPortfolioDetailViewController() : view_(new QWidget)
{
  view_->setObjectName(QStringLiteral("PortfolioDetailView"));
}

YSPortfolioDetailViewController::~YSPortfolioDetailViewController()
{
  delete view_.data();
}
