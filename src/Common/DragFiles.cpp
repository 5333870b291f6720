/*
 * Collects local file paths from a drag's URL list, skipping URLs of other kinds. All three
 * queries accept a null drag. The path form comes from one helper, so single and multiple results
 * agree.
 */
#include "Common/DragFiles.h"

#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace {
// Decoded path without a trailing "/" (the root stays "/").
QString pathOf(const QUrl& url)
{
  QString path = url.toLocalFile();
  // The size test stops at one character, so "/" survives while "/a/b//" becomes "/a/b".
  while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
    path.chop(1);
  return path;
}
} // namespace

QString GetFileURL(const QMimeData* data)
{
  if (!data)
    return QString();
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      return pathOf(url);
  }
  return QString();
}

QStringList GetFilesURL(const QMimeData* data)
{
  QStringList paths;
  if (!data)
    return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      paths.append(pathOf(url));
  }
  return paths;
}

bool IsFileURL(const QMimeData* data)
{
  return !GetFileURL(data).isNull();
}
