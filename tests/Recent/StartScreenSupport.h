// Cloud providers with real names and recorded calls, installed in every
// provider slot of a private cloud manager that the start screen and the
// cloud front end use for the test.
#pragma once

#include "RecentTestSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveTestFakes.h"
#include "UIStartView/YCloudDrive.h"

#include <QMap>

namespace recent_test {

struct NamedProvider final : CloudDrive {
  NamedProvider(QString type, QString name) : type_(std::move(type)), name_(std::move(name)) {}
  void setup(CloudDriveManager* manager, const QString& appId, const QString&) override
  {
    ids.append(appId);
    for (const QString& account : restored)
      manager->addAuthorizedClient(std::make_shared<tessarin::test::FakeClient>(type_, account));
  }
  void authorize(QWidget*) override { ++authorizes; }
  void unauthorize(const QString& account) override { unauthorized.append(account); }
  bool onOpenURL(const QUrl& url) override { return url.scheme() == type_; }
  void cancelAuthorize() override { ++cancels; }
  QString type() const override { return type_; }
  QString name() const override { return name_; }
  bool isAuthorizing() const override { return false; }

  QString type_, name_;
  QStringList ids, restored, unauthorized;
  int authorizes = 0, cancels = 0;
};

class CloudFrontEndTest : public RecentTest {
public:
  void SetUp() override;
  void TearDown() override;
  // The three providers' settings, each a non-empty made-up value.
  static YCloudDriveSettings allSettings();
  void setupClouds(const YCloudDriveSettings& settings = allSettings());
  // A signed-in account of that provider, as its provider reports it.
  CloudDriveClientPtr signIn(const QString& type, const QString& account,
                             const QString& team = QString());

  QMap<QString, std::shared_ptr<NamedProvider>> providers;

private:
  QMap<QString, CloudDriveManager::ProviderFactory> previous_;
};

} // namespace recent_test
