// The credential store: a JSON map written whole to one file (0600) after
// every burst of changes, with one queued write per burst. Values under
// credential keys never reach the file: they live in the secret store,
// one item per key, or, without a secret service, in memory for this run.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStore.h"

#include <QJsonObject>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>

#include <memory>

class SecretStore;

class CloudDriveStoreImpl : public QObject, public CloudDriveStore {
  Q_OBJECT
public:
  // path empty: "cloud_drive_store.plist" in the application data folder.
  // secrets null: the desktop's secret service.
  explicit CloudDriveStoreImpl(const QString& path = QString(),
                               std::shared_ptr<SecretStore> secrets = nullptr);
  ~CloudDriveStoreImpl() override;

  static QString defaultFilePath();
  // The secret store of stores made without one: the desktop's secret
  // service unless replaced (tests; null restores it).
  static void setDefaultSecretStore(std::shared_ptr<SecretStore> secrets);

  void saveObject(const QJsonValue& value, const QString& key) override;
  QJsonValue loadObjectWithKey(const QString& key) const override;
  void removeObjectWithKey(const QString& key) override;

  // A provider's own credential key: read from the secret store with the
  // others and kept out of the file from now on.
  void addCredentialKey(const QString& key);
  bool isCredentialKey(const QString& key) const;

  const QString& filePath() const { return filePath_; }
  // How many times the file was written (tests).
  int fileWrites() const { return fileWrites_; }

private:
  void load();
  // Credentials are read from the secret store at the first use of the
  // store, not when it is made: a secret service answers over D-Bus, which
  // a launch should not wait for.
  void loadCredentials() const;
  void loadCredential(const QString& key);
  void requestSave();
  void write();

  mutable QRecursiveMutex lock_;
  QString filePath_;
  std::shared_ptr<SecretStore> secrets_;
  QSet<QString> credentialKeys_;
  QJsonObject dict_;
  mutable bool credentialsLoaded_ = false;
  bool saving_ = false;
  int fileWrites_ = 0;
};
