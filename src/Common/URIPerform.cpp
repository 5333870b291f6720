#include "Common/URIPerform.h"

#include "Common/YuExternalOpen.h"

#include <QString>
#include <QUrl>

bool URIPerform(const QString& uri)
{
  if (uri.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
    return YuOpenMailURL(uri);
  return YuOpenExternalURL(QUrl(uri, QUrl::TolerantMode), "action_uri_confirm",
                           YuAskBeforeOpen::Always);
}
