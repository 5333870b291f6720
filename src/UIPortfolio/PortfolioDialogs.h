// The dialogs a portfolio tab asks: a field value, a member's or folder's
// information, the portfolio's properties and a new folder's name. The tab
// reaches them through one replaceable set, so fuller windows (or a test's
// scripted answers) stand in for the plain ones.
#pragma once

#include "Package/PackageInfo.h"
#include "Package/PackageNode.h"

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PortfolioCmdDelegate;

// What the properties dialog hands back after OK.
struct PortfolioProperties {
  std::vector<SCollectionField> fields;
  bool sortAscending = true;
  // Into fields; outside it, no sort field was chosen.
  int32_t sortByFieldIndex = -1;
  int32_t initialView = 0;
  bool initialViewChanged = false;
  // The state passed in, bit 0 changed by the user (see the tab).
  int32_t asDefaultDoc = 0;
};

class PortfolioDialogs {
public:
  virtual ~PortfolioDialogs() = default;
  // None when cancelled.
  virtual std::optional<QString> editFieldValue(const QString& fieldTitle,
                                                const QString& value) = 0;
  // The description after OK; read-only unless editable.
  virtual std::optional<QString> showFileInfo(const PackageNode::Ptr& node, bool editable) = 0;
  virtual std::optional<PortfolioProperties>
  editPortfolioProperties(DDDoc doc, PortfolioCmdDelegate* tab, int32_t defaultDocState) = 0;
  virtual std::optional<QString> askNewFolderName(const QString& proposed) = 0;
};

PortfolioDialogs& GetPortfolioDialogs();
// Null restores the plain dialogs.
void SetPortfolioDialogs(std::shared_ptr<PortfolioDialogs> dialogs);
