#include "DVAPI/DVAppMail.h"

#include "Common/CanonicalPath.h"
#include "Common/LocalizedString.h"
#include "Common/ProcessRunner.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocumentRegistry.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

QString fromUtf8(const char* text)
{
  return text ? QString::fromUtf8(text) : QString();
}

// Cut at commas and semicolons, blanks around each address dropped.
QStringList addressesOf(const QString& recipients)
{
  QStringList addresses;
  static const QRegularExpression separators(QStringLiteral("[,;]"));
  for (const QString& part : recipients.split(separators)) {
    const QString address = part.trimmed();
    if (!address.isEmpty())
      addresses << address;
  }
  return addresses;
}

QString formatted(const char* key, const QString& argument)
{
  QString text = LocalizedString::Lookup(QString::fromLatin1(key));
  const qsizetype at = text.indexOf(QStringLiteral("%@"));
  if (at >= 0)
    text.replace(at, 2, argument);
  return text;
}

bool isActiveDocumentFile(const QString& path)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  DVDoc active = DVAppGetActiveDoc();
  if (!registry || !active)
    return false;
  return YuIsSamePath(registry->filePath(active), path);
}

} // namespace

// Mail goes through xdg-email to the desktop's own mail application, so
// there is no application to choose and no script block to open.
void DVAppSelectEmailApp(char* buffer, size_t size, DUBool* isMail)
{
  if (buffer && size > 0)
    buffer[0] = '\0';
  if (isMail)
    *isMail = 0;
}

DUBool DVAppSendEmail(const char* recipients, const char* subject, const char* body,
                      const char* attachmentPath)
{
  const QStringList addresses = addressesOf(fromUtf8(recipients));
  const QString attachment = fromUtf8(attachmentPath);
  if (attachment.isEmpty()) {
    // The addresses go into the path, encoded, so none can add a field.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(addresses.join(QLatin1Char(',')), QUrl::DecodedMode);
    return url.isValid() && QDesktopServices::openUrl(url) ? 1 : 0;
  }
  // Only the user's own document goes without asking.
  if (!isActiveDocumentFile(attachment) &&
      !DVAlertConfirm(formatted("mail_attach_confirm", attachment).toUtf8().constData()))
    return 1;
  QStringList arguments{QStringLiteral("--utf8")};
  if (subject)
    arguments << QStringLiteral("--subject") << QString::fromUtf8(subject);
  if (body)
    arguments << QStringLiteral("--body") << QString::fromUtf8(body);
  arguments << QStringLiteral("--attach") << attachment;
  for (const QString& address : addresses) {
    // xdg-email would read these as options.
    if (!address.startsWith(QLatin1Char('-')))
      arguments << address;
  }
  QString error;
  if (!ProcessRunner::current().startDetached(QStringLiteral("xdg-email"), arguments, &error)) {
    DVAlertNote(formatted("error_send_mail", error).toUtf8().constData());
    return 0;
  }
  return 1;
}
