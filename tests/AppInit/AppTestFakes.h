// The recent-files list as the recent-items manager will serve it: items
// in a plain list, every existence check answered yes and recorded.
#pragma once

#include "AppInit/AppRecentSource.h"
#include "Document/YSDocProcs.h"

namespace app_test {

class FakeRecents final : public AppRecentSource {
public:
  // Also heard by the document model, as the real list is.
  FakeRecents() : previous_(AppInstallRecentSource(this))
  {
    YSDocHooks::removeRecent.install([this](const AppRecentItem& item) { removeRecent(item); });
  }
  ~FakeRecents() override
  {
    YSDocHooks::removeRecent.take();
    AppInstallRecentSource(previous_);
  }
  QList<AppRecentItem> recentFiles() const override { return items; }
  bool checkRecentItemExists(const AppRecentItem& item) override
  {
    checked.append(item);
    return true;
  }
  void removeRecent(const AppRecentItem& item) override
  {
    removed.append(item);
    items.removeAll(item);
  }
  bool isCloud(const CloudItemURL& url) const override
  {
    return url.isCloud(QStringLiteral("clouddrive-onedrive"));
  }
  void clearRecents() override { items.clear(); }

  QList<AppRecentItem> items, checked, removed;

private:
  AppRecentSource* previous_;
};

} // namespace app_test
