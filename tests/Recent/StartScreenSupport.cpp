/*
 * Extends the recent-files fixture with recording providers for three cloud services and points
 * the YCloudDrive front end at the test's own cloud manager. The base SetUp() runs first and the
 * base TearDown() last, so the factories are replaced and restored like a stack. The remaining
 * helpers give made-up settings, run the front end's setup and add signed-in accounts.
 */
#include "StartScreenSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"

namespace recent_test {

void CloudFrontEndTest::SetUp()
{
  RecentTest::SetUp();
  const QList<std::pair<QString, QString>> kinds = {
      {QString(kCloudDriveTypeDropbox), QStringLiteral("Dropbox")},
      {QString(kCloudDriveTypeGoogle), QStringLiteral("Google Drive")},
      {QString(kCloudDriveTypeOneDrive), QStringLiteral("OneDrive")}};
  for (const auto& [type, name] : kinds) {
    // The factory hands out this one object, so what a test finds in providers is the very
    // provider the manager uses.
    auto provider = std::make_shared<NamedProvider>(type, name);
    providers.insert(type, provider);
    // For Dropbox the factory returned here is the one the base fixture has just installed.
    previous_.insert(type,
                     CloudDriveManager::setProviderFactory(type, [provider] { return provider; }));
  }
  // A manager of its own, without the suite's stand-in provider.
  manager.reset();
  // The old recent manager is already gone at this point, because it was built on the cloud
  // manager replaced here. The store stays the same.
  clouds = std::make_unique<CloudDriveManager>();
  manager = makeManager(10);
  manager->registerChangedListener(&listener);
  YCloudDrive::setManager(clouds.get());
}

void CloudFrontEndTest::TearDown()
{
  YCloudDrive::resetSetup();
  // The front end must let go of the manager before the base destroys it.
  YCloudDrive::setManager(nullptr);
  for (auto it = previous_.begin(); it != previous_.end(); ++it)
    CloudDriveManager::setProviderFactory(it.key(), it.value());
  RecentTest::TearDown();
}

YCloudDriveSettings CloudFrontEndTest::allSettings()
{
  YCloudDriveSettings settings;
  settings.oneDriveClientId = QStringLiteral("onedrive-id");
  settings.dropBoxAppKey = QStringLiteral("dropbox-key");
  settings.googleDriveClientId = QStringLiteral("google-id");
  settings.googleDriveClientSecret = QStringLiteral("google-secret");
  return settings;
}

void CloudFrontEndTest::setupClouds(const YCloudDriveSettings& settings)
{
  YCloudDrive::setup(dir.filePath(QStringLiteral("Preferences/cloud_drive.plist")), settings);
}

CloudDriveClientPtr CloudFrontEndTest::signIn(const QString& type, const QString& account,
                                              const QString& team)
{
  auto client = std::make_shared<tessarin::test::FakeClient>(type, account);
  // Filled in before the client is added, so the account is complete when the manager gets it.
  client->email = account + QStringLiteral("@example.org");
  client->team = team;
  clouds->addAuthorizedClient(client);
  return client;
}

} // namespace recent_test
