// Where the alert shortcuts send their alerts. The viewer layer installs its
// own sink; until then alerts are printed to standard output.
#pragma once

#include <cstdint>

class AlertSink {
public:
  virtual ~AlertSink() = default;
  // Note alert with one OK button. message may be null.
  virtual void alertNote(const char* message) = 0;
  // True when the user chose the first button. message may be null.
  virtual bool alertConfirm(const char* message) = 0;
  // General alert; answers the button chosen. Each string may be null.
  virtual int16_t alert(int32_t iconType, const char* message, const char* button1,
                        const char* button2, const char* button3, int32_t beep) = 0;
};

// The installed sink, or the printing one when none is installed.
AlertSink& CurrentAlertSink();
// Installs a sink (not owned); null restores the printing one. Answers the
// previous installed sink (null when it was the printing one).
AlertSink* InstallAlertSink(AlertSink* sink);
