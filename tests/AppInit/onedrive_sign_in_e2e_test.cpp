// A OneDrive account signed in through the real program: the start screen's
// Add button sends the user to the (captured) browser, a second launch
// hands the "msauth" redirect over, and the account is listed again after
// the cloud drives are set up anew over the same store. The identity
// service and Graph are a loopback fake.
#include "CloudSignInE2E.h"

#include "common/FakeSecretStore.h"

#include "AppInit/YSInstanceChannel.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "UIStartView/YCloudDrive.h"
#include "ViewerTestSupport.h"

#include <QPushButton>
#include <QUrlQuery>

namespace {

using namespace cloud_e2e;

TEST(OneDriveSignInE2E, ASecondLaunchsRedirectSignsInAndTheAccountOutlivesARestart)
{
  std::unique_ptr<Server> server;
  std::unique_ptr<AppDelegate> delegate;
  QTemporaryDir resources;
  QList<QUrl> browser;
  started_app::runWith(
      [&] {
        server = std::make_unique<Server>();
        ASSERT_TRUE(server->listen());
        server->route(
            "POST", "/common/oauth2/v2.0/token",
            json({{"access_token", "acc-1"}, {"refresh_token", "ref-1"}, {"expires_in", 3600}}));
        server->route("GET", "/v1.0/me", json({{"id", "od-ann"}, {"mail", "ann@example.com"}}));
        useResources(resources, {{"CloudDriveOneDriveClientId", "client-guid"},
                                 {"CloudDriveOneDriveBaseURL", server->baseUrl().toString()}});
        // A secret service that outlives the cloud set-up.
        CloudDriveStoreImpl::setDefaultSecretStore(
            std::make_shared<tessarin::test::FakeSecretStore>());
        captureBrowser(browser);
        delegate = std::make_unique<AppDelegate>();
      },
      [&] {
        viewer_test::ScriptedAlerts alerts;
        YSInstanceChannel channel;
        ASSERT_TRUE(channel.listen());
        QObject::connect(&channel, &YSInstanceChannel::requestReceived, delegate.get(),
                         &AppDelegate::handleLaunchRequest);
        YSFrameController* frame = started_app::showFrame(*delegate, 1100, 750);
        YStartViewController* start = startScreenOf(frame);
        ASSERT_NE(start, nullptr);
        ASSERT_FALSE(signInPage(*start, &YCloudDriveAddController::oneDriveBtn, browser).isEmpty());
        const QUrlQuery asked(browser.first());
        EXPECT_EQ(browser.first().path(), "/common/oauth2/v2.0/authorize");
        EXPECT_EQ(asked.queryItemValue("client_id"), "client-guid");

        const QString redirect =
            QStringLiteral("msauth.com.Mirot.Tessarin://auth?code=the-code&state=") +
            asked.queryItemValue("state");
        EXPECT_EQ(launchAgain({redirect}), 0);
        const QString entry = QStringLiteral("OneDrive - Personal");
        ASSERT_TRUE(started_app::waitFor([&] { return entries(*start).contains(entry); }))
            << entries(*start).join(", ").toStdString();
        // The new account's folder may be listed after these.
        EXPECT_EQ(paths(*server).mid(0, 2), (QStringList{"/common/oauth2/v2.0/token", "/v1.0/me"}));
        EXPECT_TRUE(alerts.shown.empty());
        // The store writes on a later turn of the event loop, as the next
        // start would find it.
        started_app::settle();

        // The cloud drives set up anew, as at the next start, and a new frame.
        auto* restarted = new CloudDriveManager;
        YCloudDrive::setManager(restarted);
        YCloudDrive::resetSetup();
        YCloudDrive::setup();
        YSFrameController* next = YSFrameController::create();
        next->showWindow();
        started_app::settle();
        YStartViewController* again = startScreenOf(next);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(entries(*again).contains(entry)) << entries(*again).join(", ").toStdString();
        ASSERT_TRUE(restarted->getAuthorizedClientWithType("clouddrive-onedrive", "od-ann"));
        EXPECT_EQ(restarted->getAuthorizedClientWithType("clouddrive-onedrive", "od-ann")->token(),
                  "acc-1");
        releaseBrowser();
      });
}

} // namespace
