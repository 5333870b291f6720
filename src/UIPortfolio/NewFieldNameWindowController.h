// Names a new schema field for the portfolio properties dialog.
#pragma once

#include "Package/PackageInfo.h"
#include "UIPortfolio/PortfolioLineWindowController.h"

#include <vector>

class NewFieldNameWindowController final : public PortfolioLineWindowController {
  Q_OBJECT

public:
  // schemas is read for the name check and must outlive the modal run.
  explicit NewFieldNameWindowController(const std::vector<SCollectionField>* schemas);

  QString getName() const;

protected:
  bool checkOnOK(const QString& text) override;

private:
  const std::vector<SCollectionField>* schemas;
};

// The note key that refuses name as a new field of fields, or null when it
// may be added. A name equal to a field's key is refused as well as one
// equal to its display text: both would land under one schema key.
const char* NewFieldNameRefusal(const std::vector<SCollectionField>& fields, const QString& name);
