/*
 * Forwards the alert shortcuts to the matching viewer alerts, adapting only the flag and answer
 * types.
 */
#include "DVAPI/DVAlertShortcutSink.h"

#include "DVAPI/DVAlert.h"

void DVAlertShortcutSink::alertNote(const char* message)
{
  DVAlertNote(message);
}

bool DVAlertShortcutSink::alertConfirm(const char* message)
{
  return DVAlertConfirm(message) != 0;
}

int16_t DVAlertShortcutSink::alert(int32_t iconType, const char* message, const char* button1,
                                   const char* button2, const char* button3, int32_t beep)
{
  // Reduced to 1 or 0 first, since 65536 would turn into 0 in a 16-bit DUBool.
  return DVAlert(iconType, message, button1, button2, button3, beep ? 1 : 0);
}

DVAlertShortcutSink& DVAlertShortcutSink::shared()
{
  static DVAlertShortcutSink sink;
  return sink;
}
