// Secrets in the desktop's secret service through QtKeychain. Reads wait a
// bounded time; writes and deletes go out without waiting. Without a
// secret service it keeps nothing and never falls back to a file.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/SecretStore.h"

#include <atomic>

class KeychainSecretStore final : public SecretStore {
public:
  explicit KeychainSecretStore(const QString& service = QStringLiteral("Tessarin.CloudDrive"),
                               int readTimeoutMs = 3000);

  bool isAvailable() const override { return available_; }
  std::optional<QByteArray> read(const QString& key) override;
  void write(const QString& key, const QByteArray& value) override;
  void remove(const QString& key) override;

private:
  QString service_;
  int readTimeoutMs_;
  // Until a service refuses, assume there is one.
  std::atomic<bool> available_{true};
};
