#include "UIPortfolio/PortfolioDialogs.h"

#include "Common/LocalizedString.h"
#include "DVAPI/ModalRunner.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/YSPortfolioFileInfoWindowController.h"

#include <folvane/du.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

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

std::optional<QString> askLine(const char* name, const QString& title, const QString& label,
                               const QString& value)
{
  QInputDialog dialog;
  dialog.setObjectName(QString::fromLatin1(name));
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setTextValue(value);
  if (DVRunModalDialog(dialog) != QDialog::Accepted)
    return std::nullopt;
  return dialog.textValue();
}

int32_t initialViewOf(const SPackageInfo& info)
{
  static const char* const kViews[] = {"D", "T", "H", "C"};
  for (int32_t i = 0; i < 4; ++i)
    if (info.defView == DUAtomFromString(kViews[i]))
      return i;
  return 0;
}

// The plain dialogs: small forms until fuller windows are installed.
class PlainPortfolioDialogs final : public PortfolioDialogs {
public:
  std::optional<QString> editFieldValue(const QString& fieldTitle, const QString& value) override
  {
    return askLine("PortfolioFieldValue", fieldTitle, fieldTitle, value);
  }

  std::optional<QString> showFileInfo(const PackageNode::Ptr& node, bool editable) override
  {
    const auto dialog = YSPortfolioFileInfoWindowController::createWithPackageNode(node, editable);
    if (dialog->runModal() != 1)
      return std::nullopt;
    return dialog->getDescription();
  }

  std::optional<PortfolioProperties> editPortfolioProperties(DDDoc, PortfolioCmdDelegate* tab,
                                                             int32_t state) override
  {
    const SPackageInfo* info = tab ? tab->getPackageInfo() : nullptr;
    if (!info)
      return std::nullopt;
    PortfolioProperties out;
    out.fields = info->schema;
    out.asDefaultDoc = state;
    const int32_t initialView = initialViewOf(*info);

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PortfolioProperties"));
    dialog.setWindowTitle(text("portfolio_properties_title"));
    auto* form = new QFormLayout(&dialog);
    auto* view = new QComboBox(&dialog);
    view->setObjectName(QStringLiteral("initialView"));
    for (const char* key : {"portfolio_view_details", "portfolio_view_tiles",
                            "portfolio_view_hidden", "portfolio_view_custom"})
      view->addItem(text(key));
    view->setCurrentIndex(initialView);
    form->addRow(text("portfolio_properties_initial_view"), view);

    auto* sortBy = new QComboBox(&dialog);
    sortBy->setObjectName(QStringLiteral("sortBy"));
    sortBy->addItem(text("portfolio_properties_sort_none"));
    const std::string sortKey = tab->GetSortType();
    for (size_t i = 0; i < out.fields.size(); ++i) {
      sortBy->addItem(QString::fromStdString(out.fields[i].strName));
      if (!sortKey.empty() && out.fields[i].strKey == sortKey)
        sortBy->setCurrentIndex(int(i) + 1);
    }
    form->addRow(text("portfolio_properties_sort_by"), sortBy);
    auto* descending = new QCheckBox(text("portfolio_properties_descending"), &dialog);
    descending->setObjectName(QStringLiteral("descending"));
    descending->setChecked(!tab->GetSortAscend());
    form->addRow(descending);

    // Bit 0: the selected member opens first, or, with no single member
    // selected, nothing does (the cover shows).
    QCheckBox* defaultDoc = nullptr;
    if (state != 6) {
      const bool member = state == 2 || state == 3;
      defaultDoc = new QCheckBox(text(member ? "portfolio_properties_open_selected_first"
                                             : "portfolio_properties_open_cover_first"),
                                 &dialog);
      defaultDoc->setObjectName(QStringLiteral("defaultDoc"));
      defaultDoc->setChecked(state & 1);
      form->addRow(defaultDoc);
    }
    form->addRow(okCancel(dialog));
    if (DVRunModalDialog(dialog) != QDialog::Accepted)
      return std::nullopt;

    out.initialView = view->currentIndex();
    out.initialViewChanged = out.initialView != initialView;
    out.sortByFieldIndex = sortBy->currentIndex() - 1;
    out.sortAscending = !descending->isChecked();
    if (defaultDoc)
      out.asDefaultDoc = (state & ~1) | (defaultDoc->isChecked() ? 1 : 0);
    return out;
  }

  std::optional<QString> askNewFolderName(const QString& proposed) override
  {
    return askLine("PortfolioNewFolder", text("portfolio_new_folder_title"),
                   text("portfolio_new_folder_label"), proposed);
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
