// The recent-files list as the application delegate and the Open Recent
// command see it. The recent-items manager implements it and installs it
// at start-up; until then the list is empty.
#pragma once

#include "Document/YSRecentDocItem.h"

#include <QList>
#include <QString>
#include <QUrl>

using AppRecentItem = YSRecentDocItem;

class AppRecentSource {
public:
  virtual ~AppRecentSource() = default;
  virtual QList<AppRecentItem> recentFiles() const = 0;
  // Reports a missing file and removes it; false then.
  virtual bool checkRecentItemExists(const AppRecentItem& item) = 0;
  virtual void removeRecent(const AppRecentItem& item) = 0;
  virtual bool isCloud(const CloudItemURL& url) const = 0;
  // Clear Recent, after the user confirmed: the shown files go.
  virtual void clearRecents() = 0;
};

// Not owned; null uninstalls. Answers the previous one.
AppRecentSource* AppInstallRecentSource(AppRecentSource* source);
AppRecentSource* AppCurrentRecentSource();
