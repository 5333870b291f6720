/*
 * Links the recent-files manager to the menus, the document code and the start view.
 * AppInstallRecentDocuments picks the manager, loads it and installs the hooks, and gManager is
 * the one state they share. Items cross this border as AppRecentItem values, and an item that
 * comes back is matched to its live entry by URL text. Saving has to come before uninstalling,
 * which clears gManager and so turns a later save into nothing.
 */
#include "AppInit/AppRecentDocuments.h"

#include "AppInit/AppRecentSource.h"
#include "AppInit/YSDocCommands.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Document/YSDocProcs.h"
#include "Recent/YRecentMgr.h"
#include "UIStartView/YRecentOpenProcs.h"

#include <QUrl>

namespace {

YRecentMgr* gManager = nullptr;

AppRecentItem appItemOf(const YRecentItem& entry)
{
  AppRecentItem item;
  item.name = entry.name();
  // Only one of url and cloudURL is filled, and urlTextOf uses the empty url to tell that the item
  // is a cloud one.
  if (entry.isLocal())
    item.url = QUrl(entry.url());
  else
    item.cloudURL = entry.cloudURL();
  item.cloudParentPath = entry.cloudParentPath().value_or(QList<CloudDrivePathItem>());
  item.size = entry.size().value_or(0);
  return item;
}

QString urlTextOf(const AppRecentItem& item)
{
  // The text is compared with an entry's url() character by character, so the encoding matters: a
  // space appears as %20 here.
  return item.url.isEmpty() ? item.cloudURL.toString() : item.url.toString(QUrl::FullyEncoded);
}

class RecentSource final : public AppRecentSource {
public:
  QList<AppRecentItem> recentFiles() const override
  {
    QList<AppRecentItem> items;
    if (gManager) {
      for (const YRecentItemPtr& entry : gManager->recentFiles())
        items.append(appItemOf(*entry));
    }
    return items;
  }
  bool checkRecentItemExists(const AppRecentItem& item) override
  {
    const YRecentItemPtr entry = entryOf(item);
    // entryOf gives null when there is no manager, so a found entry also proves that gManager is
    // set.
    return entry && gManager->checkRecentItemExists(entry);
  }
  void removeRecent(const AppRecentItem& item) override
  {
    if (const YRecentItemPtr entry = entryOf(item))
      gManager->removeRecent(entry);
  }
  bool isCloud(const CloudItemURL& url) const override { return url.isCloud(); }
  void clearRecents() override
  {
    if (gManager)
      gManager->clearRecents(kRecentTypeFile);
  }

private:
  // A menu row may outlive its entry: the row's URL finds the entry now.
  static YRecentItemPtr entryOf(const AppRecentItem& item)
  {
    if (!gManager)
      return nullptr;
    const QString url = urlTextOf(item);
    for (const YRecentItemPtr& entry : gManager->getMutableRecentsByType(kRecentTypeFile)) {
      if (entry->url() == url)
        return entry;
    }
    return nullptr;
  }
};

RecentSource& source()
{
  static RecentSource served;
  return served;
}

} // namespace

void AppInstallRecentDocuments(YRecentMgr* manager)
{
  // A null manager selects the shared one. Loading comes before the hooks are installed, so a
  // newly opened file is added to the list already read.
  gManager = manager ? manager : &YRecentMgr::sharedInstance();
  gManager->load();

  YSDocHooks::addRecentFile.install([](const QString& path, bool addFolder) {
    if (gManager)
      gManager->addRecentFileWithURL(YRecentURLFromPath(path), addFolder);
  });
  YSDocHooks::addRecentCloudFile.install([](const CloudItemURL& url, const QString& localPath,
                                            const QList<CloudDrivePathItem>& parentPath) {
    if (gManager)
      gManager->addRecentFileWithURL(url, localPath, parentPath);
  });

  YSDocHooks::removeRecent.install(
      [](const YSRecentDocItem& item) { source().removeRecent(item); });
  AppInstallRecentSource(&source());

  YRecentOpenHooks::openFolder.install([](const QString& folder) { YSDocCommands::open(folder); });
  YRecentOpenHooks::openDocument.install([](const YRecentItemPtr& entry) {
    return entry && YSDocCommands::openRecentDocument(appItemOf(*entry));
  });
}

void AppSaveRecentDocuments()
{
  if (gManager)
    gManager->save();
}

void AppUninstallRecentDocuments()
{
  // A source that someone else installed in the meantime stays in place.
  if (AppCurrentRecentSource() == &source())
    AppInstallRecentSource(nullptr);
  YSDocHooks::addRecentFile.take();
  YSDocHooks::addRecentCloudFile.take();
  YSDocHooks::removeRecent.take();
  YSHookRegistry::withdrawAll("RecentOpen.");
  gManager = nullptr;
}
