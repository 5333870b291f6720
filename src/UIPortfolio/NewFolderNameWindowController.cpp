/*
 * Asks for a folder name, filtering the text as it is typed and refusing an empty one on OK. The
 * base window does the work and calls back into checkOnOK.
 */
#include "UIPortfolio/NewFolderNameWindowController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

NewFolderNameWindowController::NewFolderNameWindowController()
    : PortfolioLineWindowController("NewFolderNameWindowController",
                                    localized("portfolio_new_folder_title"),
                                    localized("portfolio_new_folder_label"), QString())
{
  // The base reads typingLimit() at each text change, after construction, so the limit of 255 set
  // by this class applies.
  filterTyping();
}

QString NewFolderNameWindowController::getName() const
{
  return nameValue()->text();
}

bool NewFolderNameWindowController::checkOnOK(const QString& text)
{
  if (!text.isEmpty())
    return true;
  DVAlertNote(localized("portfolio_new_folder_name_is_empty").toUtf8().constData());
  return false;
}
