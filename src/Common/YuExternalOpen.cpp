#include "Common/YuExternalOpen.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

YuURLOpenProc gOpen = nullptr;

bool handOver(const QUrl& url)
{
  return gOpen ? gOpen(url) : QDesktopServices::openUrl(url);
}

bool isScheme(const QUrl& url, const char* scheme)
{
  return url.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0;
}

// Recipients that could pass as options to the mail program go.
QStringList safeRecipients(const QString& list)
{
  QStringList kept;
  for (const QString& part : list.split(QLatin1Char(','))) {
    const QString address = part.trimmed();
    if (!address.isEmpty() && !address.startsWith(QLatin1Char('-')))
      kept << address;
  }
  return kept;
}

QString encoded(const QString& value)
{
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

bool YuIsRunnableFile(const QString& path)
{
  const QFileInfo info(path);
  if (!info.exists() || info.isDir())
    return false;
  if (info.isExecutable() ||
      info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
    return true;
  static const char* const kRunnable[] = {"application/x-executable", "application/x-sharedlib",
                                          "application/x-shellscript", "application/x-desktop",
                                          "application/x-ms-dos-executable"};
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info.canonicalFilePath());
  for (const char* name : kRunnable)
    if (type.inherits(QLatin1String(name)))
      return true;
  return false;
}

QUrl YuSafeMailURL(const QString& text)
{
  const QUrl source(text, QUrl::TolerantMode);
  if (!source.isValid() || !isScheme(source, "mailto"))
    return {};
  QUrlQuery fields;
  const QUrlQuery query(source);
  for (const auto& [rawKey, value] : query.queryItems(QUrl::FullyDecoded)) {
    const QString key = rawKey.toLower();
    if (key == QLatin1String("to") || key == QLatin1String("cc")) {
      const QStringList kept = safeRecipients(value);
      if (!kept.isEmpty())
        fields.addQueryItem(key, encoded(kept.join(QLatin1Char(','))));
    } else if (key == QLatin1String("subject") || key == QLatin1String("body")) {
      fields.addQueryItem(key, encoded(value));
    }
  }
  QUrl mail;
  mail.setScheme(QStringLiteral("mailto"));
  mail.setPath(safeRecipients(source.path(QUrl::FullyDecoded)).join(QLatin1Char(',')),
               QUrl::DecodedMode);
  if (!fields.isEmpty())
    mail.setQuery(fields);
  return mail.isValid() ? mail : QUrl();
}

bool YuOpenMailURL(const QString& text)
{
  const QUrl mail = YuSafeMailURL(text);
  return mail.isValid() && handOver(mail);
}

bool YuOpenExternalURL(const QUrl& url, const char* confirmKey, YuAskBeforeOpen ask)
{
  if (!url.isValid() || url.isEmpty())
    return false;
  if (isScheme(url, "mailto"))
    return YuOpenMailURL(url.toString(QUrl::FullyEncoded));
  if (url.isLocalFile() && YuIsRunnableFile(url.toLocalFile())) {
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_open_file_no_permission")));
    return false;
  }
  const bool web = isScheme(url, "http") || isScheme(url, "https");
  if (web && url.host().isEmpty())
    return false;
  if (ask == YuAskBeforeOpen::Always || !web) {
    // The question names the address exactly as the desktop gets it.
    const QString shown = url.toString(QUrl::FullyEncoded);
    if (!AVAlertConfirmString(YSLocalizedFormat(confirmKey, {shown})))
      return false;
  }
  return handOver(url);
}

void YuSetURLOpenProc(YuURLOpenProc proc)
{
  gOpen = proc;
}
