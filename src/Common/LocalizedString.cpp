/*
 * Loads JSON string tables on the first lookup and answers each key from the merged result. All
 * state sits in one table behind one mutex: the chosen folder and the texts, absent until needed.
 * Setting a folder drops the texts, so the next lookup reads the files again.
 */
#include "Common/LocalizedString.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QString>

#include <mutex>
#include <optional>

namespace {

struct Table {
  std::mutex mutex;
  QString folder; // empty: the program's own resources
  std::optional<QHash<QString, QString>> texts;
};

Table& table()
{
  // Built on first use, so a lookup made while other statics are being initialised works too.
  static Table t;
  return t;
}

QString resourceFolder(const QString& overridden)
{
  if (!overridden.isEmpty())
    return overridden;
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tessarin");
}

void mergeFile(const QString& path, QHash<QString, QString>& into)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return;
  // Malformed JSON gives an empty object, so such a file adds nothing.
  const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
  // insert replaces an earlier text, so the file merged last wins; a value that is not a string
  // leaves the earlier text standing.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.value().isString())
      into.insert(it.key(), it.value().toString());
  }
}

QHash<QString, QString> loadTexts(const QString& folder)
{
  QHash<QString, QString> texts;
  const QString base = resourceFolder(folder) + QStringLiteral("/strings/");
  mergeFile(base + QStringLiteral("en.json"), texts);
  // "de-DE" reads de.json, then de-DE.json over it.
  const QString language = QLocale::system().uiLanguages().value(0);
  const QString primary = language.section(QLatin1Char('-'), 0, 0);
  if (!primary.isEmpty() && primary != QStringLiteral("en"))
    mergeFile(base + primary + QStringLiteral(".json"), texts);
  if (language.contains(QLatin1Char('-')))
    mergeFile(base + language + QStringLiteral(".json"), texts);
  return texts;
}

} // namespace

namespace LocalizedString {

QString Lookup(const QString& key)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // Loading happens under the lock, so two threads cannot both fill the table.
  if (!t.texts)
    t.texts = loadTexts(t.folder);
  const auto it = t.texts->constFind(key);
  return it == t.texts->constEnd() ? key : *it;
}

void SetResourceFolder(const QString& folder)
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  t.folder = folder;
  t.texts.reset();
}

QString ResourceFolder()
{
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // The helper takes no lock itself, as loadTexts also calls it while Lookup holds this mutex,
  // which is not recursive.
  return resourceFolder(t.folder);
}

} // namespace LocalizedString

void LoadString(std::string& text, const char* key)
{
  text = LocalizedString::Lookup(QString::fromUtf8(key)).toStdString();
}
