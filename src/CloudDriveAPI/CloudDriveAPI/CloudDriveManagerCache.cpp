// The download cache of CloudDriveManager: local copies of cloud files,
// one folder per cloud type, named by item and version; the same folders
// hold the copies that uploads read.
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Common/YuTempPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace {

constexpr auto kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes the folder (0700) when it is missing or not a folder.
void ensureFolder(const QString& path)
{
  // An existing folder keeps its permissions. mkpath makes missing parents as well, but only the
  // last folder is narrowed, so fileCachePathForType ensures the cache root before the type
  // folder.
  if (QFileInfo(path).isDir())
    return;
  QDir().mkpath(path);
  QFile::setPermissions(path, kOwnerOnlyFolder);
}

// Cuts at the last dot, so "a.tar.gz" gives "a.tar". A dot in first place is part of the name:
// ".notes" is all stem and has no extension.
QString stemOf(const QString& name)
{
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.left(dot) : name;
}

// Without the dot; empty when there is none.
QString extensionOf(const QString& name)
{
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.mid(dot + 1) : QString();
}

QString withExtension(const QString& stem, const QString& extension)
{
  return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

// True when name is base, "_", decimal digits, then nothing or an extension.
bool isVersionOf(const QString& name, const QString& base)
{
  // The size check makes the index after it valid and leaves room for one digit.
  if (!name.startsWith(base) || name.size() < base.size() + 2 ||
      name[base.size()] != QLatin1Char('_'))
    return false;
  qsizetype i = base.size() + 1;
  const qsizetype digits = i;
  while (i < name.size() && name[i].isDigit())
    ++i;
  // What follows the digits matters: for base "ab", "ab_12.pdf" is a version, while "ab_5_100" is
  // not, since it belongs to base "ab_5".
  return i > digits && (i == name.size() || name[i] == QLatin1Char('.'));
}

} // namespace

QString CloudDriveManager::defaultCacheFilePath()
{
  const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                       QStringLiteral("/cloud_drive_cache");
  ensureFolder(path);
  return path;
}

// Makes the folders as a side effect, even for a mere lookup such as findCache.
QString CloudDriveManager::fileCachePathForType(const QString& type) const
{
  const QString path = fileCachePath() + QLatin1Char('/') + YuSanitisedFileName(type);
  ensureFolder(fileCachePath());
  ensureFolder(path);
  return path;
}

QString CloudDriveManager::cacheNameBaseForFile(const CloudDriveItem& item)
{
  return CloudItemURL::encodeIdentifier(item.id_());
}

QString CloudDriveManager::cacheNameForFile(const CloudDriveFileItem& file)
{
  // Times before 1970 become 0, because a minus sign would fail the digit test of isVersionOf.
  // With base "ab", a change one second after the epoch and the name "Plan.pdf", the result is
  // "ab_1000.pdf".
  const qint64 ms = std::max<qint64>(0, file.modifiedTime().toMSecsSinceEpoch());
  const QString stem = cacheNameBaseForFile(file) + QLatin1Char('_') + QString::number(ms);
  return withExtension(stem, extensionOf(YuSanitisedFileName(file.name())));
}

QString CloudDriveManager::cachePathForFile(const CloudDriveFileItem& file) const
{
  return fileCachePathForType(file.cloud()) + QLatin1Char('/') + cacheNameForFile(file);
}

QString CloudDriveManager::findCache(const CloudDriveFileItem& file) const
{
  const QString path = cachePathForFile(file);
  // A changed modification time gives another name, so an outdated copy is simply not found. The
  // size is not compared.
  return QFileInfo(path).isFile() ? path : QString();
}

QString CloudDriveManager::cachePathForFileName(const QString& fileName, const QString& type) const
{
  const QString folder = fileCachePathForType(type);
  const QString name = YuSanitisedFileName(fileName);
  const QString stem = stemOf(name);
  const QString extension = extensionOf(name);
  // Counts up to the first free number: with "Plan_0.pdf" present, "Plan.pdf" gets "Plan_1.pdf".
  // Dangling links count as taken. Nothing is created here.
  for (int n = 0;; ++n) {
    const QString path = folder + QLatin1Char('/') +
                         withExtension(stem + QLatin1Char('_') + QString::number(n), extension);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
      return path;
  }
}

QString CloudDriveManager::addFileCacheWithName(const QString& fileName, const QString& path,
                                                const QString& type) const
{
  // A file that is already a copy under this name is reused instead of being copied again. An
  // empty fileName does not match here and falls back to the source's own name.
  if (isCachePath(path, fileName, type))
    return path;
  const QString name = fileName.isEmpty() ? QFileInfo(path).fileName() : fileName;
  const QString copy = cachePathForFileName(name, type);
  if (!isCacheFilePath(copy, type) || !QFile::copy(path, copy))
    return QString();
  QFile::setPermissions(copy, kOwnerOnlyFile);
  return copy;
}

QString CloudDriveManager::addCachedFile(const CloudDriveFileItem& file,
                                         const QString& cachedPath) const
{
  const QString target = cachePathForFile(file);
  const QString folder = fileCachePathForType(file.cloud());
  if (!isCacheFilePath(target, file.cloud()))
    return QString();
  // A file already in its place is not moved. Otherwise the source is moved, not copied, so
  // callers must go on with the returned path.
  if (QFileInfo(cachedPath).absoluteFilePath() != target) {
    std::error_code error;
    std::filesystem::rename(cachedPath.toStdString(), target.toStdString(), error);
    if (error) {
      // Another file system: copy beside the target, then rename over it.
      const QString part = target + QStringLiteral(".part");
      // QFile::copy refuses an existing destination, so a leftover part file has to go first.
      QFile::remove(part);
      if (!QFile::copy(cachedPath, part))
        return QString();
      std::filesystem::rename(part.toStdString(), target.toStdString(), error);
      if (error) {
        QFile::remove(part);
        return QString();
      }
      QFile::remove(cachedPath);
    }
  }
  QFile::setPermissions(target, kOwnerOnlyFile);

  // Older versions of the same item go; failures do not matter.
  const QString base = cacheNameBaseForFile(file);
  const QString keep = QFileInfo(target).fileName();
  // System also lists dangling links, and Hidden lists names with a leading dot; without them such
  // leftovers would stay.
  QDirIterator entries(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    entries.next();
    const QString name = entries.fileName();
    // The same version under another extension goes too, as does a leftover .part of this item.
    if (name != keep && isVersionOf(name, base))
      QFile::remove(entries.filePath());
  }
  return target;
}

bool CloudDriveManager::isCachePath(const QString& path, const QString& fileName,
                                    const QString& type) const
{
  if (fileName.isEmpty() || !isCacheFilePath(path, type))
    return false;
  const QString name = YuSanitisedFileName(fileName);
  const QString last = QFileInfo(path).fileName();
  if (extensionOf(last) != extensionOf(name))
    return false;
  const QString lastStem = stemOf(last);
  // The last underscore separates the counter, so "my_plan_0.pdf" still matches "my_plan.pdf".
  const qsizetype underscore = lastStem.lastIndexOf(QLatin1Char('_'));
  return underscore >= 0 && lastStem.left(underscore) == stemOf(name);
}

bool CloudDriveManager::isCacheFilePath(const QString& path, const QString& type) const
{
  if (path.isEmpty())
    return false;
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  // Canonical paths resolve links and "..", so only direct children of the real folder pass. The
  // parent is compared, not the file, because a new file has no canonical path yet. The empty
  // check keeps two missing folders from matching as equal.
  const QString folder = QFileInfo(fileCachePathForType(type)).canonicalFilePath();
  return !folder.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == folder;
}
