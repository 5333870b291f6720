// Records the viewer's alerts instead of showing them, answering the first
// button, for as long as it lives.
#pragma once

#include "DVAPI/DVAlertSink.h"

#include <QStringList>

namespace tessarin::test {

class RecordedAlerts final : public DVAlertSink {
public:
  RecordedAlerts() : previous_(DVInstallAlertSink(this)) {}
  ~RecordedAlerts() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    messages.append(request.message);
    return 1;
  }
  QStringList messages;

private:
  DVAlertSink* previous_;
};

} // namespace tessarin::test
