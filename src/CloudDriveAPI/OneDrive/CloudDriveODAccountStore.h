// The signed-in OneDrive accounts' sessions, kept only under the secret
// key "onedrive.auth" of the credential store: every account's session and
// which one is current. One lock serialises every operation.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>
#include <optional>

class CloudDriveStore;

// One account's sign-in: who it is and its tokens.
struct ODAccountSession {
  QString accountId;
  QString email;
  QString accessToken;
  QString refreshToken;
  QDateTime expiry;
  // The account's service flags ("NoThumbnails").
  QStringList serviceFlags;

  QJsonObject toJson() const;
  // Nothing without an account identifier.
  static std::optional<ODAccountSession> fromJson(const QJsonValue& value);
};

class CloudDriveODAccountStore {
public:
  static constexpr QLatin1StringView kAuthKey{"onedrive.auth"};

  explicit CloudDriveODAccountStore(std::shared_ptr<CloudDriveStore> store);

  std::optional<ODAccountSession> loadCurrentAccount();
  QList<ODAccountSession> loadAccounts();
  // Replaces the account's session; the current one stays current.
  void storeAccount(const ODAccountSession& session);
  void storeCurrentAccount(const ODAccountSession& session);
  void deleteAccount(const ODAccountSession& session);

  void saveObject(const QJsonValue& value, const QString& key);
  QJsonValue loadObjectWithKey(const QString& key) const;
  void removeObjectWithKey(const QString& key);

private:
  QList<ODAccountSession> loadAccountsLocked();
  void storeAccounts();

  std::shared_ptr<CloudDriveStore> store_;
  QMutex lock_;
  QMap<QString, ODAccountSession> accountSessions_;
  QString currentAccountId_;
};
