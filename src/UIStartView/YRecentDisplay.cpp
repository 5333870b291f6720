/*
 * Chooses the name, path and icon shown for a recent entry. Name and path both ask
 * YRecentCanShowDisplayName, so the two texts follow one rule.
 */
#include "UIStartView/YRecentDisplay.h"

#include "Common/YSImageFile.h"
#include "Recent/YRecentItem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

namespace {
// Where removable volumes are mounted.
const QLatin1String kVolumeRoots[] = {QLatin1String("/media/"), QLatin1String("/run/media/"),
                                      QLatin1String("/mnt/")};
} // namespace

bool YRecentCanShowDisplayName(const YRecentItem& entry)
{
  // The added slash lets the mount root itself match: "/mnt" becomes "/mnt/", while "/mnt2" still
  // does not match.
  const QString path = entry.localPath() + QLatin1Char('/');
  for (QLatin1String root : kVolumeRoots) {
    if (path.startsWith(root))
      return false;
  }
  return !entry.cloudParentPath() || entry.cloudParentPath()->isEmpty();
}

QString YRecentDisplayName(const YRecentItem& entry)
{
  if (!YRecentCanShowDisplayName(entry))
    return entry.name();
  const QString name = QFileInfo(entry.localPath()).fileName();
  // The root "/" has no last component, so the whole path stands in.
  return name.isEmpty() ? entry.localPath() : name;
}

QString YRecentDisplayPath(const YRecentItem& entry)
{
  const QString path = entry.isLocal() ? entry.localPath() : entry.url();
  if (!YRecentCanShowDisplayName(entry))
    return path;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  return absolute.isEmpty() ? path : absolute;
}

QIcon YRecentImage(const QString& name)
{
  // A name without a file is stored as a null icon and not looked up again. The hash has no lock,
  // so calls must come from one thread.
  static QHash<QString, QIcon> images;
  auto it = images.find(name);
  if (it == images.end()) {
    const QString file = YSImageFile(name);
    it = images.insert(name, file.isEmpty() ? QIcon() : QIcon(file));
  }
  return *it;
}
