/*
 * Answers the update manager's questions from numbered entries of the kZodeDiva table, or from
 * build-time strings that a test can override. PISetupSDK must have filled that table before
 * Language or GetPrefInt is called.
 */
#include "Update/Update/TableUpdateHost.h"

#include "Update/Update/UpdatePlugin.h"
#include "Update/Update/Updater.h"

#include <QHash>

namespace {

QHash<QString, QString>& overrides()
{
  static QHash<QString, QString> values;
  return values;
}

} // namespace

QString TableUpdateHost::Language() const
{
  // Zero-filled, so the result is an empty string if the entry writes nothing.
  char code[8] = {};
  auto get =
      reinterpret_cast<void (*)(char*)>(update_plugin::obtained(update_plugin::kZodeDiva).table[8]);
  get(code);
  return QString::fromLatin1(code);
}

int TableUpdateHost::GetPrefInt(const QString& section, const QString& key, int defaultValue) const
{
  auto get = reinterpret_cast<int32_t (*)(const char*, const char*, int32_t)>(
      update_plugin::obtained(update_plugin::kZodeDiva).table[363]);
  // The temporary byte arrays live until this full expression ends, which keeps both pointers
  // valid during the call.
  return get(section.toUtf8().constData(), key.toUtf8().constData(), defaultValue);
}

QString TableUpdateHost::InfoString(const QString& key) const
{
  // Presence decides, not content: an empty but non-null override still hides the build string.
  if (overrides().contains(key))
    return overrides().value(key);
  if (key == QLatin1String("UpdateURL"))
    return QStringLiteral(TESSARIN_UPDATE_URL);
  if (key == QLatin1String("UpdatePublicKey"))
    return QStringLiteral(TESSARIN_UPDATE_PUBLIC_KEY);
  if (key == QLatin1String("CFBundleShortVersionString"))
    return QStringLiteral(TESSARIN_VERSION);
  return {};
}

void TableUpdateHost::ShowUpdateWindow(const UpdateError* result)
{
  Updater::sharedInstance().showResult(result);
}

namespace update_plugin {

void setInfoStringForTest(const QString& key, const QString& value)
{
  if (value.isNull())
    overrides().remove(key);
  else
    overrides().insert(key, value);
}

} // namespace update_plugin
