// The recent files and recent folders: one shared manager orders them
// (pinned entries first, each group by recency), limits them to 50 entries
// and a user's maximum of shown ones, stores them between runs and tells
// its listeners of every change.
#pragma once

#include "Notification/YSDocChanges.h"
#include "Recent/YRecentItem.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class CloudDriveClient;
class CloudDriveManager;
class CloudItemURL;
class YRecentMgr;
class YSPrefStore;
struct _t_DDDocRec;

class YRecentMgrChangedListener {
public:
  virtual ~YRecentMgrChangedListener() = default;
  virtual void recentMgr(YRecentMgr* manager, int64_t type) = 0;
};

class YRecentMgr {
public:
  static YRecentMgr& sharedInstance();
  // A manager of its own over that store and cloud manager (tests).
  YRecentMgr(YSPrefStore& store, CloudDriveManager& clouds);
  ~YRecentMgr();
  YRecentMgr(const YRecentMgr&) = delete;
  YRecentMgr& operator=(const YRecentMgr&) = delete;

  // Start-up reading and shut-down writing; both follow the stored keys
  // "recent_files", "recent_folders", "recent_file_count" and
  // "recent_folder_count".
  void load();
  void save();

  void addRecentFileWithURL(const QString& url, bool addFolder);
  void addRecentFile(const YRecentItemPtr& item, bool addFolder);
  // A cloud file, sized by its local copy or by the size given.
  void addRecentFileWithURL(const CloudItemURL& url, const QString& localPath,
                            const QList<CloudDrivePathItem>& cloudParentPath);
  void addRecentFileWithURL(const CloudItemURL& url, std::optional<qint64> size,
                            const QList<CloudDrivePathItem>& cloudParentPath);
  void addRecent(const YRecentItemPtr& item);

  void removeRecent(const YRecentItemPtr& entry, bool notify = true);
  YRecentItemPtr removeRecentByPathURL(const QString& url);
  // Among the shown entries, or the whole list, of the URL's type.
  YRecentItemPtr getRecentByPathURL(const QString& url) const;
  YRecentItemPtr getMutableRecentByPathURL(const QString& url) const;
  // -1 clears both lists.
  void clearRecents(int64_t type);
  void toggleRecentPin(const YRecentItemPtr& entry);
  // A missing file or folder is reported and removed; false then.
  bool checkRecentItemExists(const YRecentItemPtr& entry);

  QList<YRecentItemPtr> recentFiles() const { return getRecentsByType(kRecentTypeFile); }
  QList<YRecentItemPtr> recentFolders() const { return getRecentsByType(kRecentTypeFolder); }
  // The shown entries; empty for an unknown type.
  QList<YRecentItemPtr> getRecentsByType(int64_t type) const;
  // The whole list, shown or not.
  QList<YRecentItemPtr> getMutableRecentsByType(int64_t type) const;
  int64_t getMutableRecentCountByType(int64_t type) const;
  int64_t getRecentCountByType(int64_t type) const;
  void setRecentCount(int64_t count, int64_t type);
  int64_t getPinnedCountByType(int64_t type) const;
  void setPinnedCount(int64_t count, int64_t type);
  // The viewer preference nMaxRecentFileCount held to 0..50, as read at
  // load and at onRecentFileMaxCountChanged.
  int64_t maxCount() const { return maxCount_; }
  // The cloud manager whose providers and accounts the entries refer to.
  CloudDriveManager& clouds() const { return clouds_; }

  // Not owned; a listener unregisters itself before it goes.
  void registerChangedListener(YRecentMgrChangedListener* listener);
  void unRegisterChangedListener(YRecentMgrChangedListener* listener);
  void notifyRecentChanged(int64_t type);

  void onRecentFileMaxCountChanged();
  void onPDDocDidSave(_t_DDDocRec* pdDoc);
  void onCloudDriveUnauthorized(const CloudDriveClient& client);

  int64_t recentFileCount() const { return lists_[0].shownCount; }
  int64_t recentFolderCount() const { return lists_[1].shownCount; }
  int64_t recentFilePinnedCount() const { return lists_[0].pinnedCount; }
  int64_t recentFolderPinnedCount() const { return lists_[1].pinnedCount; }

private:
  struct List {
    QList<YRecentItemPtr> items;
    int64_t shownCount = 0;
    int64_t pinnedCount = 0;
  };
  class AuthRelay;

  List* listOf(int64_t type);
  const List* listOf(int64_t type) const;
  int64_t readMaxCount() const;
  void loadList(int64_t type, const QString& key);
  void listenToOthers(bool listen);

  YSPrefStore& store_;
  CloudDriveManager& clouds_;
  std::array<List, 2> lists_;
  int64_t maxCount_ = 0;
  QList<YRecentMgrChangedListener*> changedListeners_;
  std::shared_ptr<AuthRelay> authRelay_;
  bool listening_ = false;
  YSDocChangeSubscription saves_;
};
