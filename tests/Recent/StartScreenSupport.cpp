#include "StartScreenSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"

namespace recent_test {

namespace {

// A client whose team name can be set.
struct TeamClient final : CloudDriveClient {
  TeamClient(QString type, QString account, QString team)
      : type_(std::move(type)), account_(std::move(account)), team_(std::move(team))
  {}
  void createFolderWithName(const QString&, CloudDriveItemPtr, FolderResponse) override {}
  void listFolder(CloudDriveItemPtr, ListResponse) override {}
  void listFolderWithId(const QString&, ListResponse) override {}
  void updloadFileWithURL(const QString&, const QString&, const QString&,
                          const std::optional<CloudItemURL>&, FileResponse, Progress) override
  {}
  void downloadFile(CloudDriveFileItemPtr, bool, const QString&, FileResponse, Progress) override {}
  void downloadFileWithURL(const CloudItemURL&, bool, const QString&, FileResponse,
                           Progress) override
  {}
  void removeItem(CloudDriveItemPtr, ItemResponse) override {}
  QString type() const override { return type_; }
  QString accountId() const override { return account_; }
  QString token() const override { return QString(); }
  QString userEmail() const override { return account_ + QStringLiteral("@example.org"); }
  QString teamName() const override { return team_; }
  QString type_, account_, team_;
};

} // namespace

void CloudFrontEndTest::SetUp()
{
  RecentTest::SetUp();
  const QList<std::pair<QString, QString>> kinds = {
      {QString(kCloudDriveTypeDropbox), QStringLiteral("Dropbox")},
      {QString(kCloudDriveTypeGoogle), QStringLiteral("Google Drive")},
      {QString(kCloudDriveTypeOneDrive), QStringLiteral("OneDrive")}};
  for (const auto& [type, name] : kinds) {
    auto provider = std::make_shared<NamedProvider>(type, name);
    providers.insert(type, provider);
    previous_.insert(type,
                     CloudDriveManager::setProviderFactory(type, [provider] { return provider; }));
  }
  // A manager of its own, without the suite's stand-in provider.
  manager.reset();
  clouds = std::make_unique<CloudDriveManager>();
  manager = makeManager(10);
  manager->registerChangedListener(&listener);
  YCloudDrive::setManager(clouds.get());
}

void CloudFrontEndTest::TearDown()
{
  YCloudDrive::resetSetup();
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
  auto client = std::make_shared<TeamClient>(type, account, team);
  clouds->addAuthorizedClient(client);
  return client;
}

} // namespace recent_test
