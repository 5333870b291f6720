/*
 * Translates file paths between a volume's mount point and a portable form that starts with the
 * volume's name. Both directions go through otherVolumes, take the first volume that matches and
 * return the path unchanged when none does.
 */
#include "BuildinAction/YuVolumePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// The volumes other than the root, without a trailing "/".
QStringList otherVolumes(const QStringList& roots)
{
  QStringList result;
  for (QString root : roots) {
    // Without this a root ending in "/" would have an empty file name and would not match as a
    // prefix.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
      root.chop(1);
    if (!root.isEmpty() && root != QLatin1String("/"))
      result.append(root);
  }
  return result;
}

QString volumeName(const QString& root)
{
  return QFileInfo(root).fileName();
}

} // namespace

QStringList YuMountedVolumes()
{
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady())
      roots.append(volume.rootPath());
  return roots;
}

QString YuNormalizeGoToRPathForCreate(const QString& path, const QStringList& volumes)
{
  if (path.isEmpty())
    return path;
  // With the volume /media/u/Backup, "/media/u/Backup/a/b.pdf" becomes "/Backup/a/b.pdf";
  // cleanPath removes the doubled slash.
  for (const QString& root : otherVolumes(volumes)) {
    // A whole component only: /media/u/Back is not a prefix of /media/u/Backup2.
    if (path == root || path.startsWith(root + QLatin1Char('/')))
      return QDir::cleanPath(QLatin1Char('/') + volumeName(root) + QLatin1Char('/') +
                             path.mid(root.size()));
  }
  return path;
}

QString YuNormalizeGoToRPathForLaunch(const QString& path, const QStringList& volumes)
{
  if (path.isEmpty())
    return path;
  QString trimmed = path;
  while (trimmed.startsWith(QLatin1Char('/')))
    trimmed.remove(0, 1);
  while (trimmed.endsWith(QLatin1Char('/')))
    trimmed.chop(1);
  // Empty when the path consists of slashes alone; such a path is returned as it came.
  const QString first = trimmed.section(QLatin1Char('/'), 0, 0);
  if (first.isEmpty())
    return path;
  for (const QString& root : otherVolumes(volumes)) {
    if (volumeName(root).compare(first, Qt::CaseInsensitive) != 0)
      continue;
    // The path already begins with the volume's name, so it is joined to the parent of the mount
    // point: "/Backup/a.pdf" and /media/u give "/media/u/Backup/a.pdf".
    const QString parent = QFileInfo(root).path();
    QString joined = QDir::cleanPath(parent + QLatin1Char('/') + path);
    if (!joined.startsWith(QLatin1Char('/')))
      joined.prepend(QLatin1Char('/'));
    return joined;
  }
  return path;
}
