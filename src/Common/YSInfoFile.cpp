/*
 * Reads and parses the file anew on each call; text that does not parse gives an empty object,
 * just as a missing file does.
 */
#include "Common/YSInfoFile.h"

#include "Common/LocalizedString.h"

#include <QFile>
#include <QJsonDocument>

QJsonObject YSReadInfoFile()
{
  QFile file(LocalizedString::ResourceFolder() + QStringLiteral("/Info.json"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QString YSInfoString(const QJsonObject& info, const char* key)
{
  const QJsonValue value = info.value(QLatin1String(key));
  return value.isString() ? value.toString().trimmed() : QString();
}
