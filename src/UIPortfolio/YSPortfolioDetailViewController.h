// The details browser of a portfolio tab.
#pragma once

#include "UIPortfolio/PortfolioBrowser.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class PortfolioCmdDelegate;
class YSDoc;

class YSPortfolioDetailViewController : public PortfolioBrowser {
public:
  static std::unique_ptr<YSPortfolioDetailViewController>
  createWithDocument(YSDoc* doc, PortfolioCmdDelegate* delegate);
  ~YSPortfolioDetailViewController() override;

  QWidget* view() override { return view_; }
  QWidget* focusButton() override { return view_; }

private:
  YSPortfolioDetailViewController();

  QPointer<QWidget> view_;
};
