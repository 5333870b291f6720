/*
 * Holds settings as a JSON object in memory, backed by one file. Getters and setters first load
 * the file if that has not happened yet; setters then change the object and call changed(), which
 * marks it dirty and queues one write for the next turn of the event loop. synchronize() does the
 * writing and can also be called directly. The dirty flag falls only after a successful write or a
 * reload.
 */
#include "DVAPI/YSPrefStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// Colours are archived as an object so that a plain string never reads as one.
const QString kColorField = QStringLiteral("NSColor");

// True for a whole number that fits int32_t: 3.0 passes, 3.5 and 2147483648.0 do not. The range
// matters because converting a double outside it to int32_t is undefined.
bool isIntegral(double d)
{
  return std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int32_t>::min() &&
         d <= std::numeric_limits<int32_t>::max();
}

} // namespace

YSPrefStore::YSPrefStore(QString fileName) : fileName_(std::move(fileName)) {}

YSPrefStore& YSPrefStore::application()
{
  static YSPrefStore store(QStringLiteral("Tessarin.json"));
  return store;
}

YSPrefStore& YSPrefStore::alertDomain()
{
  static YSPrefStore store(QStringLiteral("com.Mirot.Tessarin.AlertPreference.json"));
  return store;
}

QString YSPrefStore::filePath() const
{
  // Worked out on each call, because Qt's folder depends on the application's name, which may be
  // set after the store is made.
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/') +
         fileName_;
}

void YSPrefStore::ensureLoaded() const
{
  if (loaded_)
    return;
  // Set before the read, so a missing or unreadable file counts as an empty store and is not tried
  // again until reload().
  loaded_ = true;
  values_ = {};
  QFile file(filePath());
  // Text that does not parse, or whose top level is not an object, yields an empty object.
  if (file.open(QIODevice::ReadOnly))
    values_ = QJsonDocument::fromJson(file.readAll()).object();
}

void YSPrefStore::reload()
{
  loaded_ = false;
  // Unsaved changes are given up with the old values; a flush still queued then finds nothing to
  // write.
  dirty_ = false;
  ensureLoaded();
}

void YSPrefStore::changed()
{
  dirty_ = true;
  // Like the platform's defaults, reach disk soon without a write per key.
  if (!flushPending_ && QCoreApplication::instance()) {
    // Further changes in the same turn share this one timer. Without an application object no
    // timer is started, and the change waits for synchronize().
    flushPending_ = true;
    // A store that went before the next turn is not written.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive = std::weak_ptr<int>(alive_)] {
      if (alive.expired())
        return;
      // Lowered before writing, so a later change can queue a new flush. If this write fails, the
      // store stays dirty and that later flush tries again.
      flushPending_ = false;
      synchronize();
    });
  }
}

std::optional<bool> YSPrefStore::getBool(const QString& key) const
{
  ensureLoaded();
  const QJsonValue v = values_.value(key);
  if (v.isBool())
    return v.toBool();
  // Numbers count as booleans: 0 reads as false and 2 as true. getInt() accepts the reverse, true
  // as 1, but getDouble() takes numbers alone.
  if (v.isDouble() && std::isfinite(v.toDouble()))
    return v.toDouble() != 0.0;
  return std::nullopt;
}

std::optional<int32_t> YSPrefStore::getInt(const QString& key) const
{
  ensureLoaded();
  const QJsonValue v = values_.value(key);
  if (v.isBool())
    return v.toBool() ? 1 : 0;
  if (v.isDouble() && isIntegral(v.toDouble()))
    return static_cast<int32_t>(v.toDouble());
  return std::nullopt;
}

std::optional<double> YSPrefStore::getDouble(const QString& key) const
{
  ensureLoaded();
  const QJsonValue v = values_.value(key);
  if (v.isDouble())
    return v.toDouble();
  return std::nullopt;
}

std::optional<QString> YSPrefStore::getString(const QString& key) const
{
  ensureLoaded();
  const QJsonValue v = values_.value(key);
  if (v.isString())
    return v.toString();
  return std::nullopt;
}

std::optional<QJsonArray> YSPrefStore::getArray(const QString& key) const
{
  ensureLoaded();
  const QJsonValue v = values_.value(key);
  if (v.isArray())
    return v.toArray();
  return std::nullopt;
}

std::optional<QColor> YSPrefStore::getColor(const QString& key) const
{
  ensureLoaded();
  const QJsonValue v = values_.value(key);
  if (!v.isObject())
    return std::nullopt;
  const QJsonValue name = v.toObject().value(kColorField);
  if (!name.isString())
    return std::nullopt;
  const QColor color = QColor::fromString(name.toString());
  if (!color.isValid())
    return std::nullopt;
  return color;
}

bool YSPrefStore::contains(const QString& key) const
{
  ensureLoaded();
  return values_.contains(key);
}

QStringList YSPrefStore::keys() const
{
  ensureLoaded();
  return values_.keys();
}

void YSPrefStore::setBool(const QString& key, bool value)
{
  ensureLoaded();
  values_.insert(key, value);
  changed();
}

void YSPrefStore::setInt(const QString& key, int32_t value)
{
  ensureLoaded();
  // A double holds any int32_t exactly, so getInt() returns the same value.
  values_.insert(key, static_cast<double>(value));
  changed();
}

void YSPrefStore::setDouble(const QString& key, double value)
{
  ensureLoaded();
  values_.insert(key, value);
  changed();
}

void YSPrefStore::setString(const QString& key, const QString& value)
{
  ensureLoaded();
  values_.insert(key, value);
  changed();
}

void YSPrefStore::setArray(const QString& key, const QJsonArray& value)
{
  ensureLoaded();
  values_.insert(key, value);
  changed();
}

void YSPrefStore::setColor(const QString& key, const QColor& value)
{
  ensureLoaded();
  QJsonObject archive;
  // The form with alpha keeps transparency: opaque red is stored as "#ffff0000".
  archive.insert(kColorField, value.name(QColor::HexArgb));
  values_.insert(key, archive);
  changed();
}

void YSPrefStore::remove(const QString& key)
{
  ensureLoaded();
  // Removing an absent key must not mark the store dirty and cause a needless write.
  if (values_.contains(key)) {
    values_.remove(key);
    changed();
  }
}

void YSPrefStore::removeWithPrefix(const QString& prefix)
{
  ensureLoaded();
  // keys() returns a separate list, so removing entries does not disturb the loop.
  for (const QString& key : values_.keys()) {
    if (key.startsWith(prefix))
      remove(key);
  }
}

bool YSPrefStore::synchronize()
{
  ensureLoaded();
  if (!dirty_)
    return true;
  const QString path = filePath();
  // QSaveFile does not create missing folders, so on a first run opening would fail without this.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(QJsonDocument(values_).toJson(QJsonDocument::Indented));
  // commit() also reports errors from the write above, so that result needs no check. On failure
  // the previous file is left as it was.
  if (!file.commit())
    return false;
  dirty_ = false;
  return true;
}
