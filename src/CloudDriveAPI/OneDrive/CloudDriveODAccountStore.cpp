/*
 * Keeps the account sessions in memory and mirrors them as one JSON object in the credential
 * store. Loading replaces the in-memory map and the current identifier; storing or deleting an
 * account writes the whole map back through storeAccounts. Call loadAccounts before the first
 * change, so that the sessions already stored are in the map when it is written.
 * loadAccountsLocked and storeAccounts expect lock_ to be held.
 */
#include "CloudDriveAPI/OneDrive/CloudDriveODAccountStore.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStore.h"

#include <QJsonArray>

QJsonObject ODAccountSession::toJson() const
{
  // An invalid expiry is saved as an empty string, which fromJson reads back as an invalid date.
  return {{QStringLiteral("id"), accountId},
          {QStringLiteral("email"), email},
          {QStringLiteral("access_token"), accessToken},
          {QStringLiteral("refresh_token"), refreshToken},
          {QStringLiteral("expiry"), expiry.isValid() ? expiry.toString(Qt::ISODate) : QString()},
          {QStringLiteral("flags"), QJsonArray::fromStringList(serviceFlags)}};
}

std::optional<ODAccountSession> ODAccountSession::fromJson(const QJsonValue& value)
{
  const QJsonObject json = value.toObject();
  ODAccountSession session;
  session.accountId = json.value(QLatin1String("id")).toString();
  if (session.accountId.isEmpty())
    return std::nullopt;
  session.email = json.value(QLatin1String("email")).toString();
  session.accessToken = json.value(QLatin1String("access_token")).toString();
  session.refreshToken = json.value(QLatin1String("refresh_token")).toString();
  session.expiry =
      QDateTime::fromString(json.value(QLatin1String("expiry")).toString(), Qt::ISODate);
  for (const QJsonValue& flag : json.value(QLatin1String("flags")).toArray())
    session.serviceFlags.append(flag.toString());
  return session;
}

CloudDriveODAccountStore::CloudDriveODAccountStore(std::shared_ptr<CloudDriveStore> store)
    : store_(std::move(store))
{}

QList<ODAccountSession> CloudDriveODAccountStore::loadAccounts()
{
  QMutexLocker locker(&lock_);
  return loadAccountsLocked();
}

QList<ODAccountSession> CloudDriveODAccountStore::loadAccountsLocked()
{
  // Cleared first, so accounts gone from the store disappear here too, and a missing store or
  // value gives an empty list.
  accountSessions_.clear();
  currentAccountId_.clear();
  const QJsonObject value = store_ ? store_->loadObjectWithKey(kAuthKey).toObject() : QJsonObject();
  const QJsonObject sessions = value.value(QLatin1String("account_sessions")).toObject();
  for (auto it = sessions.begin(); it != sessions.end(); ++it) {
    // Keyed by the session's own identifier, whatever the map said.
    if (const auto session = ODAccountSession::fromJson(it.value()))
      accountSessions_.insert(session->accountId, *session);
  }
  const QString current = value.value(QLatin1String("current_session")).toString();
  // An identifier with no session behind it is ignored, which leaves no account current.
  if (accountSessions_.contains(current))
    currentAccountId_ = current;
  return accountSessions_.values();
}

std::optional<ODAccountSession> CloudDriveODAccountStore::loadCurrentAccount()
{
  QMutexLocker locker(&lock_);
  // The store is read only while no account is current. This calls the Locked variant because
  // QMutex is not recursive by default: loadAccounts would wait for the lock already held here.
  if (currentAccountId_.isEmpty())
    loadAccountsLocked();
  if (currentAccountId_.isEmpty())
    return std::nullopt;
  return accountSessions_.value(currentAccountId_);
}

void CloudDriveODAccountStore::storeAccount(const ODAccountSession& session)
{
  QMutexLocker locker(&lock_);
  accountSessions_.insert(session.accountId, session);
  storeAccounts();
}

void CloudDriveODAccountStore::storeCurrentAccount(const ODAccountSession& session)
{
  QMutexLocker locker(&lock_);
  accountSessions_.insert(session.accountId, session);
  currentAccountId_ = session.accountId;
  storeAccounts();
}

void CloudDriveODAccountStore::deleteAccount(const ODAccountSession& session)
{
  QMutexLocker locker(&lock_);
  // Deleting the current account leaves none current; no other takes its place.
  if (currentAccountId_ == session.accountId)
    currentAccountId_.clear();
  accountSessions_.remove(session.accountId);
  storeAccounts();
}

void CloudDriveODAccountStore::storeAccounts()
{
  if (!store_)
    return;
  QJsonObject sessions;
  for (const ODAccountSession& session : std::as_const(accountSessions_))
    sessions.insert(session.accountId, session.toJson());
  QJsonObject value{{QStringLiteral("account_sessions"), sessions}};
  // Left out when no account is current, so the next load finds an empty identifier and sets none.
  if (!currentAccountId_.isEmpty())
    value.insert(QStringLiteral("current_session"), currentAccountId_);
  store_->saveObject(value, kAuthKey);
}

// Goes straight to store_, past the in-memory sessions: a value written under kAuthKey shows up
// only at the next load.
void CloudDriveODAccountStore::saveObject(const QJsonValue& value, const QString& key)
{
  if (store_)
    store_->saveObject(value, key);
}

QJsonValue CloudDriveODAccountStore::loadObjectWithKey(const QString& key) const
{
  return store_ ? store_->loadObjectWithKey(key) : QJsonValue();
}

void CloudDriveODAccountStore::removeObjectWithKey(const QString& key)
{
  if (store_)
    store_->removeObjectWithKey(key);
}
