/*
 * Decides whether and how an address or file goes to the desktop. Each opening function checks or
 * rebuilds its address and then ends in handOver, which uses the installed procedure or else
 * QDesktopServices. YuOpenExternalURL takes the longest path: it reduces file addresses to local
 * ones, sends mail to YuOpenMailURL, refuses runnable files and asks the user where the mode
 * requires it.
 */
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

// Shared by every opening function here; null means QDesktopServices.
YuURLOpenProc gOpen = nullptr;

bool handOver(const QUrl& url)
{
  return gOpen ? gOpen(url) : QDesktopServices::openUrl(url);
}

} // namespace

bool YuOpenProductAddress(const QUrl& url)
{
  return url.isValid() && handOver(url);
}

bool YuOpenShippedFile(const QString& path)
{
  // isFile also turns away directories. The path is made absolute because a relative one would
  // give a relative address.
  return QFileInfo(path).isFile() &&
         handOver(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

namespace {

bool isScheme(const QUrl& url, const char* scheme)
{
  return url.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0;
}

// Recipients that could pass as options to the mail program go.
QStringList safeRecipients(const QString& list)
{
  QStringList kept;
  for (const QString& part : list.split(QLatin1Char(','))) {
    // Trimming comes before the test, so a space cannot hide a leading dash: "ann, -x, bob" keeps
    // "ann" and "bob".
    const QString address = part.trimmed();
    if (!address.isEmpty() && !address.startsWith(QLatin1Char('-')))
      kept << address;
  }
  return kept;
}

// QUrlQuery expects values already percent-encoded. A subject "a&b" goes in as "a%26b"; unencoded,
// the "&" would start a new field.
QString encoded(const QString& value)
{
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A file address as the plain local file it names, without host, query or
// fragment: the desktop opens "file://localhost/p" and even
// "file://elsewhere/p" as the local "/p", so that is the file to check and
// the address to hand over, in every spelling ("file:/p", "FILE:///p").
QUrl normalised(const QUrl& url)
{
  if (!isScheme(url, "file"))
    return url;
  return QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
}

} // namespace

bool YuIsRunnableFile(const QString& path)
{
  const QFileInfo info(path);
  // Directories leave here because they usually carry the executable bit and would otherwise count
  // as runnable.
  if (!info.exists() || info.isDir())
    return false;
  if (info.isExecutable() ||
      info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
    return true;
  static const char* const kRunnable[] = {"application/x-executable", "application/x-sharedlib",
                                          "application/x-shellscript", "application/x-desktop",
                                          "application/x-ms-dos-executable"};
  // The type is taken from the file a link leads to, and inherits also catches types derived from
  // those listed.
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
    // Keys match in any letter case. A field that fits neither branch, such as "bcc", is not
    // carried over.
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
  // The path is decoded before it is split, so an encoded comma or dash is judged as the character
  // it stands for. DecodedMode then takes the result literally and does not decode it again.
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

bool YuIsDocumentURLScheme(const QString& scheme)
{
  for (const char* allowed : {"http", "https", "file", "ftp"})
    if (scheme.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool YuOpenExternalURL(const QUrl& given, const char* confirmKey, YuAskBeforeOpen ask)
{
  if (!given.isValid() || given.isEmpty())
    return false;
  // This must precede the checks, so that the file tested, the address shown and the address
  // opened are the same.
  const QUrl url = normalised(given);
  if (url.isEmpty())
    return false;
  // Mail leaves before the question below, so even YuAskBeforeOpen::Always does not ask for it.
  if (isScheme(url, "mailto"))
    return YuOpenMailURL(url.toString(QUrl::FullyEncoded));
  if (url.isLocalFile() && YuIsRunnableFile(url.toLocalFile())) {
    AVAlertNoteString(YSLocalizedFormat("error_open_file_no_permission",
                                        {QFileInfo(url.toLocalFile()).fileName()}));
    return false;
  }
  const bool web = isScheme(url, "http") || isScheme(url, "https");
  if (web && url.host().isEmpty())
    return false;
  // Always asks for whatever gets this far, UnlessWeb only for schemes other than http and https,
  // and AskedByCaller for none.
  if (ask == YuAskBeforeOpen::Always || (!web && ask != YuAskBeforeOpen::AskedByCaller)) {
    // The question names the address exactly as the desktop gets it.
    const QString shown = url.toString(QUrl::FullyEncoded);
    if (!AVAlertConfirmString(YSLocalizedFormat(confirmKey, {shown})))
      return false;
  }
  return handOver(url);
}

// Takes effect for every later opening, mail and shipped files included.
void YuSetURLOpenProc(YuURLOpenProc proc)
{
  gOpen = proc;
}
