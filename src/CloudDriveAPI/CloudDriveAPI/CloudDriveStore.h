// The providers' persistent map from key to value; credential keys never
// reach a file (CloudDriveStoreImpl).
#pragma once

#include <QJsonValue>
#include <QString>

class CloudDriveStore {
public:
  virtual ~CloudDriveStore() = default;
  // An undefined or null value removes the key.
  virtual void saveObject(const QJsonValue& value, const QString& key) = 0;
  // Undefined when there is none.
  virtual QJsonValue loadObjectWithKey(const QString& key) const = 0;
  virtual void removeObjectWithKey(const QString& key) = 0;
};
