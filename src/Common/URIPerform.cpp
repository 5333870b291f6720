#include "Common/URIPerform.h"

#include "Common/AlertShortcuts.h"
#include "Common/YSLocalizedFormat.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

bool URIPerform(const QString& uri)
{
  const bool mail = uri.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
  if (!mail && !AVAlertConfirmString(YSLocalizedFormat("action_uri_confirm", {uri})))
    return false;
  QDesktopServices::openUrl(QUrl(uri, QUrl::TolerantMode));
  return true;
}
