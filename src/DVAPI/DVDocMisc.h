// The document API's alert shortcuts, web addresses, and the entries kept
// so that the served table is complete. The document argument of the
// alerts is not read.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class QUrl;

int16_t DVDocAlert(DVDoc doc, int32_t iconType, const char* message, const char* button1,
                   const char* button2, const char* button3, DUBool beep);
int16_t DVDocAlertWithUnicode(DVDoc doc, int32_t iconType, const char16_t* message,
                              const char16_t* button1, const char16_t* button2,
                              const char16_t* button3, DUBool beep);
void DVDocAlertNote(DVDoc doc, const char* message);
DUBool DVDocAlertConfirm(DVDoc doc, const char* message);
// Yes and No, and Cancel when showCancel is non-zero; the button number.
int16_t DVDocAlertYesNo(DVDoc doc, int32_t iconType, const char* message, DUBool showCancel,
                        int32_t beep);

// Opens http, https and mailto addresses with the desktop's handler; any
// other scheme only after the user agrees (YuOpenExternalURL).
void DVDocOpenURLInIE(DVDoc doc, DUText url);
// How addresses are opened; null restores the desktop's handler.
using DVURLOpenProc = bool (*)(const QUrl& url);
void DVSetURLOpenProc(DVURLOpenProc proc);

DUBool DVDocIsExternal(DVDoc doc);
DUBool DVDocIsDead(DVDoc doc);
void DVDocSetDead(DVDoc doc, DUBool dead);
void DVDocGetURL(DVDoc doc);
DUBool DVDocIsInNavigatorView(DVDoc doc);
