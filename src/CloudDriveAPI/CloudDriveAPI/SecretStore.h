// Secrets kept outside every file: the desktop's secret service in the
// program, an in-memory fake in tests.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class SecretStore {
public:
  virtual ~SecretStore() = default;
  // False when no secret service answers; nothing then outlives the run.
  virtual bool isAvailable() const = 0;
  // The secret kept under key, or nothing when there is none.
  virtual std::optional<QByteArray> read(const QString& key) = 0;
  // Both replace or delete the item of key; failures are not reported.
  virtual void write(const QString& key, const QByteArray& value) = 0;
  virtual void remove(const QString& key) = 0;
};
