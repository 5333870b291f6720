#include "Package/PackageTempFile.h"

#include "Common/YuTempPath.h"

#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

void DeleteTempFileOfPackage(const char* path)
{
  if (!path || !*path)
    return;
  // A recorded path may name a document the user has open: only what we
  // exported into our own folder goes.
  const QString file = QString::fromUtf8(path);
  struct stat st {};
  if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || !YuIsInPrivateTempFolder(file))
    return;
  const QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
  if (::unlink(path) != 0)
    return;
  // rmdir removes only an empty folder.
  if (YuIsInPrivateTempFolder(folder))
    ::rmdir(folder.toUtf8().constData());
}
