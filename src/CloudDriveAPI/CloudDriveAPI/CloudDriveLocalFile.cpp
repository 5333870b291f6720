/*
 * Downloaded bytes go into a temporary file in the target's own folder and reach the target by a
 * rename, so a half-written download does not show under the final name. open comes first, the
 * bytes are written through device, and commit ends the job. Until commit succeeds, the temporary
 * file is deleted with the object. copyCached stands apart and applies the same replace rule to a
 * plain copy.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveLocalFile.h"

#include <QFileInfo>

namespace {

// The file domain's codes.
constexpr qint64 kWriteUnknown = 512;
constexpr qint64 kWriteNoPermission = 513;
constexpr qint64 kWriteFileExists = 516;

} // namespace

CloudDriveLocalFile::CloudDriveLocalFile(const QString& target)
    : target_(target),
      partial_(QFileInfo(target).absolutePath() + QStringLiteral("/.download-XXXXXX"))
{}

bool CloudDriveLocalFile::open()
{
  return partial_.open();
}

CloudDriveErrorPtr CloudDriveLocalFile::fileError(qint64 code, const QString& description)
{
  return CloudDriveNSError::errorWithError(
      {QStringLiteral("NSCocoaErrorDomain"), code, description});
}

CloudDriveErrorPtr CloudDriveLocalFile::commit(bool replace)
{
  if (!partial_.flush())
    return fileError(kWriteUnknown, QStringLiteral("Cannot write %1").arg(target_));
  // exists follows links and is false for a dangling one, so isSymLink makes that count as taken
  // too.
  const bool exists = QFileInfo::exists(target_) || QFileInfo(target_).isSymLink();
  if (exists && !replace)
    return fileError(kWriteFileExists, QStringLiteral("A file already exists at %1").arg(target_));
  if (exists && !QFile::remove(target_))
    return fileError(kWriteNoPermission, QStringLiteral("Cannot replace %1").arg(target_));
  if (!partial_.rename(target_))
    return fileError(kWriteUnknown, QStringLiteral("Cannot move the download to %1").arg(target_));
  // The renamed file now is the target; with auto-remove still on, the destructor would delete it.
  partial_.setAutoRemove(false);
  return nullptr;
}

CloudDriveErrorPtr CloudDriveLocalFile::copyCached(const QString& cached,
                                                   const QString& destination, bool replace)
{
  const bool exists = QFileInfo::exists(destination) || QFileInfo(destination).isSymLink();
  if (exists && !replace)
    return fileError(kWriteFileExists,
                     QStringLiteral("A file already exists at %1").arg(destination));
  if (exists && !QFile::remove(destination))
    return fileError(kWriteNoPermission, QStringLiteral("Cannot replace %1").arg(destination));
  // QFile::copy does not overwrite, which is why an old file had to go first.
  if (!QFile::copy(cached, destination))
    return fileError(kWriteUnknown, QStringLiteral("Cannot copy to %1").arg(destination));
  return nullptr;
}
