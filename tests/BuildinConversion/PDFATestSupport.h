// Shared by the PDF/A suites: recorded alerts, a recording status monitor,
// and a resource folder with the application's information file.
#pragma once

#include "Common/AlertSink.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/ProgressMonitor.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <folvane/types.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pdfa_test {

// Every alert of both kinds, in order, as its message.
class RecordedAlerts final : public DVAlertSink, public AlertSink {
public:
  RecordedAlerts()
      : previousViewer_(DVInstallAlertSink(this)), previousShortcut_(InstallAlertSink(this))
  {}
  ~RecordedAlerts() override
  {
    DVInstallAlertSink(previousViewer_);
    InstallAlertSink(previousShortcut_);
  }
  int16_t runAlert(DVAlertRequest& request) override
  {
    messages << request.message;
    return 1;
  }
  void alertNote(const char* message) override { messages << QString::fromUtf8(message); }
  bool alertConfirm(const char* message) override
  {
    messages << QString::fromUtf8(message);
    return true;
  }
  int16_t alert(int32_t, const char* message, const char*, const char*, const char*,
                int32_t) override
  {
    messages << QString::fromUtf8(message);
    return 1;
  }

  QStringList messages;

private:
  DVAlertSink* previousViewer_;
  AlertSink* previousShortcut_;
};

// Progress values as reported; cancelled once cancelAt says so.
class RecordingMonitor {
public:
  RecordingMonitor()
  {
    procs_.size = sizeof procs_;
    procs_.beginOperation = [](void* data) { static_cast<RecordingMonitor*>(data)->begins++; };
    procs_.endOperation = [](void* data) { static_cast<RecordingMonitor*>(data)->ends++; };
    procs_.setDuration = [](int32_t duration, void* data) {
      static_cast<RecordingMonitor*>(data)->duration = duration;
    };
    procs_.setCurrValue = [](int32_t value, void* data) {
      static_cast<RecordingMonitor*>(data)->values.push_back(value);
    };
    monitor_.size = sizeof monitor_;
    monitor_.progMon = &procs_;
    monitor_.progMonClientData = this;
    monitor_.cancelProc = [](void* data) -> DUBool {
      auto* self = static_cast<RecordingMonitor*>(data);
      return self->cancelAt && !self->values.empty() && self->cancelAt(self->values.back());
    };
    monitor_.cancelProcClientData = this;
  }
  const _t_StatusMonitorProcs* get() const { return &monitor_; }

  std::vector<int32_t> values;
  int32_t duration = 0;
  int begins = 0, ends = 0;
  std::function<bool(int32_t)> cancelAt;

private:
  _t_ProgressMonitor procs_{};
  _t_StatusMonitorProcs monitor_{};
};

// A resource folder whose Info.json carries the trace switches; without
// string tables every message is its key. Restores the folder after.
class Resources {
public:
  Resources()
  {
    setSwitches(0, 0);
    LocalizedString::SetResourceFolder(dir_.path());
  }
  ~Resources() { LocalizedString::SetResourceFolder(QString()); }
  void setSwitches(int input, int output)
  {
    QFile file(dir_.filePath(QStringLiteral("Info.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("{\"StopAtQRSKInput\": %1, \"StopAtQRSKOutput\": %2}")
                   .arg(input)
                   .arg(output)
                   .toUtf8());
  }

private:
  QTemporaryDir dir_;
};

} // namespace pdfa_test
