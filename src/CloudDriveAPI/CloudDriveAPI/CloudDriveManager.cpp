/*
 * Ties providers, account clients, listeners and the store together behind one object. A setup
 * call looks up the factory for a cloud type, builds the provider, files it and hands it this
 * manager. Providers report back through addAuthorizedClient, removeAuthorizedClientWithType and
 * the notify calls, which update the client map or pass the news to listeners. Two locks are in
 * play: a global one for the factory table that managers share, and lock_ for a manager's own
 * state.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QMutex>
#include <QNetworkInformation>
#include <QUrl>

namespace {

QMutex gFactoryLock;

// A function-local static exists as soon as it is first asked for, so factories can be entered
// during static initialisation. Callers hold gFactoryLock.
QMap<QString, CloudDriveManager::ProviderFactory>& factories()
{
  static QMap<QString, CloudDriveManager::ProviderFactory> table;
  return table;
}

} // namespace

CloudDriveManager::ProviderFactory CloudDriveManager::setProviderFactory(const QString& type,
                                                                         ProviderFactory factory)
{
  QMutexLocker locker(&gFactoryLock);
  // take also clears the entry, so an empty factory just leaves it gone; handing the answered
  // factory back later restores the old state.
  ProviderFactory previous = factories().take(type);
  if (factory)
    factories().insert(type, std::move(factory));
  return previous;
}

CloudDriveManager& CloudDriveManager::sharedInstance()
{
  static CloudDriveManager manager;
  return manager;
}

CloudDriveManager::CloudDriveManager() : fileCachePath_(defaultCacheFilePath()) {}

CloudDriveManager::~CloudDriveManager() = default;

QString CloudDriveManager::makeClientKeyWithType(const QString& type, const QString& account)
{
  // Type "a" and account "b" give "a:b". Keys stay distinct as long as no type holds a colon.
  return type + QLatin1Char(':') + account;
}

QString CloudDriveManager::makeClientKey(const CloudDriveClient& client)
{
  return makeClientKeyWithType(client.type(), client.accountId());
}

void CloudDriveManager::setupWithStorePath(const QString& path)
{
  setupWithStore(std::make_shared<CloudDriveStoreImpl>(path));
}

void CloudDriveManager::setupWithStore(std::shared_ptr<CloudDriveStore> store)
{
  if (!store)
    store = std::make_shared<CloudDriveStoreImpl>();
  QMutexLocker locker(&lock_);
  store_ = std::move(store);
}

void CloudDriveManager::setupProvider(const QString& type, const QString& appId,
                                      const QString& appSecret)
{
  ProviderFactory factory;
  {
    // Only the lookup is locked: gFactoryLock is not recursive, and a factory that called
    // setProviderFactory under it would deadlock.
    QMutexLocker locker(&gFactoryLock);
    factory = factories().value(type);
  }
  CloudDrivePtr provider = factory ? factory() : nullptr;
  if (!provider)
    return;
  {
    QMutexLocker locker(&lock_);
    // Filed before setup runs, so a provider that calls back from setup is already found by its
    // type. The key is the provider's own type, and a second setup replaces the first entry.
    cloudDrives_.insert(provider->type(), provider);
  }
  provider->setup(this, appId, appSecret);
}

void CloudDriveManager::setupOneDriveWithClientId(const QString& clientId)
{
  setupProvider(kCloudDriveTypeOneDrive, clientId, QString());
}

void CloudDriveManager::setupDropBoxWithAppKey(const QString& appKey)
{
  setupProvider(kCloudDriveTypeDropbox, appKey, QString());
}

void CloudDriveManager::setupGoogleDriveWithClientId(const QString& clientId,
                                                     const QString& clientSecret)
{
  setupProvider(kCloudDriveTypeGoogle, clientId, clientSecret);
}

void CloudDriveManager::setAuthViewTitle(const QString& title)
{
  QMutexLocker locker(&lock_);
  authViewTitle_ = title;
}

void CloudDriveManager::setFileCachePath(const QString& path)
{
  QMutexLocker locker(&lock_);
  fileCachePath_ = path;
}

void CloudDriveManager::registerAuthListener(const CloudDriveAuthListenerPtr& listener)
{
  if (!listener)
    return;
  QMutexLocker locker(&lock_);
  // Duplicates are kept: a listener registered twice is told twice.
  authListeners_.append(listener);
}

void CloudDriveManager::unRegisterAuthListener(const CloudDriveAuthListenerPtr& listener)
{
  QMutexLocker locker(&lock_);
  authListeners_.removeAll(listener);
}

void CloudDriveManager::authorizeForType(const QString& type, QWidget* parent)
{
  if (CloudDrivePtr provider = getCloudDriveByType(type))
    provider->authorize(parent);
}

void CloudDriveManager::unauthorizeForType(const QString& type, const QString& account)
{
  if (CloudDrivePtr provider = getCloudDriveByType(type))
    provider->unauthorize(account);
}

CloudDrivePtr CloudDriveManager::getCloudDriveByType(const QString& type) const
{
  QMutexLocker locker(&lock_);
  return cloudDrives_.value(type);
}

CloudDriveClientPtr CloudDriveManager::getAuthorizedClientWithType(const QString& type,
                                                                   const QString& account) const
{
  QMutexLocker locker(&lock_);
  return clients_.value(makeClientKeyWithType(type, account));
}

CloudDriveClientPtr CloudDriveManager::getAuthorizedClientWithURL(const CloudItemURL& url) const
{
  return getAuthorizedClientWithType(url.cloudDrive(), url.cloudDriveAccountId());
}

QMap<QString, CloudDriveClientPtr> CloudDriveManager::clients() const
{
  QMutexLocker locker(&lock_);
  return clients_;
}

bool CloudDriveManager::isNetworkReachable()
{
  // The backend is loaded on demand. An unknown state also counts as reachable; only Disconnected
  // answers false.
  if (!QNetworkInformation::instance() &&
      !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
    return true;
  const QNetworkInformation* info = QNetworkInformation::instance();
  return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool CloudDriveManager::onOpenURL(const QUrl& url)
{
  QMap<QString, CloudDrivePtr> providers;
  {
    QMutexLocker locker(&lock_);
    // Works on a copy so that lock_ is not held here while a provider handles the URL. The map's
    // key order decides who is asked first.
    providers = cloudDrives_;
  }
  for (const CloudDrivePtr& provider : std::as_const(providers)) {
    if (provider->onOpenURL(url))
      return true;
  }
  return false;
}

QString CloudDriveManager::fileCachePath() const
{
  QMutexLocker locker(&lock_);
  return fileCachePath_;
}

QString CloudDriveManager::authViewTitle() const
{
  QMutexLocker locker(&lock_);
  return authViewTitle_;
}

std::shared_ptr<CloudDriveStore> CloudDriveManager::store() const
{
  QMutexLocker locker(&lock_);
  // Null until a store has been set up; the caller's pointer keeps a store alive even after it is
  // replaced.
  return store_;
}

QList<CloudDriveAuthListenerPtr> CloudDriveManager::listenersCopy() const
{
  QMutexLocker locker(&lock_);
  return authListeners_;
}

void CloudDriveManager::addAuthorizedClient(const CloudDriveClientPtr& client)
{
  if (!client)
    return;
  QMutexLocker locker(&lock_);
  // A client already held under the same key is replaced, and listeners are told again.
  clients_.insert(makeClientKey(*client), client);
  // The copy lets a listener register or unregister others mid-loop without disturbing the
  // iteration; such changes count from the next event. lock_ is still held here, so listenersCopy
  // depends on it being recursive.
  for (const CloudDriveAuthListenerPtr& listener : listenersCopy()) {
    if (listener->answers(CloudDriveAuthListener::Authorized))
      listener->onCloudDriveAuthorized(client);
  }
}

void CloudDriveManager::removeAuthorizedClientWithType(const QString& type, const QString& account)
{
  QMutexLocker locker(&lock_);
  // removed keeps the client alive for the listeners after the map has let go of it. An account
  // that was not signed in raises no event.
  const CloudDriveClientPtr removed = clients_.take(makeClientKeyWithType(type, account));
  if (!removed)
    return;
  for (const CloudDriveAuthListenerPtr& listener : listenersCopy()) {
    if (listener->answers(CloudDriveAuthListener::Unauthorized))
      listener->onCloudDriveUnauthorized(removed);
  }
}

void CloudDriveManager::notifyAuthorizing(const QString& type)
{
  // Unlike the client changes, this calls listeners without taking lock_ around the loop.
  for (const CloudDriveAuthListenerPtr& listener : listenersCopy()) {
    if (listener->answers(CloudDriveAuthListener::Authorizing))
      listener->onCloudDriveAuthorizing(type);
  }
}

void CloudDriveManager::notifyAuthError(const CloudDrivePlatformError& error, const QString& type)
{
  for (const CloudDriveAuthListenerPtr& listener : listenersCopy()) {
    if (listener->answers(CloudDriveAuthListener::AuthError))
      listener->onCloudDriveAuthError(error, type);
  }
}
