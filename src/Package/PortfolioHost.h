// What the model asks of the portfolio tabs: which portfolio tab hosts a
// document and what that tab shows or has selected. The tab controller
// installs itself; without one no document is hosted.
#pragma once

#include <cstdint>

class CAttachItem;
class YSDoc;

class PortfolioHost {
public:
  virtual ~PortfolioHost() = default;
  // The document of the tab that shows doc (doc itself for a portfolio's
  // own tab), or null.
  virtual YSDoc* hostDocOf(YSDoc* doc) = 0;
  // The document doc's tab shows now.
  virtual YSDoc* activeDocOf(YSDoc* doc) = 0;
  virtual uint32_t selectedAttachCount(YSDoc* doc) = 0;
  virtual uint32_t selectedPDFAttachCount(YSDoc* doc) = 0;
  // The selected member at index, members counted only; null past the end.
  virtual const CAttachItem* selectedAttachByIndex(YSDoc* doc, uint32_t index) = 0;
};

void SetPortfolioHost(PortfolioHost* host);
PortfolioHost* GetPortfolioHost();
