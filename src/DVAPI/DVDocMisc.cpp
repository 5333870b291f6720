/*
 * Passes document-level alerts on to the application-wide ones, dropping the document, and turns a
 * URL text into an external open. The remaining entries answer 0 or do nothing. No state is kept
 * here; the URL procedure goes straight to YuSetURLOpenProc.
 */
#include "DVAPI/DVDocMisc.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuExternalOpen.h"
#include "DVAPI/DVAlert.h"

#include <QString>
#include <QUrl>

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
  // The UTF-8 labels are held in locals because DVAlert gets bare pointers into them, which must
  // stay valid until it returns.
  const QByteArray yes = LocalizedString::Lookup(QStringLiteral("generic_yes")).toUtf8();
  const QByteArray no = LocalizedString::Lookup(QStringLiteral("generic_no")).toUtf8();
  const QByteArray cancel = LocalizedString::Lookup(QStringLiteral("generic_cancel")).toUtf8();
  // A null third label stands for no Cancel button. Only the low 16 bits of beep count: 0x10001
  // passes 1, 0x10000 passes 0.
  return DVAlert(iconType, message, yes.constData(), no.constData(),
                 showCancel ? cancel.constData() : nullptr, static_cast<DUBool>(beep & 0xFFFF));
}

void DVDocOpenURLInIE(DVDoc, DUText url)
{
  if (!url)
    return;
  // Trimmed first, so that a text of blanks counts as empty and opens nothing.
  const QString text = NSStringFromASText(url).trimmed();
  if (!text.isEmpty())
    YuOpenExternalURL(QUrl(text), "url_open_confirm", YuAskBeforeOpen::UnlessWeb);
}

void DVSetURLOpenProc(DVURLOpenProc proc)
{
  YuSetURLOpenProc(proc);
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
