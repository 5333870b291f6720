// Sends the platform-string alert shortcuts to the viewer alerts, so that
// every alert of the application reaches the one alert sink.
#pragma once

#include "Common/AlertSink.h"

class DVAlertShortcutSink final : public AlertSink {
public:
  void alertNote(const char* message) override;
  bool alertConfirm(const char* message) override;
  int16_t alert(int32_t iconType, const char* message, const char* button1, const char* button2,
                const char* button3, int32_t beep) override;

  // The one instance, for InstallAlertSink at start-up.
  static DVAlertShortcutSink& shared();
};
