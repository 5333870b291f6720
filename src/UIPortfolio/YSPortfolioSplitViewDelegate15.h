// The sizing rules of a portfolio tab's split view: the navigator keeps
// its size when the split resizes, stacked panes keep a 49-point strip for
// it while there is room, and a split too short for the strip gives the
// navigator everything.
#pragma once

#include "UIPortfolio/PortfolioViews.h"

#include <QPointer>

class YSPortfolioSplitViewDelegate15 : public PortfolioSplitDelegate {
public:
  static constexpr int kStripHeight = 49;

  // navigator: told to re-validate its buttons after a resize.
  YSPortfolioSplitViewDelegate15(PortfolioNavigator* navigator, QWidget* navigatorView)
      : navViewController_(navigator), navView_(navigatorView)
  {}

  void setNavigator(PortfolioNavigator* navigator, QWidget* view)
  {
    navViewController_ = navigator;
    navView_ = view;
  }

  void splitViewDidResizeSubviews(QSplitter* split) override;
  bool shouldAdjustSizeOfSubview(QSplitter* split, int index) const override;
  void didLayoutSubviews(QSplitter* split) override;
  int minimumDividerPosition(QSplitter* split) const override;

private:
  PortfolioNavigator* navViewController_ = nullptr;
  QPointer<QWidget> navView_;
};
