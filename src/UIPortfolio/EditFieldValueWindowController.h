// Edits one member's value of one schema field.
#pragma once

#include "UIPortfolio/PortfolioLineWindowController.h"

class EditFieldValueWindowController final : public PortfolioLineWindowController {
  Q_OBJECT

public:
  EditFieldValueWindowController(const QString& name, const QString& value);

  // The value given when the line still shows it as it opened, so a value
  // with line breaks does not come back changed unedited.
  QString getValue() const;

protected:
  bool checkOnOK(const QString&) override { return true; }
  qsizetype typingLimit() const override;

private:
  const QString mName;
  const QString mValue;
};
