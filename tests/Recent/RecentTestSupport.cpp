/*
 * Sets up the engine once for the whole run, and a recent-files manager with its own store and
 * cloud manager for each test. SetUp() replaces two things shared by the process, the maximum
 * count and the Dropbox provider factory, and TearDown() puts both back. The helpers make files
 * and folders in the test's own directory and turn the manager's lists into plain names to
 * compare.
 */
#include "RecentTestSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveTestFakes.h"
#include "Common/LocalizedString.h"
#include "DVAPI/YSDVPrefs.h"
#include "common/TestEnv.h"

#include <folvane/folvane.h>

#include <QDir>
#include <QFile>

namespace recent_test {

namespace {
class RecentEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    const std::string temp = tessarin::test::processTempRoot() + "/engine-tmp";
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, temp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
    LocalizedString::SetResourceFolder(QStringLiteral(RECENT_TEST_RESOURCES));
  }
  void TearDown() override { CoreLibFin(); }
};

// The environment is registered during static initialization, before the tests run. GoogleTest
// owns it from then on, so it must not be deleted here.
const auto* const gEnv = testing::AddGlobalTestEnvironment(new RecentEnvironment);
} // namespace

void RecentTest::SetUp()
{
  // Saved before makeManager() below overwrites the shared preference.
  savedMaximum_ = YSDVPrefs::shared().nMaxRecentFileCount;
  previousFactory_ = CloudDriveManager::setProviderFactory(kCloudDriveTypeDropbox, [] {
    return std::make_shared<tessarin::test::FakeProvider>(kCloudDriveTypeDropbox);
  });
  clouds = std::make_unique<CloudDriveManager>();
  clouds->setupDropBoxWithAppKey(QStringLiteral("key"));
  // The counter lives as long as the process, so the first test gets recent-test-1.json, the
  // second recent-test-2.json, and none finds another's entries.
  static int stores = 0;
  store = std::make_unique<YSPrefStore>(QStringLiteral("recent-test-%1.json").arg(++stores));
  manager = makeManager(10);
  // Registered after loading, so the listener hears only what the test itself causes.
  manager->registerChangedListener(&listener);
}

void RecentTest::TearDown()
{
  // The manager was built on the cloud manager, so it goes first.
  manager.reset();
  clouds.reset();
  CloudDriveManager::setProviderFactory(kCloudDriveTypeDropbox, previousFactory_);
  YSDVPrefs::shared().nMaxRecentFileCount = savedMaximum_;
}

void RecentTest::setMaximum(int32_t maximum)
{
  YSDVPrefs::shared().nMaxRecentFileCount = maximum;
}

std::unique_ptr<YRecentMgr> RecentTest::makeManager(int32_t maximum)
{
  // The preference is set before the manager is built and loaded, so that loading already sees the
  // new maximum.
  setMaximum(maximum);
  auto made = std::make_unique<YRecentMgr>(*store, *clouds);
  made->load();
  return made;
}

QString RecentTest::fileURL(const QString& name)
{
  const QString path = dir.filePath(name);
  // A file that exists is left as it is, so asking twice for one name gives the same URL and keeps
  // what a test wrote there.
  if (!QFile::exists(path)) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("%PDF-1.4\n");
  }
  return YRecentURLFromPath(path);
}

QString RecentTest::folderURL(const QString& name)
{
  QDir(dir.path()).mkpath(name);
  return YRecentURLFromPath(dir.filePath(name));
}

QString RecentTest::cloudURL(const QString& account, const QString& name, const QString& cloud)
{
  // The id is made from the name, as it is for the listed items of the cloud browser tests.
  return CloudItemURL::URLWithCloud(cloud, account, QStringLiteral("id-") + name, name).toString();
}

namespace {
QStringList namesOf(const QList<YRecentItemPtr>& items)
{
  QStringList names;
  // A pinned a.pdf becomes "a.pdf*", so one comparison covers order, names and pins.
  for (const YRecentItemPtr& item : items)
    names.append(item->name() + (item->isPinned() ? QStringLiteral("*") : QString()));
  return names;
}
} // namespace

QStringList RecentTest::shown(const YRecentMgr& manager, int64_t type)
{
  return namesOf(manager.getRecentsByType(type));
}

QStringList RecentTest::whole(const YRecentMgr& manager, int64_t type)
{
  return namesOf(manager.getMutableRecentsByType(type));
}

} // namespace recent_test
