// The one way into the cloud drives: the providers by cloud type, the
// signed-in account clients, the listeners told of sign-ins, the
// credential store, the download cache and the sign-in window title.
// One recursive lock guards it, because listeners may call back in.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"

#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QString>

#include <functional>
#include <memory>

class CloudDriveStore;
class CloudItemURL;
class QUrl;
class QWidget;

class CloudDriveManager {
public:
  // Makes the provider of one cloud type; the provider folders fill the
  // table, the setup calls use it.
  using ProviderFactory = std::function<CloudDrivePtr()>;
  // Answers the factory it replaces; an empty one removes the entry.
  static ProviderFactory setProviderFactory(const QString& type, ProviderFactory factory);

  // The process's manager, made on first use.
  static CloudDriveManager& sharedInstance();
  // A manager of its own (tests); the cache root is the default one.
  CloudDriveManager();
  ~CloudDriveManager();
  CloudDriveManager(const CloudDriveManager&) = delete;
  CloudDriveManager& operator=(const CloudDriveManager&) = delete;

  static QString makeClientKeyWithType(const QString& type, const QString& account);
  static QString makeClientKey(const CloudDriveClient& client);

  // Set-up, in this order: the store first, then the providers.
  void setupWithStorePath(const QString& path);
  // Null: a CloudDriveStoreImpl on its default file.
  void setupWithStore(std::shared_ptr<CloudDriveStore> store);
  void setup() { setupWithStore(nullptr); }
  void setupOneDriveWithClientId(const QString& clientId);
  void setupDropBoxWithAppKey(const QString& appKey);
  void setupGoogleDriveWithClientId(const QString& clientId, const QString& clientSecret);
  void setAuthViewTitle(const QString& title);
  void setFileCachePath(const QString& path);

  void registerAuthListener(const CloudDriveAuthListenerPtr& listener);
  // Removes every entry of that listener.
  void unRegisterAuthListener(const CloudDriveAuthListenerPtr& listener);
  void authorizeForType(const QString& type, QWidget* parent);
  void unauthorizeForType(const QString& type, const QString& account);
  CloudDrivePtr getCloudDriveByType(const QString& type) const;
  CloudDriveClientPtr getAuthorizedClientWithType(const QString& type,
                                                  const QString& account) const;
  CloudDriveClientPtr getAuthorizedClientWithURL(const CloudItemURL& url) const;
  QMap<QString, CloudDriveClientPtr> clients() const;
  // The cached copy of that version of the file, or empty.
  QString getCachedFilePath(const CloudDriveFileItem& file) const { return findCache(file); }
  // Anything but "not reachable"; reachable when no backend can tell.
  static bool isNetworkReachable();
  // Offers the URL to each provider until one takes it.
  bool onOpenURL(const QUrl& url);

  QString fileCachePath() const;
  QString authViewTitle() const;
  std::shared_ptr<CloudDriveStore> store() const;

  // Called by providers.
  void addAuthorizedClient(const CloudDriveClientPtr& client);
  void removeAuthorizedClientWithType(const QString& type, const QString& account);
  void notifyAuthorizing(const QString& type);
  void notifyAuthError(const CloudDrivePlatformError& error, const QString& type);

  // The download cache: one folder per cloud type below fileCachePath.
  // Names from a service or a user become one sanitised path component
  // before any path is made of them.
  static QString defaultCacheFilePath();
  QString fileCachePathForType(const QString& type) const;
  static QString cacheNameBaseForFile(const CloudDriveItem& item);
  static QString cacheNameForFile(const CloudDriveFileItem& file);
  QString cachePathForFile(const CloudDriveFileItem& file) const;
  QString findCache(const CloudDriveFileItem& file) const;
  QString cachePathForFileName(const QString& fileName, const QString& type) const;
  QString addFileCacheWithName(const QString& fileName, const QString& path,
                               const QString& type) const;
  QString addCachedFile(const CloudDriveFileItem& file, const QString& cachedPath) const;
  bool isCachePath(const QString& path, const QString& fileName, const QString& type) const;
  bool isCacheFilePath(const QString& path, const QString& type) const;

private:
  void setupProvider(const QString& type, const QString& appId, const QString& appSecret);
  QList<CloudDriveAuthListenerPtr> listenersCopy() const;

  mutable QRecursiveMutex lock_;
  QList<CloudDriveAuthListenerPtr> authListeners_;
  QMap<QString, CloudDrivePtr> cloudDrives_;
  QMap<QString, CloudDriveClientPtr> clients_;
  std::shared_ptr<CloudDriveStore> store_;
  QString fileCachePath_;
  QString authViewTitle_;
};
