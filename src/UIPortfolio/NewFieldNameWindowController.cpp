/*
 * Asks for the name of a new schema field and turns down an empty or taken one. Pressing OK in the
 * base window leads to checkOnOK, which leaves the decision to NewFieldNameRefusal; a refusal is
 * shown as a note and the dialog stays open.
 */
#include "UIPortfolio/NewFieldNameWindowController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/du.h>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

const char* NewFieldNameRefusal(const std::vector<SCollectionField>& fields, const QString& name)
{
  if (name.isEmpty())
    return "portfolio_filed_name_is_empty";
  const std::string utf8 = name.toStdString();
  // A name equal to a field's key would land under that key in the schema
  // and overwrite the column, so keys are refused as well as titles.
  for (const SCollectionField& field : fields) {
    // The atom may be unset, so its text is fetched only when there is one. The comparison is
    // exact: for a field titled "Size" with the key "FileSize", both of these are refused, but
    // "size" is not.
    const char* key = field.asKey ? DUAtomGetString(field.asKey) : nullptr;
    if (field.strName == utf8 || field.strKey == utf8 || (key && utf8 == key))
      return "portfolio_field_name_exist";
  }
  return nullptr;
}

NewFieldNameWindowController::NewFieldNameWindowController(
    const std::vector<SCollectionField>* schemas)
    : PortfolioLineWindowController("NewFieldNameWindowController",
                                    localized("portfolio_add_field_title"),
                                    localized("portfolio_add_field_label"), QString()),
      schemas(schemas)
{}

QString NewFieldNameWindowController::getName() const
{
  return nameValue()->text();
}

bool NewFieldNameWindowController::checkOnOK(const QString& text)
{
  // With no schemas there is nothing to clash with, so only an empty name is refused.
  static const std::vector<SCollectionField> none;
  const char* refusal = NewFieldNameRefusal(schemas ? *schemas : none, text);
  if (!refusal)
    return true;
  DVAlertNote(localized(refusal).toUtf8().constData());
  return false;
}
