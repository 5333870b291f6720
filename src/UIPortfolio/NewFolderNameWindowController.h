// Names a new folder of the portfolio's current folder.
#pragma once

#include "UIPortfolio/PortfolioLineWindowController.h"

class NewFolderNameWindowController final : public PortfolioLineWindowController {
  Q_OBJECT

public:
  NewFolderNameWindowController();

  QString getName() const;

protected:
  bool checkOnOK(const QString& text) override;
  qsizetype typingLimit() const override { return 255; }
};
