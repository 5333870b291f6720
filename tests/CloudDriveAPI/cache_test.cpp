// The download cache: names of versions and upload copies, filing a copy
// over older versions, and names from outside kept inside the type folder.
#include "CloudDriveTestFakes.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Runs the manager's cache against real files in a temporary folder. The fixture points a fresh
// manager at that folder before each test body; the tests then ask for paths, put files there with
// make() and check what the manager finds, renames or deletes. Two naming schemes meet in one type
// folder: upload copies are stem, underscore and a running number, while versions are the encoded
// item id, underscore and the modified time in milliseconds. Asking for a path creates no file, so
// tests that need one on disk must call make() themselves.
struct CacheTest : testing::Test {
  CacheTest() { manager.setFileCachePath(root.filePath(QStringLiteral("cloud_drive_cache"))); }

  QString make(const QString& path, const QByteArray& bytes = "pdf")
  {
    QFile file(path);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so only compile
    // in void functions.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
  }
  // Sorted by name, so that results can be compared with a literal list.
  QStringList entries(const QString& type)
  {
    return QDir(manager.fileCachePathForType(type)).entryList(QDir::Files, QDir::Name);
  }

  // Declared before manager, so it is built first and destroyed last: the folder is there as long
  // as the manager is.
  QTemporaryDir root;
  CloudDriveManager manager;
  QString dropbox = QString(kCloudDriveTypeDropbox);
  QString onedrive = QString(kCloudDriveTypeOneDrive);
  QString google = QString(kCloudDriveTypeGoogle);
};

QDateTime at(qint64 ms)
{
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

TEST_F(CacheTest, UploadCopiesTakeTheFirstFreeNumber)
{
  const QString folder = manager.fileCachePathForType(dropbox);
  EXPECT_EQ(folder, manager.fileCachePath() + QStringLiteral("/clouddrive-dropbox"));
  // In Qt's permission flags the two low hex digits are the group and other rights, so this
  // demands a folder closed to everyone but its owner.
  EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);

  const QString first = manager.cachePathForFileName(QStringLiteral("report.pdf"), dropbox);
  EXPECT_EQ(first, folder + QStringLiteral("/report_0.pdf"));
  // A number counts as taken only when a file with that name exists; without this line the next
  // call would answer report_0.pdf again.
  make(first);
  EXPECT_EQ(manager.cachePathForFileName(QStringLiteral("report.pdf"), dropbox),
            folder + QStringLiteral("/report_1.pdf"));
  EXPECT_EQ(manager.cachePathForFileName(QStringLiteral("notes"), dropbox),
            folder + QStringLiteral("/notes_0"));
}

TEST_F(CacheTest, AnUploadReusesACopyOnlyInItsOwnTypeFolder)
{
  // The source already lies in the onedrive folder under a name built from report.pdf, so the
  // manager hands back that very path and makes no copy.
  const QString source =
      make(manager.fileCachePathForType(onedrive) + QStringLiteral("/report_3.pdf"));
  EXPECT_EQ(manager.addFileCacheWithName(QStringLiteral("report.pdf"), source, onedrive), source);

  // For google the same file comes from a foreign folder. It is copied, and numbering starts at 0
  // there, whatever number the source carried.
  const QString copy = manager.addFileCacheWithName(QStringLiteral("report.pdf"), source, google);
  EXPECT_EQ(copy, manager.fileCachePathForType(google) + QStringLiteral("/report_0.pdf"));
  EXPECT_TRUE(QFileInfo(copy).isFile());
  // Owner and user flags both appear because the test runs as the owner of the file; group and
  // others get nothing.
  EXPECT_EQ(QFile::permissions(copy), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);

  // Without a name the source's own name is used.
  const QString outside = make(root.filePath(QStringLiteral("Draft.pdf")));
  EXPECT_EQ(QFileInfo(manager.addFileCacheWithName(QString(), outside, google)).fileName(),
            QStringLiteral("Draft_0.pdf"));
  // A source that can't be copied gives an empty path, not the name the copy would have had.
  EXPECT_TRUE(manager
                  .addFileCacheWithName(QStringLiteral("x.pdf"),
                                        root.filePath(QStringLiteral("missing.pdf")), google)
                  .isEmpty());
}

TEST_F(CacheTest, TellsUploadCopyPathsByFolderStemAndExtension)
{
  const QString folder = manager.fileCachePathForType(onedrive);
  // None of these files exist, so the answer rests on the path alone. The stem runs up to the last
  // underscore: report_final_2.pdf belongs to report_final.pdf and not to report.pdf. A missing
  // number, another extension, an empty name or a subfolder all fail. The last path leaves the
  // folder and comes back through "..", so it only matches once it is normalised.
  const struct {
    QString path;
    QString name;
    bool expected;
  } cases[] = {
      {folder + "/report_final_2.pdf", "report_final.pdf", true},
      {folder + "/report_final_2.pdf", "report.pdf", false},
      {folder + "/report_3.pdf", "report.pdf", true},
      {folder + "/report_3.txt", "report.pdf", false},
      {folder + "/report.pdf", "report.pdf", false},
      {folder + "/report_3.pdf", QString(), false},
      {manager.fileCachePathForType(google) + "/report_3.pdf", "report.pdf", false},
      {folder + "/sub/report_3.pdf", "report.pdf", false},
      {folder + "/../clouddrive-onedrive/report_3.pdf", "report.pdf", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString() + " " + c.name.toStdString());
    EXPECT_EQ(manager.isCachePath(c.path, c.name, onedrive), c.expected);
  }
}

TEST_F(CacheTest, VersionsAreNamedByItemAndMillisecond)
{
  // Three question marks encode as Pz8/ in plain base64; the URL-safe alphabet turns the slash
  // into an underscore, which keeps the name one path component. The second underscore in
  // Pz8__1500.pdf is the separator before the time.
  const FakeFileItem file(onedrive, QStringLiteral("???"), QStringLiteral("report.pdf"), at(1500));
  EXPECT_EQ(CloudDriveManager::cacheNameBaseForFile(file), QStringLiteral("Pz8_"));
  EXPECT_EQ(CloudDriveManager::cacheNameForFile(file), QStringLiteral("Pz8__1500.pdf"));
  // Covers a name without extension, an id whose encoding keeps its "=" padding, and a time whose
  // last 999 milliseconds must not be rounded away.
  const FakeFileItem plain(
      onedrive, QStringLiteral("id"), QStringLiteral("README"),
      QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.999Z"), Qt::ISODateWithMs));
  EXPECT_EQ(CloudDriveManager::cacheNameForFile(plain), QStringLiteral("aWQ=_1714557600999"));

  EXPECT_TRUE(manager.findCache(file).isEmpty());
  // cachePathForFile only says where the version belongs; findCache answers with that path only
  // while a file is there.
  const QString path = make(manager.cachePathForFile(file));
  EXPECT_EQ(manager.findCache(file), path);
  EXPECT_EQ(manager.getCachedFilePath(file), path);
  QFile::remove(path);
  EXPECT_TRUE(manager.findCache(file).isEmpty());
}

TEST_F(CacheTest, FilingANewVersionDropsOlderOnesOfThatItemOnly)
{
  // "abc" encodes as YWJj; "abc?" as YWJjPw== and "abc???" as YWJjPz8_,
  // whose bases extend it.
  const FakeFileItem v1(dropbox, QStringLiteral("abc"), QStringLiteral("a.pdf"), at(1000));
  const FakeFileItem v2(dropbox, QStringLiteral("abc"), QStringLiteral("a.pdf"), at(2000));
  const FakeFileItem longer(dropbox, QStringLiteral("abc?"), QStringLiteral("b.pdf"), at(1000));
  const FakeFileItem slashed(dropbox, QStringLiteral("abc???"), QStringLiteral("c.pdf"), at(7));
  for (const FakeFileItem* item : {&v1, &longer, &slashed})
    make(manager.cachePathForFile(*item));
  // The content "v2" differs from the "pdf" that make() writes by default, so the check below can
  // tell which file ended up under the new name.
  const QString upload = make(manager.cachePathForFileName(QStringLiteral("a.pdf"), dropbox), "v2");

  const QString filed = manager.addCachedFile(v2, upload);
  EXPECT_EQ(filed, manager.cachePathForFile(v2));
  EXPECT_FALSE(QFile::exists(upload));
  // YWJj_1000.pdf is gone. The two others also begin with YWJj, so matching on the base without
  // its underscore would have deleted them. They sort first because "P" comes before "_".
  EXPECT_EQ(entries(dropbox),
            QStringList({"YWJjPw==_1000.pdf", "YWJjPz8__7.pdf", "YWJj_2000.pdf"}));

  QFile file(filed);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("v2"));

  // A copy from elsewhere replaces the same version; a missing one fails.
  const QString again = make(root.filePath(QStringLiteral("download.tmp")), "v2 again");
  EXPECT_EQ(manager.addCachedFile(v2, again), filed);
  // A failed filing must leave the folder as it was: the count below is still 3, so v2 was not
  // dropped for the sake of v1.
  EXPECT_TRUE(manager.addCachedFile(v1, root.filePath(QStringLiteral("gone.tmp"))).isEmpty());
  EXPECT_EQ(entries(dropbox).size(), 3);
}

TEST_F(CacheTest, NamesFromOutsideStayOneComponentInTheTypeFolder)
{
  const QString folder = manager.fileCachePathForType(google);
  // Both kinds of slash separate components and only the last one is kept; a name with nothing
  // usable left becomes Untitled. QStringLiteral keeps the embedded null in the last name, so its
  // removal is really tested. No file is made, so repeated names get number 0 again.
  const struct {
    QString name;
    QString expected;
  } cases[] = {
      {"../../evil.pdf", "evil_0.pdf"},
      {"..\\..\\evil.pdf", "evil_0.pdf"},
      {"..", "Untitled_0"},
      {".", "Untitled_0"},
      {"", "Untitled_0"},
      {QStringLiteral("a\nb\0c.pdf"), "abc_0.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString path = manager.cachePathForFileName(c.name, google);
    EXPECT_EQ(path, folder + QLatin1Char('/') + c.expected);
    EXPECT_TRUE(manager.isCacheFilePath(path, google));
  }
  // The extension must be taken from the last component, z.pdf, or parts of the path would end up
  // in the cache name.
  const FakeFileItem file(google, QStringLiteral("id"), QStringLiteral("x/../../y.sh/..\\z.pdf"),
                          at(1));
  EXPECT_EQ(CloudDriveManager::cacheNameForFile(file), QStringLiteral("aWQ=_1.pdf"));
  // One path climbs out of the type folder and the other is the folder itself; neither is a file
  // inside it.
  EXPECT_FALSE(manager.isCacheFilePath(folder + QStringLiteral("/../x.pdf"), google));
  EXPECT_FALSE(manager.isCacheFilePath(folder, google));
}
