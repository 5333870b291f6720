// An in-memory secret store for tests: keeps items in a map, counts the
// calls, and can stand for a machine without a secret service.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/SecretStore.h"

#include <QMap>

namespace tessarin::test {

class FakeSecretStore final : public SecretStore {
public:
  explicit FakeSecretStore(bool available = true) : available_(available) {}

  bool isAvailable() const override { return available_; }
  std::optional<QByteArray> read(const QString& key) override
  {
    ++reads;
    if (!available_ || !items.contains(key))
      return std::nullopt;
    return items.value(key);
  }
  void write(const QString& key, const QByteArray& value) override
  {
    ++writes;
    if (available_)
      items.insert(key, value);
  }
  void remove(const QString& key) override
  {
    ++removes;
    if (available_)
      items.remove(key);
  }

  QMap<QString, QByteArray> items;
  int reads = 0;
  int writes = 0;
  int removes = 0;

private:
  bool available_;
};

} // namespace tessarin::test
