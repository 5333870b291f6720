// The recent suite's shared set-up: a manager over its own store file and
// cloud manager (with a Dropbox stand-in), files made in a fresh folder,
// and note alerts recorded.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "Common/AlertSink.h"
#include "DVAPI/YSPrefStore.h"
#include "Recent/YRecentMgr.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace recent_test {

class RecordedAlerts final : public AlertSink {
public:
  RecordedAlerts() : previous_(InstallAlertSink(this)) {}
  ~RecordedAlerts() override { InstallAlertSink(previous_); }
  void alertNote(const char* message) override { notes.append(QString::fromUtf8(message)); }
  bool alertConfirm(const char*) override { return false; }
  int16_t alert(int32_t, const char*, const char*, const char*, const char*, int32_t) override
  {
    return 1;
  }
  QStringList notes;

private:
  AlertSink* previous_;
};

// Records every change notice as "type".
class RecordingListener final : public YRecentMgrChangedListener {
public:
  void recentMgr(YRecentMgr*, int64_t type) override { heard.append(int(type)); }
  QList<int> heard;
};

class RecentTest : public testing::Test {
public:
  void SetUp() override;
  void TearDown() override;

  // A new manager over the same store, as the next run makes it.
  std::unique_ptr<YRecentMgr> makeManager(int32_t maximum);
  // A file (made when missing) in the test folder, and its URL.
  QString fileURL(const QString& name);
  QString folderURL(const QString& name);
  static QString cloudURL(const QString& account, const QString& name,
                          const QString& cloud = QStringLiteral("clouddrive-dropbox"));
  // The shown names in order, "*" after pinned ones.
  static QStringList shown(const YRecentMgr& manager, int64_t type = kRecentTypeFile);
  static QStringList whole(const YRecentMgr& manager, int64_t type = kRecentTypeFile);
  // The user's maximum, the viewer preference the managers read.
  static void setMaximum(int32_t maximum);

  QTemporaryDir dir;
  std::unique_ptr<YSPrefStore> store;
  std::unique_ptr<CloudDriveManager> clouds;
  std::unique_ptr<YRecentMgr> manager;
  RecordingListener listener;
  RecordedAlerts alerts;

private:
  int32_t savedMaximum_ = 0;
  CloudDriveManager::ProviderFactory previousFactory_;
};

} // namespace recent_test
