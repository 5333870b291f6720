/*
 * Compares paths by a canonical spelling taken from the file system, so an answer can change when
 * files or links do.
 */
#include "Common/CanonicalPath.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

QString YuCanonicalPath(const QString& path)
{
  if (path.isEmpty())
    return QString();
  const QFileInfo info(path);
  QString canonical = info.canonicalFilePath();
  // canonicalFilePath() is empty for a missing file; links then stay unresolved.
  if (canonical.isEmpty())
    canonical = QDir::cleanPath(info.absoluteFilePath());
  return canonical.normalized(QString::NormalizationForm_C);
}

bool YuIsSamePath(const QString& a, const QString& b)
{
  return !a.isEmpty() && !b.isEmpty() && YuCanonicalPath(a) == YuCanonicalPath(b);
}
