// A Dropbox account signed in through the real program: the start screen's
// Add button sends the user to the (captured) browser with a waiting sheet,
// a second launch hands the redirect over, and the start screen lists the
// account with its team. The service is a loopback fake.
#include "CloudSignInE2E.h"

#include "AppInit/YSInstanceChannel.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "Common/ProcessRunner.h"
#include "ViewerTestSupport.h"

#include <QPushButton>
#include <QUrlQuery>

namespace {

using namespace cloud_e2e;

// The desktop names the program as the handler of every scheme asked about.
class DeclaredSchemes final : public ProcessRunner {
public:
  DeclaredSchemes() : previous_(ProcessRunner::install(this)) {}
  ~DeclaredSchemes() override { ProcessRunner::install(previous_); }
  bool startDetached(const QString&, const QStringList&, QString*) override { return false; }
  ProcessResult run(const QString& program, const QStringList& arguments, int) override
  {
    queries.append(program + ' ' + arguments.join(' '));
    ProcessResult result;
    result.started = true;
    result.exitCode = 0;
    result.output = "tessarin.desktop\n";
    return result;
  }
  QStringList queries;

private:
  ProcessRunner* previous_;
};

TEST(DropboxSignInE2E, AddSendsToTheBrowserASecondLaunchSignsInAndTheStartScreenListsTheTeam)
{
  std::unique_ptr<Server> server;
  std::unique_ptr<DeclaredSchemes> schemes;
  std::unique_ptr<AppDelegate> delegate;
  QTemporaryDir resources;
  QList<QUrl> browser;
  started_app::runWith(
      [&] {
        server = std::make_unique<Server>();
        ASSERT_TRUE(server->listen());
        server->route("POST", "/oauth2/token",
                      json({{"access_token", "acc-1"},
                            {"refresh_token", "ref-1"},
                            {"expires_in", 14400},
                            {"account_id", "dbid:ann"}}));
        server->route(
            "POST", "/2/users/get_current_account",
            json({{"email", "ann@example.com"}, {"team", QJsonObject{{"name", "Docs Team"}}}}));
        useResources(resources, {{"CloudDriveDropboxAppKey", "testkey"},
                                 {"CloudDriveDropboxBaseURL", server->baseUrl().toString()}});
        schemes = std::make_unique<DeclaredSchemes>();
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
        ASSERT_FALSE(signInPage(*start, &YCloudDriveAddController::dropBoxBtn, browser).isEmpty());
        EXPECT_EQ(schemes->queries,
                  QStringList{"xdg-mime query default x-scheme-handler/db-testkey"});
        const QUrl page = browser.first();
        EXPECT_EQ(page.path(), "/oauth2/authorize");
        const QUrlQuery asked(page);
        EXPECT_EQ(asked.queryItemValue("client_id"), "testkey");
        EXPECT_EQ(asked.queryItemValue("code_challenge_method"), "S256");
        EXPECT_EQ(waitingSheets().size(), 1);

        // The browser comes back through a second launch of the program.
        const QString redirect = QStringLiteral("db-testkey://2/token?code=the-code&state=") +
                                 asked.queryItemValue("state");
        EXPECT_EQ(launchAgain({redirect}), 0);
        const QString entry = QStringLiteral("Dropbox - Docs Team");
        ASSERT_TRUE(started_app::waitFor([&] { return entries(*start).contains(entry); }))
            << entries(*start).join(", ").toStdString();
        EXPECT_TRUE(waitingSheets().isEmpty());
        EXPECT_TRUE(alerts.shown.empty());

        // The new account's folder may be listed after these.
        EXPECT_EQ(paths(*server).mid(0, 2),
                  (QStringList{"/oauth2/token", "/2/users/get_current_account"}));
        const QUrlQuery form(QString::fromLatin1(server->requests().first().body));
        EXPECT_EQ(form.queryItemValue("code"), "the-code");
        EXPECT_FALSE(form.queryItemValue("code_verifier").isEmpty());
        releaseBrowser();
      });
}

} // namespace
