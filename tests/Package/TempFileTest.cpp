// Exported member files are removed only inside the private temporary
// folder; anything else, links included, stays.
#include "Common/YuTempPath.h"
#include "Package/PackageTempFile.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Returns the path it was given so that a call can be used in an expression. The file is closed
// when it goes out of scope, before the caller looks at it.
QString write(const QString& path)
{
  QFile file(path);
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("member");
  return path;
}

} // namespace

TEST(PackageTempFile, RemovesAnExportAndItsEmptyFolder)
{
  const QString path = YuGetTempFilePath(QStringLiteral("member.pdf"));
  ASSERT_FALSE(path.isEmpty());
  write(path);
  const QString folder = QFileInfo(path).absolutePath();
  DeleteTempFileOfPackage(path.toUtf8().constData());
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(PackageTempFile, KeepsAFolderThatStillHoldsFiles)
{
  const QString path = YuGetTempFilePath(QStringLiteral("a.pdf"));
  write(path);
  // The second file shares the folder of the first, so the folder is not empty once a.pdf is gone.
  const QString other = write(QFileInfo(path).absolutePath() + QStringLiteral("/b.pdf"));
  DeleteTempFileOfPackage(path.toUtf8().constData());
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(QFileInfo::exists(other));
  // The folder was kept, so the test clears it by hand; rmdir works only after the last file is
  // removed.
  QFile::remove(other);
  QDir().rmdir(QFileInfo(other).absolutePath());
}

TEST(PackageTempFile, LeavesFilesOutsideAndLinksAlone)
{
  const QString outsideFolder =
      QString::fromStdString(tessarin::test::processTempRoot()) + QStringLiteral("/open-docs");
  ASSERT_TRUE(QDir().mkpath(outsideFolder));
  const QString outside = write(outsideFolder + QStringLiteral("/report.pdf"));
  DeleteTempFileOfPackage(outside.toUtf8().constData());
  EXPECT_TRUE(QFileInfo::exists(outside));

  // A link inside the private folder to the outside file.
  const QString folder = YuGetTempDirPath();
  ASSERT_FALSE(folder.isEmpty());
  const QString link = folder + QStringLiteral("/report.pdf");
  // If the link were followed, the outside report.pdf would be deleted; if the link itself were
  // removed, the isSymLink check below would fail.
  ASSERT_EQ(::symlink(outside.toUtf8().constData(), link.toUtf8().constData()), 0);
  DeleteTempFileOfPackage(link.toUtf8().constData());
  EXPECT_TRUE(QFileInfo::exists(outside));
  EXPECT_TRUE(QFileInfo(link).isSymLink());

  // A path that climbs out of the private folder.
  const QString climbing = folder +
                           QStringLiteral("/../../../../../../../../../../../../../../../../") +
                           QDir(QStringLiteral("/")).relativeFilePath(outside);
  // As text this path begins with the private folder, but it resolves to the outside file. Extra
  // .. steps at the root stay at the root, so their number need not match the folder's depth.
  DeleteTempFileOfPackage(climbing.toUtf8().constData());
  EXPECT_TRUE(QFileInfo::exists(outside));
  // The link goes first, because rmdir refuses a folder that is not empty.
  QFile::remove(link);
  QDir().rmdir(folder);
}
