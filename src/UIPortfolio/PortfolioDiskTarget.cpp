/*
 * Maps names from a document to paths in a chosen folder, tells what lies at a path, and writes a
 * member there by way of a temporary file.
 */
#include "UIPortfolio/PortfolioDiskTarget.h"

#include "BuildinPanel/Attachment/AttachFile.h"
#include "Common/CanonicalPath.h"
#include "Common/StringConv.h"
#include "Common/YuTempPath.h"
#include "PDF/DUOwned.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>

QString PortfolioTargetIn(const QString& folder, const QString& name)
{
  const QString base = YuCanonicalPath(folder);
  if (base.isEmpty())
    return {};
  const QString target = QDir(base).filePath(YuSanitisedFileName(name));
  // A second guard after the sanitising: if a name still came out as "a/b", the parent would be
  // base/a, not base, and the result is empty.
  if (YuCanonicalPath(QFileInfo(target).absolutePath()) != base)
    return {};
  return target;
}

PortfolioDiskEntry PortfolioDiskEntryAt(const QString& path)
{
  struct stat info {};
  // Any failure of lstat counts as nothing there, not just a missing file.
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
    return PortfolioDiskEntry::kNone;
  if (S_ISLNK(info.st_mode))
    return PortfolioDiskEntry::kLink;
  if (S_ISDIR(info.st_mode))
    return PortfolioDiskEntry::kFolder;
  if (S_ISREG(info.st_mode))
    return PortfolioDiskEntry::kFile;
  return PortfolioDiskEntry::kOther;
}

bool PortfolioWriteMember(DabObj fileSpec, const QString& path)
{
  const QFileInfo info(path);
  // The temporary file lies in the target's folder because a rename cannot cross file systems. It
  // is opened to reserve a unique name, and until auto-removal is turned off at the end, each
  // early return deletes it.
  QTemporaryFile beside(QDir(info.absolutePath()).filePath(QStringLiteral(".tessarin-XXXXXX")));
  if (!beside.open())
    return false;
  beside.close();
  DUOwnedPath written(ASPathNameFromString(beside.fileName()));
  if (!ExportAttachToFile(fileSpec, written.get()))
    return false;
  // A saved member is an ordinary document of the user's, not a private file.
  beside.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
  if (std::rename(QFile::encodeName(beside.fileName()).constData(),
                  QFile::encodeName(path).constData()) != 0)
    return false;
  beside.setAutoRemove(false);
  return true;
}
