// A typed key/value store kept as one JSON object in a file of the user's
// configuration folder. A value of another kind than the one asked for reads
// as absent. Writes go to memory at once and to disk on the next turn of the event
// loop or on synchronize(), which replaces the file atomically.
#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class YSPrefStore {
public:
  explicit YSPrefStore(QString fileName);

  // The application's settings ("Tessarin.json").
  static YSPrefStore& application();
  // Remembered alert answers ("com.Mirot.Tessarin.AlertPreference.json").
  static YSPrefStore& alertDomain();

  QString filePath() const;

  std::optional<bool> getBool(const QString& key) const;
  std::optional<int32_t> getInt(const QString& key) const;
  std::optional<double> getDouble(const QString& key) const;
  std::optional<QString> getString(const QString& key) const;
  // A colour entry that holds a valid colour.
  std::optional<QColor> getColor(const QString& key) const;
  // A list of records kept as a JSON array.
  std::optional<QJsonArray> getArray(const QString& key) const;
  bool contains(const QString& key) const;
  QStringList keys() const;

  void setBool(const QString& key, bool value);
  void setInt(const QString& key, int32_t value);
  void setDouble(const QString& key, double value);
  void setString(const QString& key, const QString& value);
  void setColor(const QString& key, const QColor& value);
  void setArray(const QString& key, const QJsonArray& value);
  void remove(const QString& key);
  // Every key that begins with prefix.
  void removeWithPrefix(const QString& prefix);

  // Writes the store when it changed since the last write; false when the
  // file could not be written.
  bool synchronize();
  // Drops what is in memory and reads the file again.
  void reload();

private:
  void ensureLoaded() const;
  void changed();

  QString fileName_;
  mutable bool loaded_ = false;
  mutable QJsonObject values_;
  bool dirty_ = false;
  bool flushPending_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
