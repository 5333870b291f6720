#include "UIPortfolio/PortfolioDialogs.h"

#include "Common/LocalizedString.h"
#include "DVAPI/ModalRunner.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/EditFieldValueWindowController.h"
#include "UIPortfolio/NewFolderNameWindowController.h"
#include "UIPortfolio/YSPortfolioWindowController.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include <utility>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

QDialogButtonBox* okCancel(QDialog& dialog)
{
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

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
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PortfolioFileInfo"));
    dialog.setWindowTitle(node ? node->GetName() : QString());
    auto* form = new QFormLayout(&dialog);
    auto* description = new QPlainTextEdit(node ? node->GetDescription() : QString(), &dialog);
    description->setObjectName(QStringLiteral("description"));
    description->setReadOnly(!editable);
    form->addRow(text("portfolio_info_description"), description);
    if (node && !node->IsFolder()) {
      form->addRow(text("portfolio_info_size"), new QLabel(node->GetSizeStr(), &dialog));
      form->addRow(text("portfolio_info_modified"),
                   new QLabel(node->GetLastModifiedStr(), &dialog));
    }
    form->addRow(okCancel(dialog));
    if (DVRunModalDialog(dialog) != QDialog::Accepted)
      return std::nullopt;
    return description->toPlainText();
  }

  std::optional<PortfolioProperties> editPortfolioProperties(DDDoc doc, PortfolioCmdDelegate* tab,
                                                             int32_t state) override
  {
    YSPortfolioWindowController dialog(doc, tab, uint32_t(state));
    if (dialog.runModal() != 1)
      return std::nullopt;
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
  return dialogs ? *dialogs : plain;
}

void SetPortfolioDialogs(std::shared_ptr<PortfolioDialogs> dialogs)
{
  installed() = std::move(dialogs);
}
