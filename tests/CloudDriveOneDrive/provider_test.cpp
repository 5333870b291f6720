// The OneDrive provider against a fake identity service and Graph: the
// redirect is taken only for the attempt in progress, with its verifier;
// sessions live in the secret store and come back as clients at set-up;
// every way a sign-in ends reaches the listeners.
#include "common/FakeSecretStore.h"
#include "common/LoopbackHttpServer.h"

#include "CloudDriveAPI/CloudDriveTestFakes.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODAccountStore.h"
#include "CloudDriveAPI/OneDrive/CloudDriveOneDrive.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tessarin::test;
using Server = LoopbackHttpServer;

namespace {

Server::Response ok(const QJsonObject& body)
{
  return {200, {{"Content-Type", "application/json"}}, QJsonDocument(body).toJson()};
}

// Runs the event loop until the condition holds or ten seconds pass, because network answers
// arrive only while events are processed. One last round delivers what is still queued, and the
// condition is then asked again, so a timeout returns false.
bool waitUntil(const std::function<bool()>& done)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QCoreApplication::processEvents();
  return done();
}

QJsonObject session(const QString& id, const QString& access)
{
  return ODAccountSession{id, id + "@example.com", access, "r-" + id, {}, {}}.toJson();
}

// Hosts and browser hook are static and outlive a test, so the constructor sets them before the
// provider exists and the destructor puts them back. The default routes describe a sign-in that
// succeeds; tests replace single routes to make a step fail.
struct OneDriveProviderTest : testing::Test {
  OneDriveProviderTest()
  {
    EXPECT_TRUE(server.listen());
    CloudDriveODClient::Hosts hosts;
    hosts.identity = hosts.graph = server.baseUrl();
    previousHosts = CloudDriveOneDrive::hosts();
    CloudDriveOneDrive::setHosts(hosts);
    // Records the sign-in page instead of opening a browser; true reports it as opened.
    CloudDriveAuthViewController::setBrowserProc([this](const QUrl& url) {
      opened.append(url);
      return true;
    });
    server.route("POST", "/common/oauth2/v2.0/token",
                 ok({{"access_token", "acc-1"}, {"refresh_token", "ref-1"}, {"expires_in", 3600}}));
    server.route("GET", "/v1.0/me", ok({{"id", "od-ann"}, {"mail", "ann@example.com"}}));
    start();
  }
  ~OneDriveProviderTest() override
  {
    CloudDriveOneDrive::setHosts(previousHosts);
    // The hook captures this fixture, so it must not stay installed after the fixture is gone.
    CloudDriveAuthViewController::setBrowserProc(nullptr);
  }

  // A fresh start over the same store file and secrets.
  void start()
  {
    store = std::make_shared<CloudDriveStoreImpl>(dir.filePath("store.plist"), secrets);
    manager = std::make_unique<CloudDriveManager>();
    manager->setupWithStore(store);
    // The listener has to be registered before the provider's setup, because setup already
    // announces the stored sessions and a later listener would miss them.
    listener = std::make_shared<RecordingListener>();
    manager->registerAuthListener(listener);
    provider = std::make_shared<CloudDriveOneDrive>();
    provider->setup(manager.get(), "client-guid", QString());
  }

  QUrl redirect(const QString& query) const
  {
    // As it arrives: QUrl lower-cases the scheme.
    return QUrl(QStringLiteral("msauth.com.Mirot.Tessarin://auth?") + query);
  }
  // Takes the state from the page opened last, so authorize() must have run first; with nothing
  // opened there is no last entry to read.
  QString state() const { return QUrlQuery(opened.last()).queryItemValue("state"); }
  QJsonObject stored() const { return store->loadObjectWithKey("onedrive.auth").toObject(); }

  QTemporaryDir dir;
  Server server;
  // Created once and not in start(), so what one start saved is there for the next.
  std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
  std::shared_ptr<CloudDriveStoreImpl> store;
  std::unique_ptr<CloudDriveManager> manager;
  std::shared_ptr<RecordingListener> listener;
  std::shared_ptr<CloudDriveOneDrive> provider;
  QList<QUrl> opened;
  CloudDriveODClient::Hosts previousHosts;
};

TEST_F(OneDriveProviderTest, OnlyThisAttemptsRedirectSignsInWithItsVerifier)
{
  EXPECT_FALSE(provider->onOpenURL(redirect("code=c1&state=x"))) << "no sign-in pending";
  provider->authorize(nullptr);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(provider->isAuthorizing());
  const QUrlQuery page(opened.first());
  EXPECT_EQ(opened.first().path(), "/common/oauth2/v2.0/authorize");
  EXPECT_EQ(page.queryItemValue("client_id"), "client-guid");
  EXPECT_EQ(page.queryItemValue("code_challenge_method"), "S256");
  EXPECT_EQ(page.queryItemValue("scope", QUrl::FullyDecoded),
            "files.readwrite user.read offline_access");
  EXPECT_EQ(page.queryItemValue("redirect_uri", QUrl::FullyDecoded),
            "msauth.com.Mirot.Tessarin://auth");

  // A wrong state and a missing one are both turned away without a request to the server. Neither
  // ends the attempt, as the correct redirect below is still accepted.
  EXPECT_FALSE(provider->onOpenURL(redirect("code=c1&state=other")));
  EXPECT_FALSE(provider->onOpenURL(redirect("code=c1")));
  EXPECT_TRUE(server.requests().isEmpty());

  const QUrl good = redirect("code=c1&state=" + state());
  // The page was asked to return to the mixed-case address, but the scheme arrives in lower case,
  // so the provider must match it without regard to case.
  EXPECT_EQ(good.scheme(), "msauth.com.mirot.tessarin");
  EXPECT_TRUE(provider->onOpenURL(good));
  // The attempt is over as soon as its redirect is taken, before the code has been exchanged. That
  // is why the same address is refused when it comes a second time.
  EXPECT_FALSE(provider->isAuthorizing());
  EXPECT_FALSE(provider->onOpenURL(good)) << "single use";
  ASSERT_TRUE(waitUntil([&] { return listener->heard.contains("authorized od-ann"); }));

  // The exchange is the first request sent, and its form body reads like a query string.
  const QUrlQuery exchange(QString::fromLatin1(server.requests().first().body));
  EXPECT_EQ(exchange.queryItemValue("code"), "c1");
  // The S256 rule: the challenge shown to the page is the SHA-256 of the verifier in URL-safe
  // base64 without padding, so 32 hash bytes give 43 characters. The verifier itself appears only
  // in the exchange.
  EXPECT_EQ(QCryptographicHash::hash(exchange.queryItemValue("code_verifier").toLatin1(),
                                     QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
            page.queryItemValue("code_challenge").toLatin1());
  // The account request comes last and already uses the token just received. Its answer supplies
  // the id "od-ann", under which the client is registered.
  EXPECT_EQ(server.requests().last().headers.value("authorization"), "Bearer acc-1");
  const CloudDriveClientPtr client =
      manager->getAuthorizedClientWithType("clouddrive-onedrive", "od-ann");
  ASSERT_TRUE(client);
  EXPECT_EQ(client->userEmail(), "ann@example.com");
  EXPECT_EQ(stored().value("current_session"), "od-ann");
  // Sessions live only in the secret store.
  EXPECT_TRUE(secrets->items.value("onedrive.auth").contains("ref-1"));
  QCoreApplication::processEvents();
  QFile file(store->filePath());
  // If the store has written no file yet, there is nothing in which a token could be found.
  if (file.open(QIODevice::ReadOnly))
    EXPECT_FALSE(file.readAll().contains("acc-1"));
}

TEST_F(OneDriveProviderTest, ClosingTheWindowARefusedExchangeAndAFailedAccountReachTheListeners)
{
  QWidget parent;
  provider->authorize(&parent);
  // The sign-in window is a child of the widget passed to authorize(), which is how the test gets
  // hold of it. Rejecting it ends the attempt and gives the listeners the code -50005.
  auto windows = parent.findChildren<CloudDriveAuthViewController*>();
  ASSERT_EQ(windows.size(), 1);
  windows.first()->reject();
  EXPECT_FALSE(provider->isAuthorizing());
  EXPECT_EQ(listener->heard, QStringList{"error -50005 clouddrive-onedrive"});

  listener->heard.clear();
  // For a refused exchange the listeners get the HTTP status, 400, as the error code.
  server.route("POST", "/common/oauth2/v2.0/token",
               Server::Response{400, {}, R"({"error":"invalid_grant"})"});
  provider->authorize(nullptr);
  EXPECT_TRUE(provider->onOpenURL(redirect("code=c&state=" + state())));
  ASSERT_TRUE(waitUntil([&] { return !listener->heard.isEmpty(); }));
  EXPECT_EQ(listener->heard, QStringList{"error 400 clouddrive-onedrive"});

  listener->heard.clear();
  server.route("POST", "/common/oauth2/v2.0/token", ok({{"access_token", "acc-2"}}));
  // Here the exchange succeeds and only the account request fails. A token without a known account
  // must leave neither a client nor a stored session behind.
  server.route("GET", "/v1.0/me", Server::Response{500, {}, "{}"});
  provider->authorize(nullptr);
  EXPECT_TRUE(provider->onOpenURL(redirect("code=c&state=" + state())));
  ASSERT_TRUE(waitUntil([&] { return !listener->heard.isEmpty(); }));
  EXPECT_EQ(listener->heard, QStringList{"error 500 clouddrive-onedrive"});
  EXPECT_FALSE(provider->isAuthorizing());
  EXPECT_TRUE(manager->clients().isEmpty());
  // Both a missing "account_sessions" and an empty one count as nothing stored.
  EXPECT_FALSE(stored().contains("account_sessions") &&
               !stored().value("account_sessions").toObject().isEmpty());
}

TEST_F(OneDriveProviderTest, StoredSessionsComeBackAsClientsAndTheCurrentOneIsKeptRight)
{
  // Puts two sessions into the store as an earlier run would have left them; start() then has to
  // rebuild the clients from these alone.
  store->saveObject(QJsonObject{{"account_sessions",
                                 QJsonObject{{"a", session("a", "ta")}, {"b", session("b", "tb")}}},
                                {"current_session", "a"}},
                    "onedrive.auth");
  QCoreApplication::processEvents();
  start();
  // Before set-up returned.
  EXPECT_EQ(listener->heard, (QStringList{"authorized a", "authorized b"}));
  ASSERT_EQ(manager->clients().size(), 2);
  EXPECT_EQ(manager->getAuthorizedClientWithType("clouddrive-onedrive", "b")->token(), "tb");

  auto accounts = provider->accountStore();
  ODAccountSession c{"c", "c@example.com", "tc", "rc", {}, {}};
  accounts->storeAccount(c);
  EXPECT_EQ(stored().value("current_session"), "a") << "a new account keeps the current one";
  EXPECT_EQ(accounts->loadCurrentAccount()->accountId, "a");

  provider->unauthorize("a");
  // Removing the current account clears the entry rather than moving it to "b" or "c". Both of
  // those stay stored, but no account is current until one is chosen.
  EXPECT_FALSE(stored().contains("current_session"));
  EXPECT_EQ(stored().value("account_sessions").toObject().keys(), (QStringList{"b", "c"}));
  EXPECT_FALSE(manager->getAuthorizedClientWithType("clouddrive-onedrive", "a"));
  EXPECT_FALSE(accounts->loadCurrentAccount());
}

} // namespace
