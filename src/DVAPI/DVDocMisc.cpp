#include "DVAPI/DVDocMisc.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlert.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {

DVURLOpenProc gOpen = nullptr;

bool openURL(const QUrl& url)
{
  return gOpen ? gOpen(url) : QDesktopServices::openUrl(url);
}

} // namespace

int16_t DVDocAlert(DVDoc, int32_t iconType, const char* message, const char* button1,
                   const char* button2, const char* button3, DUBool beep)
{
  return DVAlert(iconType, message, button1, button2, button3, beep);
}

int16_t DVDocAlertWithUnicode(DVDoc, int32_t iconType, const char16_t* message,
                              const char16_t* button1, const char16_t* button2,
                              const char16_t* button3, DUBool beep)
{
  return DVAlertWithUnicode(iconType, message, button1, button2, button3, beep);
}

void DVDocAlertNote(DVDoc, const char* message)
{
  DVAlertNote(message);
}

DUBool DVDocAlertConfirm(DVDoc, const char* message)
{
  return DVAlertConfirm(message);
}

int16_t DVDocAlertYesNo(DVDoc, int32_t iconType, const char* message, DUBool showCancel,
                        int32_t beep)
{
  const QByteArray yes = LocalizedString::Lookup(QStringLiteral("generic_yes")).toUtf8();
  const QByteArray no = LocalizedString::Lookup(QStringLiteral("generic_no")).toUtf8();
  const QByteArray cancel = LocalizedString::Lookup(QStringLiteral("generic_cancel")).toUtf8();
  return DVAlert(iconType, message, yes.constData(), no.constData(),
                 showCancel ? cancel.constData() : nullptr, static_cast<DUBool>(beep & 0xFFFF));
}

void DVDocOpenURLInIE(DVDoc, DUText url)
{
  if (!url)
    return;
  const QString text = NSStringFromASText(url).trimmed();
  const QUrl address(text);
  if (text.isEmpty() || !address.isValid())
    return;
  const QString scheme = address.scheme().toLower();
  const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                   scheme == QLatin1String("mailto");
  // Other schemes can start programs or reach files: the user decides.
  if (!web && !AVAlertConfirmString(LocalizedString::Lookup(QStringLiteral("url_open_confirm"))
                                        .replace(QStringLiteral("%@"), text)))
    return;
  openURL(address);
}

void DVSetURLOpenProc(DVURLOpenProc proc)
{
  gOpen = proc;
}

DUBool DVDocIsExternal(DVDoc)
{
  return 0;
}

DUBool DVDocIsDead(DVDoc)
{
  return 0;
}

void DVDocSetDead(DVDoc, DUBool) {}

void DVDocGetURL(DVDoc) {}

DUBool DVDocIsInNavigatorView(DVDoc)
{
  return 0;
}
