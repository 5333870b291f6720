/*
 * Fills the whole widget with NavTabBackgroundColor() at each paint, so a changed colour shows at
 * the next repaint and no colour is stored here.
 */
#include "UIPortfolio/YSPortfolioFolderViewController.h"

#include "Package/PackageInfo.h"

#include <QPainter>

YSPortfolioFolderViewController* YSPortfolioFolderViewController::create()
{
  return new YSPortfolioFolderViewController;
}

YSPortfolioFolderViewController::YSPortfolioFolderViewController()
{
  setObjectName(QStringLiteral("PortfolioFolderView"));
}

void YSPortfolioFolderViewController::paintEvent(QPaintEvent*)
{
  QPainter(this).fillRect(rect(), NavTabBackgroundColor());
}
