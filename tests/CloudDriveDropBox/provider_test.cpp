// The Dropbox provider against a fake service: the sign-in redirect is
// taken only for the attempt in progress, tokens and the account record
// are stored, every way a sign-in ends reaches the listeners once, and a
// restart restores the accounts.
#include "common/FakeSecretStore.h"
#include "common/LoopbackHttpServer.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "CloudDriveAPI/DropBox/CloudDriveDropBox.h"
#include "Common/ProcessRunner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace tessarin::test;
using Server = LoopbackHttpServer;

namespace {

// Records what the manager reports. Errors and clients are kept in lists rather than flags, so a
// comparison with a one-element list catches a second report as well as a missing one.
struct Listener final : CloudDriveAuthListener {
  bool answers(Notification) const override { return true; }
  void onCloudDriveAuthorizing(const QString&) override { ++authorizing; }
  void onCloudDriveAuthorized(const CloudDriveClientPtr& client) override
  {
    authorized.append(client);
  }
  void onCloudDriveAuthError(const CloudDrivePlatformError& error, const QString& type) override
  {
    // Checked on every error, so the tests themselves only have to compare codes.
    EXPECT_EQ(type, "clouddrive-dropbox");
    errors.append(error.code);
  }
  int authorizing = 0;
  QList<CloudDriveClientPtr> authorized;
  QList<qint64> errors;
};

// Answers the desktop's handler of a scheme query.
class FakeRunner final : public ProcessRunner {
public:
  // install() hands back the runner it replaces; it is kept and put back by the destructor, so the
  // fake is active only as long as this object lives.
  FakeRunner() : previous_(ProcessRunner::install(this)) {}
  ~FakeRunner() override { ProcessRunner::install(previous_); }
  bool startDetached(const QString&, const QStringList&, QString*) override { return false; }
  ProcessResult run(const QString& program, const QStringList& arguments, int) override
  {
    // The command is kept as one line with single spaces, the form in which the alert test
    // compares it.
    calls.append(program + ' ' + arguments.join(' '));
    ProcessResult result;
    result.started = true;
    result.exitCode = 0;
    // Read at the time of the call, so a test may change handler after the fixture is built and
    // still affect the next query.
    result.output = handler;
    return result;
  }
  // With this desktop file as the answer sign-ins go ahead; a different name leads to the alert
  // tested at the end.
  QByteArray handler = "tessarin.desktop\n";
  QStringList calls;

private:
  ProcessRunner* previous_;
};

Server::Response ok(const QJsonObject& body)
{
  return {200, {{"Content-Type", "application/json"}}, QJsonDocument(body).toJson()};
}

// Pumps the event loop, since replies and queued calls arrive only through it. The condition is
// tested before any event is processed, and after ten seconds its last value is returned, so a
// hang becomes a failed assertion.
bool waitUntil(const std::function<bool()>& done)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

struct ProviderTest : testing::Test {
  ProviderTest()
  {
    // The server has to listen first, because every host below is built from its address.
    EXPECT_TRUE(server.listen());
    CloudDriveDropBox::Hosts hosts;
    hosts.api = server.baseUrl();
    hosts.content = server.baseUrl();
    hosts.authorize = server.url("/oauth2/authorize");
    // The hosts are static and shared by all providers in the process, so the old ones are kept
    // for the destructor.
    previousHosts = CloudDriveDropBox::hosts();
    CloudDriveDropBox::setHosts(hosts);
    // Stands in for the browser: the page address is recorded and reported as opened. The function
    // captures this fixture, so it must not stay set after the fixture is gone.
    CloudDriveAuthViewController::setBrowserProc([this](const QUrl& url) {
      opened.append(url);
      return true;
    });
    // With these two answers a sign-in succeeds. A test that needs a failure routes the same path
    // again, and that answer stays until it is replaced.
    server.route("POST", "/oauth2/token",
                 ok({{"access_token", "acc-1"},
                     {"refresh_token", "ref-1"},
                     {"expires_in", 14400},
                     {"account_id", "dbid:A"}}));
    server.route("POST", "/2/users/get_current_account",
                 ok({{"email", "ann@example.com"}, {"team", QJsonObject{{"name", "Docs Team"}}}}));
    // Comes last, so the provider is set up with the fake hosts, browser and routes already in
    // place.
    start();
  }
  ~ProviderTest() override
  {
    CloudDriveDropBox::setHosts(previousHosts);
    CloudDriveAuthViewController::setBrowserProc(nullptr);
  }

  // A fresh start over the same store file and secrets.
  void start()
  {
    // Only the file in dir and the secrets object carry over. Store, manager, listener and
    // provider are new, so whatever a test finds after a second start() was read back from what
    // had been saved.
    store = std::make_shared<CloudDriveStoreImpl>(dir.filePath("store.plist"), secrets);
    manager = std::make_unique<CloudDriveManager>();
    manager->setupWithStore(store);
    listener = std::make_shared<Listener>();
    // Registered before the provider is set up, so nothing reported from then on is missed.
    manager->registerAuthListener(listener);
    provider = std::make_shared<CloudDriveDropBox>();
    provider->setup(manager.get(), "AbCkey", QString());
  }

  QUrl redirect(const QString& query) const
  {
    // QUrl turns a scheme into lower case, so this address arrives as db-abckey. The key has
    // capitals on purpose of that comparison: the provider must match it without regard to case.
    return QUrl(QStringLiteral("db-AbCkey://2/token?") + query);
  }
  // Reads the newest page, so a test must first wait until opened is not empty; last() on an empty
  // list is undefined.
  QString state() const { return QUrlQuery(opened.last()).queryItemValue("state"); }

  // Declared first, so it is installed before the other members exist and removed after they are
  // destroyed.
  FakeRunner runner;
  QTemporaryDir dir;
  Server server;
  std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
  std::shared_ptr<CloudDriveStoreImpl> store;
  std::unique_ptr<CloudDriveManager> manager;
  std::shared_ptr<Listener> listener;
  std::shared_ptr<CloudDriveDropBox> provider;
  QList<QUrl> opened;
  CloudDriveDropBox::Hosts previousHosts;
  // The window sign-ins start from.
  QWidget owner;
};

TEST_F(ProviderTest, OnlyThisAttemptsRedirectSignsInOnce)
{
  // No attempt is running yet, so even a redirect with the right key is refused.
  EXPECT_FALSE(provider->onOpenURL(redirect("code=c1&state=x")));
  // Without a window nothing starts and nobody is told.
  provider->authorize(nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(listener->authorizing, 0);
  EXPECT_FALSE(provider->isAuthorizing());
  provider->authorize(&owner);
  // The page may open from the event loop rather than inside authorize(), hence the wait.
  ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(listener->authorizing, 1);
  EXPECT_TRUE(provider->isAuthorizing());
  const QUrlQuery page(opened.first());
  EXPECT_EQ(page.queryItemValue("code_challenge_method"), "S256");
  EXPECT_EQ(page.queryItemValue("token_access_type"), "offline");
  EXPECT_EQ(page.queryItemValue("client_id"), "AbCkey");
  // FullyDecoded resolves the percent escapes that the default may leave in place, so the value
  // can be compared with the plain address.
  EXPECT_EQ(page.queryItemValue("redirect_uri", QUrl::FullyDecoded), "db-AbCkey://2/token");

  // First the right key with a wrong state, then the right state under another key. Neither may
  // send a request, and neither may end the attempt, because the good redirect below still has to
  // be accepted.
  EXPECT_FALSE(provider->onOpenURL(redirect("code=c1&state=other")));
  EXPECT_FALSE(provider->onOpenURL(QUrl("db-otherkey://2/token?code=c1&state=" + state())));
  EXPECT_TRUE(server.requests().isEmpty());

  const QString good = "code=c1&state=" + state();
  EXPECT_TRUE(provider->onOpenURL(redirect(good)));
  // The attempt ends when the redirect is taken, before the token answer arrives. That is why the
  // same redirect is refused the second time.
  EXPECT_FALSE(provider->isAuthorizing());
  EXPECT_FALSE(provider->onOpenURL(redirect(good)));
  ASSERT_TRUE(waitUntil([&] { return !listener->authorized.isEmpty(); }));

  const QUrlQuery exchange(QString::fromLatin1(server.requests().first().body));
  EXPECT_EQ(exchange.queryItemValue("code"), "c1");
  // The challenge on the page must be the SHA-256 of the verifier sent now, in base64url without
  // padding. Recomputing it from the exchange proves that both belong to the same attempt.
  const QByteArray verifier = exchange.queryItemValue("code_verifier").toLatin1();
  EXPECT_EQ(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
            page.queryItemValue("code_challenge").toLatin1());

  const CloudDriveClientPtr client = listener->authorized.first();
  // The account id comes from the token answer, the e-mail address and team from the account
  // request that follows it.
  EXPECT_EQ(client->accountId(), "dbid:A");
  EXPECT_EQ(client->userEmail(), "ann@example.com");
  EXPECT_EQ(client->teamName(), "Docs Team");
  EXPECT_EQ(client->token(), "acc-1");
  EXPECT_TRUE(secrets->items.value("dropbox.auth").contains("ref-1"));
  EXPECT_EQ(provider->loadUserInfo("dbid:A").value("team").toString(), "Docs Team");
  EXPECT_TRUE(listener->errors.isEmpty());
  // The tokens never reach the store's file.
  QCoreApplication::processEvents();
  QFile file(store->filePath());
  if (file.open(QIODevice::ReadOnly))
    EXPECT_FALSE(file.readAll().contains("acc-1"));
}

TEST_F(ProviderTest, EveryEndOfASignInReachesTheListenersOnce)
{
  struct Case {
    const char* name;
    // Takes the fixture as an argument, so the table's functions need no captures.
    std::function<void(ProviderTest&)> end;
    qint64 code;
  };
  // The cases share one provider and run in this order, so each also shows that the failed attempt
  // before it left the provider ready for a new one. Cancelling and a denial on the page give the
  // same code.
  const QList<Case> cases = {
      {"cancel", [](ProviderTest& t) { t.provider->cancelAuthorize(); }, -50005},
      {"denied",
       [](ProviderTest& t) {
         t.provider->onOpenURL(t.redirect("error=access_denied&state=" + t.state()));
       },
       -50005},
      {"service error",
       [](ProviderTest& t) {
         t.provider->onOpenURL(t.redirect("error=server_error&state=" + t.state()));
       },
       1},
      {"refused exchange",
       [](ProviderTest& t) {
         t.server.route("POST", "/oauth2/token",
                        Server::Response{400, {}, R"({"error":"invalid_grant"})"});
         t.provider->onOpenURL(t.redirect("code=c&state=" + t.state()));
       },
       400},
      {"current account fails",
       [](ProviderTest& t) {
         // The case before left a refusing token route behind, so a working answer is put back.
         // This sign-in then gets its token and fails only at the account request.
         t.server.route("POST", "/oauth2/token",
                        ok({{"access_token", "acc-1"}, {"account_id", "dbid:A"}}));
         t.server.route("POST", "/2/users/get_current_account", Server::Response{500, {}, "{}"});
         t.provider->onOpenURL(t.redirect("code=c&state=" + t.state()));
       },
       101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    listener->errors.clear();
    // Without this the wait below would pass at once on the previous page, and state() would
    // return the old state.
    opened.clear();
    provider->authorize(&owner);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    c.end(*this);
    EXPECT_TRUE(waitUntil([&] { return !listener->errors.isEmpty(); }));
    // One more round of events gives a second report the chance to arrive before the list is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(listener->errors, QList<qint64>{c.code});
    EXPECT_FALSE(provider->isAuthorizing());
    EXPECT_TRUE(listener->authorized.isEmpty());
    // Matters most for the last case, where a token was received: it must not remain among the
    // secrets when the account request fails.
    EXPECT_FALSE(secrets->items.value("dropbox.auth").contains("acc-1"));
  }
  listener->errors.clear();
  // With no attempt running, cancelling reports nothing.
  provider->cancelAuthorize();
  EXPECT_TRUE(listener->errors.isEmpty());
}

TEST_F(ProviderTest, ARestartRestoresEveryAccountAndSignOutForgetsOne)
{
  // Written straight through the store, so two accounts exist without any sign-in. Only the first
  // gets a user record below.
  store->saveObject(QJsonObject{{"dbid:A", QJsonObject{{"access", "a"}, {"refresh", "r"}}},
                                {"dbid:B", QJsonObject{{"access", "b"}, {"refresh", "s"}}}},
                    "dropbox.auth");
  store->saveObject(
      QJsonObject{{"dbid:A", QJsonObject{{"email", "ann@example.com"}, {"team", "T"}}}},
      "dropbox.cloud.user.info");
  QCoreApplication::processEvents();
  start();
  ASSERT_EQ(manager->clients().size(), 2);
  auto a = manager->getAuthorizedClientWithType("clouddrive-dropbox", "dbid:A");
  auto b = manager->getAuthorizedClientWithType("clouddrive-dropbox", "dbid:B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->userEmail(), "ann@example.com");
  EXPECT_EQ(a->teamName(), "T");
  EXPECT_EQ(b->token(), "b");
  // An account without a user record gives an empty string, not a null one; QString tells the two
  // apart.
  EXPECT_TRUE(b->userEmail().isEmpty() && !b->userEmail().isNull());
  EXPECT_TRUE(b->teamName().isEmpty());

  provider->unauthorize("dbid:B");
  QCoreApplication::processEvents();
  // The second restart shows that the removal was saved, and not just applied to the running
  // manager.
  start();
  EXPECT_EQ(manager->clients().size(), 1);
  EXPECT_TRUE(manager->getAuthorizedClientWithType("clouddrive-dropbox", "dbid:A"));
}

TEST_F(ProviderTest, TheWaitingWindowOpensThePageAndClosingItCancels)
{
  // A parent of its own, so findChildren sees no window but this attempt's.
  QWidget parent;
  provider->authorize(&parent);
  auto windows = parent.findChildren<CloudDriveAuthViewController*>();
  ASSERT_EQ(windows.size(), 1);
  ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened.first().path(), "/oauth2/authorize");
  // Rejecting the window cancels the attempt. The checks follow without running events, so the
  // report has to be made before reject() returns.
  windows.first()->reject();
  EXPECT_FALSE(provider->isAuthorizing());
  EXPECT_EQ(listener->errors, QList<qint64>{-50005});
}

TEST_F(ProviderTest, AnUndeclaredSchemeShowsTheAlertAndOpensNoPage)
{
  // Changed after setup(), so the handler has to be asked for when the sign-in begins.
  runner.handler = "other-viewer.desktop\n";
  QWidget window;
  provider->authorize(&window);
  EXPECT_EQ(runner.calls, QStringList{"xdg-mime query default x-scheme-handler/db-AbCkey"});
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(provider->isAuthorizing());
  EXPECT_EQ(listener->authorizing, 0);
  // authorize() has returned while the box still exists as a child of the window, so the alert
  // must not block its caller.
  const auto boxes = window.findChildren<QMessageBox*>();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes.first()->property("errorCode").toInt(), 123);
  EXPECT_FALSE(boxes.first()->text().isEmpty());
}

} // namespace
