// A Google Drive account signed in through the real program: the start
// screen's Add button sends the user to the (captured) browser, the browser's
// visit of the loopback redirect completes the sign-in, and the start screen
// lists the account and the files of its root. The token route and Drive
// are a loopback fake.
#include "CloudSignInE2E.h"

#include "common/FakeSecretStore.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "UIStartView/YCloudDriveBrowserController.h"
#include "UIStartView/YStartCloudDriveViewController.h"
#include "ViewerTestSupport.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QUrlQuery>

namespace {

using namespace cloud_e2e;

// An id_token whose payload names the account.
QString idToken(const QString& email)
{
  // Three parts joined by dots, as in a JWT. The payload is base64url without padding, since the
  // format allows no "=" there, and the last part is plain text, not a computed signature.
  const QByteArray payload = QJsonDocument(QJsonObject{{"email", email}}).toJson();
  return "e30." + payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
         ".sig";
}

// Gives an empty list while the cloud page or its browser controller does not exist yet, so a wait
// can poll it from the moment the account appears.
QStringList itemNames(const YStartViewController& start)
{
  QStringList names;
  if (YStartCloudDriveViewController* page = start.cloudDriveController())
    if (YCloudDriveBrowserController* browser = page->browserController())
      for (const CloudDriveItemPtr& item : browser->items())
        names.append(item->name());
  return names;
}

// The provider's sign-in windows on screen: one stays up while the browser
// is used.
int signInWindows()
{
  // Hidden windows are left out, so a sign-in window that has closed but is not yet deleted no
  // longer counts.
  int open = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<CloudDriveAuthViewController*>(widget) && widget->isVisible())
      ++open;
  return open;
}

TEST(GoogleSignInE2E, AddOpensTheBrowserItsLoopbackVisitSignsInAndTheRootIsListed)
{
  // Declared outside both lambdas because the first fills them and the second uses them. Locals go
  // in reverse order, so the delegate is destroyed before the server it talks to.
  std::unique_ptr<Server> server;
  std::unique_ptr<AppDelegate> delegate;
  QTemporaryDir resources;
  QList<QUrl> browser;
  started_app::runWith(
      [&] {
        // The server has to listen before its base URL is written into the resources below.
        server = std::make_unique<Server>();
        ASSERT_TRUE(server->listen());
        server->route("POST", "/token",
                      json({{"access_token", "acc-1"},
                            {"refresh_token", "ref-1"},
                            {"expires_in", 3600},
                            {"token_type", "Bearer"},
                            {"id_token", idToken("ann@example.com")}}));
        // The route is keyed by method and path, so the query of the listing requests is checked
        // separately at the end. The reply holds one file and one folder, the two names expected
        // later.
        server->route(
            "GET", "/drive/v3/files",
            json({{"files",
                   QJsonArray{QJsonObject{{"id", "F1"},
                                          {"name", "Minutes.pdf"},
                                          {"mimeType", "application/pdf"},
                                          {"modifiedTime", "2026-01-02T03:04:05Z"},
                                          {"size", "1234"}},
                              QJsonObject{{"id", "D1"},
                                          {"name", "Reports"},
                                          {"mimeType", "application/vnd.google-apps.folder"}}}}}));
        // The client id and the fake's address must be in place before AppDelegate is built. The
        // same id is looked for in the browser's URL below.
        useResources(resources, {{"CloudDriveGoogleClientId", "client-id"},
                                 {"CloudDriveGoogleClientSecret", "client-secret"},
                                 {"CloudDriveGoogleBaseURL", server->baseUrl().toString()}});
        // A fake store replaces the default before the program starts, so what the sign-in keeps
        // goes there.
        CloudDriveStoreImpl::setDefaultSecretStore(
            std::make_shared<tessarin::test::FakeSecretStore>());
        captureBrowser(browser);
        delegate = std::make_unique<AppDelegate>();
      },
      [&] {
        viewer_test::ScriptedAlerts alerts;
        YSFrameController* frame = started_app::showFrame(*delegate, 1100, 750);
        YStartViewController* start = startScreenOf(frame);
        ASSERT_NE(start, nullptr);
        // Stops here when no sign-in page was opened, as the next lines read the first captured
        // URL.
        ASSERT_FALSE(
            signInPage(*start, &YCloudDriveAddController::googleDriveBtn, browser).isEmpty());
        const QUrlQuery asked(browser.first());
        EXPECT_EQ(browser.first().path(), "/o/oauth2/v2/auth");
        EXPECT_EQ(asked.queryItemValue("client_id"), "client-id");
        // S256 is PKCE's hashed form: only a hash of the verifier travels through the browser, and
        // the verifier itself is expected in the token request below.
        EXPECT_EQ(asked.queryItemValue("code_challenge_method"), "S256");
        EXPECT_EQ(signInWindows(), 1);
        // The redirect address is a URL inside a query value, so it is fully decoded before it is
        // parsed as a URL of its own.
        QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        EXPECT_EQ(redirect.host(), "127.0.0.1");

        // The browser comes back to the loopback listener.
        redirect.setQuery("code=the-code&state=" + asked.queryItemValue("state"));
        // The visit carries a made-up code and the state from the request, which OAuth has the
        // provider send back unchanged.
        QNetworkAccessManager visitor;
        QNetworkReply* visit = visitor.get(QNetworkRequest(redirect));
        ASSERT_TRUE(started_app::waitFor([visit] { return visit->isFinished(); }));
        visit->deleteLater();

        const QString entry = QStringLiteral("Google Drive - Personal");
        ASSERT_TRUE(started_app::waitFor([&] { return entries(*start).contains(entry); }))
            << entries(*start).join(", ").toStdString();
        // The count was 1 while the browser was in use, so 0 shows that the window closed by
        // itself on success.
        EXPECT_EQ(signInWindows(), 0);
        EXPECT_TRUE(alerts.shown.empty());
        // The exchange must be the first request the fake received. Its body is form-encoded, so
        // it parses like a URL query.
        const QUrlQuery form(QString::fromLatin1(server->requests().first().body));
        EXPECT_EQ(server->requests().first().path, "/token");
        EXPECT_EQ(form.queryItemValue("code"), "the-code");
        EXPECT_FALSE(form.queryItemValue("code_verifier").isEmpty());

        // The new account's page shows its root.
        EXPECT_EQ(start->cloudPageClient().get(),
                  start->cloudDriveClientFromRow(int(entries(*start).indexOf(entry))).get());
        // The listing arrives after the account does, so this waits for both items of the fake
        // reply before checking names.
        ASSERT_TRUE(started_app::waitFor([&] { return itemNames(*start).size() == 2; }))
            << itemNames(*start).join(", ").toStdString();
        EXPECT_TRUE(itemNames(*start).contains("Minutes.pdf"));
        EXPECT_TRUE(itemNames(*start).contains("Reports"));
        // Collects the q value of each listing request. The check asks only that the root query is
        // among them, so further listings do no harm.
        QStringList listed;
        for (const Server::Request& request : server->requests())
          if (request.path == "/drive/v3/files")
            listed.append(QUrlQuery(QUrl(QString::fromLatin1(request.target)))
                              .queryItemValue("q", QUrl::FullyDecoded));
        EXPECT_TRUE(listed.contains("'root' in parents")) << listed.join(", ").toStdString();

        // Both replacements are process-wide and are undone while the list that captures the URLs
        // still exists.
        releaseBrowser();
        CloudDriveStoreImpl::setDefaultSecretStore(nullptr);
      });
}

} // namespace
