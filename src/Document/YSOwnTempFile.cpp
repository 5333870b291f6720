#include "Document/YSOwnTempFile.h"

#include "Common/TempFile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstring>

namespace {

// The canonical folder, with a trailing separator; empty when missing.
QString canonicalFolder(const QString& folder)
{
  if (folder.isEmpty())
    return QString();
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

} // namespace

QString YSPrivateTempRoot()
{
  constexpr int kSize = 4096;
  char buffer[kSize + 1] = {};
  // A fresh name inside the private folder: its parent is the folder.
  Util_GetTempPath(kSize, buffer, 0);
  char* slash = std::strrchr(buffer, '/');
  if (!slash || slash == buffer)
    return QString();
  *slash = '\0';
  return QString::fromUtf8(buffer);
}

bool YSIsOwnTempFile(const QString& path, const QString& cacheFolder)
{
  if (path.isEmpty())
    return false;
  const QFileInfo info(path);
  // A link could lead anywhere: only plain files.
  if (info.isSymLink() || !info.isFile())
    return false;
  const QString file = info.canonicalFilePath();
  for (const QString& folder : {YSPrivateTempRoot(), cacheFolder}) {
    const QString root = canonicalFolder(folder);
    if (!root.isEmpty() && file.startsWith(root))
      return true;
  }
  return false;
}
