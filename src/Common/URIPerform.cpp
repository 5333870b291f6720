#include "Common/URIPerform.h"

#include "Common/YuExternalOpen.h"

#include <QString>
#include <QUrl>

bool URIPerform(const QString& uri)
{
  if (uri.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
    return YuOpenMailURL(uri);
  const QUrl url(uri, QUrl::TolerantMode);
  // The rule of the URI actions: other schemes are not even asked about.
  if (!YuIsDocumentURLScheme(url.scheme()))
    return false;
  return YuOpenExternalURL(url, "action_uri_confirm", YuAskBeforeOpen::Always);
}
