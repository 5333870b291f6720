// The open portfolio tabs: which tab hosts a document and what it shows or
// has selected, for the model's portfolio questions, and the members that
// printing a portfolio reads. Main thread only.
#pragma once

#include "Package/PortfolioHost.h"

#include <memory>
#include <vector>

class PortfolioPrintSource;
class YSDocPortfolioViewController;

class PortfolioTabs final : public PortfolioHost {
public:
  static PortfolioTabs& shared();

  void add(YSDocPortfolioViewController* tab);
  void remove(YSDocPortfolioViewController* tab);
  // The tab of the portfolio doc, or the tab showing doc as its member.
  YSDocPortfolioViewController* tabOf(YSDoc* doc) const;

  YSDoc* hostDocOf(YSDoc* doc) override;
  YSDoc* activeDocOf(YSDoc* doc) override;
  uint32_t selectedAttachCount(YSDoc* doc) override;
  uint32_t selectedPDFAttachCount(YSDoc* doc) override;
  const CAttachItem* selectedAttachByIndex(YSDoc* doc, uint32_t index) override;

  // Installs the tabs as the model's portfolio host and as the source of
  // portfolio printing.
  static void install();
  static std::shared_ptr<PortfolioPrintSource> makePrintSource();

private:
  std::vector<YSDocPortfolioViewController*> tabs_;
};
