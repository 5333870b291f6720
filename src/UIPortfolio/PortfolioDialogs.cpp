/*
 * Gives the portfolio tab one place to ask its questions, each answered by an optional value. The
 * plain set runs a modal window per question and reads the answer only when runModal returns 1;
 * other results count as cancelled. GetPortfolioDialogs hands out the installed set, or the plain
 * one when none is installed.
 */
#include "UIPortfolio/PortfolioDialogs.h"

#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/EditFieldValueWindowController.h"
#include "UIPortfolio/NewFolderNameWindowController.h"
#include "UIPortfolio/YSPortfolioFileInfoWindowController.h"
#include "UIPortfolio/YSPortfolioWindowController.h"

#include <utility>

namespace {

// The product's dialogs; a test's scripted answers may stand in for them.
class PlainPortfolioDialogs final : public PortfolioDialogs {
public:
  std::optional<QString> editFieldValue(const QString& fieldTitle, const QString& value) override
  {
    EditFieldValueWindowController dialog(fieldTitle, value);
    if (dialog.runModal() != 1)
      return std::nullopt;
    return dialog.getValue();
  }

  std::optional<QString> showFileInfo(const PackageNode::Ptr& node, bool editable) override
  {
    const auto dialog = YSPortfolioFileInfoWindowController::createWithPackageNode(node, editable);
    if (dialog->runModal() != 1)
      return std::nullopt;
    return dialog->getDescription();
  }

  std::optional<PortfolioProperties> editPortfolioProperties(DDDoc doc, PortfolioCmdDelegate* tab,
                                                             int32_t state) override
  {
    YSPortfolioWindowController dialog(doc, tab, uint32_t(state));
    if (dialog.runModal() != 1)
      return std::nullopt;
    // The answers are copied into a plain struct because the dialog is a local object and is gone
    // once this returns.
    PortfolioProperties out;
    out.fields = dialog.getFields();
    out.sortAscending = dialog.getSortAscending();
    out.sortByFieldIndex = dialog.getSortByFieldIndex();
    out.initialView = dialog.getInitialView();
    out.initialViewChanged = dialog.getInitialViewChanged();
    out.asDefaultDoc = int32_t(dialog.getAsDefaultDoc());
    return out;
  }

  std::optional<QString> askNewFolderName(const QString&) override
  {
    NewFolderNameWindowController dialog;
    if (dialog.runModal() != 1)
      return std::nullopt;
    return dialog.getName();
  }
};

// A static inside the function is built on first use, whatever the start-up order of other
// globals. It is returned by reference so that the setter can replace it.
std::shared_ptr<PortfolioDialogs>& installed()
{
  static std::shared_ptr<PortfolioDialogs> dialogs;
  return dialogs;
}

} // namespace

PortfolioDialogs& GetPortfolioDialogs()
{
  static PlainPortfolioDialogs plain;
  const std::shared_ptr<PortfolioDialogs>& dialogs = installed();
  // The returned reference does not keep an installed set alive. Installing another may destroy
  // it, so fetch it for each use and don't store it.
  return dialogs ? *dialogs : plain;
}

void SetPortfolioDialogs(std::shared_ptr<PortfolioDialogs> dialogs)
{
  installed() = std::move(dialogs);
}
