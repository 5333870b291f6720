// Collects the notes preference pages show while it lives; other alerts
// answer their first button.
#pragma once

#include "Common/AlertSink.h"

#include <QStringList>

class PrefPageNotes final : public AlertSink {
public:
  PrefPageNotes() : previous_(InstallAlertSink(this)) {}
  ~PrefPageNotes() override { InstallAlertSink(previous_); }
  PrefPageNotes(const PrefPageNotes&) = delete;
  PrefPageNotes& operator=(const PrefPageNotes&) = delete;

  void alertNote(const char* message) override { shown << QString::fromUtf8(message); }
  bool alertConfirm(const char*) override { return false; }
  int16_t alert(int32_t, const char*, const char*, const char*, const char*, int32_t) override
  {
    return 1;
  }
  QStringList shown;

private:
  AlertSink* previous_;
};
