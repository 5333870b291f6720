/*
 * Looks up the plug-in's texts in JSON tables and measures files. The tables are read on the first
 * lookup and kept until the folder is set again. One mutex guards folder and table, so setting and
 * lookup may come from different threads.
 */
#include "Update/UpdateUtil/UpdateUtility.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <mutex>
#include <optional>

namespace {

struct BundleTexts {
  std::mutex mutex;
  QString folder;
  // No value means not read yet; an empty table means read without finding texts, so the files are
  // not tried again.
  std::optional<QHash<QString, QString>> texts;
};

BundleTexts& bundleTexts()
{
  static BundleTexts texts;
  return texts;
}

void addTable(const QString& path, QHash<QString, QString>& texts)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
  for (auto it = table.begin(); it != table.end(); ++it)
    if (it->isString())
      texts.insert(it.key(), it->toString());
}

} // namespace

namespace UpdateUtility {

void SetPluginBundlePath(const QString& folder)
{
  BundleTexts& b = bundleTexts();
  std::lock_guard lock(b.mutex);
  b.folder = folder;
  b.texts.reset();
}

QString LoadString(const QString& key)
{
  if (key.isNull())
    return {};
  BundleTexts& b = bundleTexts();
  std::lock_guard lock(b.mutex);
  if (!b.texts) {
    b.texts.emplace();
    if (!b.folder.isEmpty()) {
      const QString strings = b.folder + QStringLiteral("/strings/");
      // English goes first because a later insert replaces it: keys the user's language lacks keep
      // their English text.
      addTable(strings + QStringLiteral("en.json"), *b.texts);
      const QString language = QLocale::system().uiLanguages().value(0).section(u'-', 0, 0);
      if (!language.isEmpty() && language != QStringLiteral("en"))
        addTable(strings + language + QStringLiteral(".json"), *b.texts);
    }
  }
  return b.texts->value(key, key);
}

qint64 GetFileSize(const QString& path)
{
  const QFileInfo info(path);
  return info.isFile() ? info.size() : 0;
}

} // namespace UpdateUtility
