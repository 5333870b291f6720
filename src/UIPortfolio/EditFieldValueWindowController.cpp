#include "UIPortfolio/EditFieldValueWindowController.h"

#include "Common/LocalizedString.h"
#include "Items/PortfolioTextFilter.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

namespace {

QString titleFor(const QString& name)
{
  return LocalizedString::Lookup(QStringLiteral("portfolio_edit_value_title")) + QLatin1Char(' ') +
         name;
}

} // namespace

EditFieldValueWindowController::EditFieldValueWindowController(const QString& name,
                                                               const QString& value)
    : PortfolioLineWindowController("EditFieldValueWindowController", titleFor(name),
                                    name + QLatin1Char(':'), PortfolioOneLine(value)),
      mName(name), mValue(value)
{
  filterTyping();
}

QString EditFieldValueWindowController::getValue() const
{
  // An untouched value keeps its line breaks: OK alone must not rewrite it.
  const QString typed = nameValue()->text();
  return typed == PortfolioOneLine(mValue) ? mValue : typed;
}

qsizetype EditFieldValueWindowController::typingLimit() const
{
  // Member names are kept to what a file name may hold.
  return mName == QLatin1String("Name") ? 255 : -1;
}
