// The Google Drive provider against fake Google endpoints: the loopback
// listener takes one callback on 127.0.0.1 only, with this grant's state;
// the token request carries the verifier; a refused exchange reaches the
// listeners; accounts are kept by e-mail address across restarts.
#include "common/FakeSecretStore.h"
#include "common/LoopbackHttpServer.h"

#include "CloudDriveAPI/CloudDriveTestFakes.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogle.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

QString idToken(const QString& email)
{
  // Has the three dot-separated parts of a JWT, but only the middle one is built from the input,
  // in base64url without padding as that format requires. The last part is a fixed filler and not
  // a real signature.
  const QByteArray payload = QJsonDocument(QJsonObject{{"email", email}}).toJson();
  return "e30." + payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
         ".sig";
}

bool waitUntil(const std::function<bool()>& done)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Runs once more after the condition holds, so calls queued by the last step are finished before
  // the caller checks their effects. The result is then taken afresh.
  QCoreApplication::processEvents();
  return done();
}

// The local addresses listening on that TCP port, as the kernel lists them.
QStringList listeners(quint16 port)
{
  QStringList out;
  // Both address families are read, so a listener bound too widely on either one shows up. A table
  // that cannot be opened is skipped.
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
      continue;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // The columns are padded, so runs of spaces are collapsed first. Field 1 is the local
      // address and field 3 the state, where 0A means listening; the heading line fails that test
      // and drops out.
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (fields.size() < 4 || fields[3] != "0A")
        continue;
      // Address and port are both hexadecimal: port 8080 appears as 1F90. The address is returned
      // as the kernel writes it.
      const QList<QByteArray> local = fields[1].split(':');
      if (local.size() == 2 && local[1].toUShort(nullptr, 16) == port)
        out << QString::fromLatin1(local[0]);
    }
  }
  return out;
}

struct GoogleProviderTest : testing::Test {
  GoogleProviderTest()
  {
    EXPECT_TRUE(server.listen());
    CloudDriveGoogleClient::Hosts hosts;
    hosts.authorize = server.url("/auth");
    hosts.token = server.url("/token");
    hosts.api = server.url("/drive/v3");
    hosts.upload = server.url("/upload/drive/v3");
    previousHosts = CloudDriveGoogle::hosts();
    CloudDriveGoogle::setHosts(hosts);
    // Records the page instead of opening a browser. It captures the fixture, so the destructor
    // has to remove it.
    CloudDriveAuthViewController::setBrowserProc([this](const QUrl& url) {
      opened.append(url);
      return true;
    });
    answerTokens("ann@example.com");
    start();
  }
  ~GoogleProviderTest() override
  {
    // A failed ASSERT can leave a test in the middle of a sign-in, so any open attempt is ended
    // while the server and the fake hosts are still there.
    provider->cancelAuthorize();
    CloudDriveGoogle::setHosts(previousHosts);
    CloudDriveAuthViewController::setBrowserProc(nullptr);
  }

  // The tokens carry the address, so a test can tell whose token a client holds. Calling it again
  // replaces the answer for the next sign-in.
  void answerTokens(const QString& email)
  {
    server.route("POST", "/token",
                 ok({{"access_token", "acc-" + email},
                     {"refresh_token", "ref-" + email},
                     {"expires_in", 3600},
                     {"token_type", "Bearer"},
                     {"id_token", idToken(email)}}));
  }

  // A fresh start over the same store file and secrets.
  void start()
  {
    // The file and the secrets persist; everything else is new, including the listener, whose
    // record starts empty.
    store = std::make_shared<CloudDriveStoreImpl>(dir.filePath("store.plist"), secrets);
    manager = std::make_unique<CloudDriveManager>();
    manager->setupWithStore(store);
    listener = std::make_shared<RecordingListener>();
    manager->registerAuthListener(listener);
    provider = std::make_shared<CloudDriveGoogle>();
    provider->setup(manager.get(), "client-id", "client-secret");
  }

  // The browser's visit of the redirect address, as Google sends it.
  int visit(const QUrl& redirect)
  {
    QNetworkAccessManager browser;
    QNetworkReply* reply = browser.get(QNetworkRequest(redirect));
    // Runs the event loop that the provider's loopback listener needs as well, so both ends of the
    // connection make progress. If no answer comes in time, the status is 0.
    waitUntil([reply] { return reply->isFinished(); });
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
  }

  QUrl callback(const QString& query) const
  {
    // The address is taken from the page and not written out, because its port belongs to the
    // attempt. Needs a page to have been opened.
    QUrl url(QUrlQuery(opened.last()).queryItemValue("redirect_uri", QUrl::FullyDecoded));
    url.setQuery(query);
    return url;
  }
  QString state() const { return QUrlQuery(opened.last()).queryItemValue("state"); }
  QStringList tokenRequests() const
  {
    QStringList bodies;
    // The server also receives Drive requests, so only those to the token path are counted.
    for (const auto& r : server.requests())
      if (r.path == "/token")
        bodies << QString::fromLatin1(r.body);
    return bodies;
  }

  // Signs one account in through the window and the loopback callback.
  void signIn(const QString& email)
  {
    // Set before the sign-in starts, so the exchange returns this account's tokens.
    answerTokens(email);
    provider->authorize(&parent);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    visit(callback("code=c-" + email + "&state=" + state()));
    ASSERT_TRUE(waitUntil([&] { return listener->heard.contains("authorized " + email); }));
    // Otherwise the next signIn() would find this page at once and reuse its state and port.
    opened.clear();
  }

  QTemporaryDir dir;
  Server server;
  QWidget parent;
  std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
  std::shared_ptr<CloudDriveStoreImpl> store;
  std::unique_ptr<CloudDriveManager> manager;
  std::shared_ptr<RecordingListener> listener;
  std::shared_ptr<CloudDriveGoogle> provider;
  QList<QUrl> opened;
  CloudDriveGoogleClient::Hosts previousHosts;
};

TEST_F(GoogleProviderTest, OneCallbackOnLoopbackWithThisStateExchangesTheCodeWithTheVerifier)
{
  provider->authorize(&parent);
  ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
  EXPECT_TRUE(provider->isAuthorizing());
  const QUrlQuery page(opened.first());
  EXPECT_EQ(opened.first().path(), "/auth");
  EXPECT_EQ(page.queryItemValue("code_challenge_method"), "S256");
  EXPECT_EQ(page.queryItemValue("access_type"), "offline");
  EXPECT_GE(state().size(), 32) << "a fresh state of at least 128 bits";
  const QUrl redirect(page.queryItemValue("redirect_uri", QUrl::FullyDecoded));
  EXPECT_EQ(redirect.host(), "127.0.0.1");
  EXPECT_EQ(listeners(quint16(redirect.port())), QStringList{"0100007F"})
      << "bound to 127.0.0.1 only";

  // The wrong state must neither trigger an exchange nor use up the attempt, since the right
  // callback below still has to be answered.
  visit(callback("code=c1&state=other"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(tokenRequests().isEmpty()) << "another state is refused";

  visit(callback("code=c1&state=" + state()));
  ASSERT_TRUE(waitUntil([&] { return listener->heard.contains("authorized ann@example.com"); }));
  ASSERT_EQ(tokenRequests().size(), 1);
  const QUrlQuery exchange(tokenRequests().first());
  EXPECT_EQ(exchange.queryItemValue("code"), "c1");
  // Hashing the verifier that was sent must give the challenge shown on the page, which ties the
  // exchange to this attempt.
  EXPECT_EQ(QCryptographicHash::hash(exchange.queryItemValue("code_verifier").toLatin1(),
                                     QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
            page.queryItemValue("code_challenge").toLatin1());
  EXPECT_FALSE(provider->isAuthorizing());
  EXPECT_TRUE(listeners(quint16(redirect.port())).isEmpty()) << "one callback, then closed";
  EXPECT_TRUE(secrets->items.value("clouddrive.google.auth").contains("ref-ann@example.com"));
}

TEST_F(GoogleProviderTest, ARefusedExchangeReachesTheListenersAndNoBrowserFailsAtOnce)
{
  provider->authorize(&parent);
  ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
  // Replaced only once the page is open, so the sign-in gets as far as the exchange and fails
  // there.
  server.route("POST", "/token", Server::Response{400, {}, R"({"error":"invalid_grant"})"});
  visit(callback("code=bad&state=" + state()));
  ASSERT_TRUE(waitUntil([&] { return !listener->heard.isEmpty(); }));
  EXPECT_EQ(listener->heard, QStringList{"error 400 clouddrive-google"});
  EXPECT_FALSE(provider->isAuthorizing());

  listener->heard.clear();
  provider->authorize(nullptr);
  // Checked without running events: a sign-in without a window has to fail before authorize()
  // returns.
  EXPECT_EQ(listener->heard, QStringList{"error -10 clouddrive-google"});
  EXPECT_FALSE(provider->isAuthorizing());

  // Closing the window stops the sign-in without an error.
  listener->heard.clear();
  provider->authorize(&parent);
  // The window has to exist before it can be closed, so the test waits for it and not for the
  // page.
  ASSERT_TRUE(waitUntil([&] { return provider->authViewController() != nullptr; }));
  provider->authViewController()->reject();
  EXPECT_FALSE(provider->isAuthorizing());
  EXPECT_TRUE(listener->heard.isEmpty());
}

TEST_F(GoogleProviderTest, AccountsAreKeptByEMailAndSigningOneOutLeavesTheOther)
{
  signIn("ann@example.com");
  signIn("bob@example.com");
  QCoreApplication::processEvents();
  start();
  ASSERT_EQ(manager->clients().size(), 2);
  // Clients are looked up by e-mail address, the key under which this provider keeps its accounts.
  const auto bob = manager->getAuthorizedClientWithType("clouddrive-google", "bob@example.com");
  ASSERT_TRUE(bob);
  // The restored token must be the account's own, so the two sign-ins have not overwritten each
  // other.
  EXPECT_EQ(bob->token(), "acc-bob@example.com");
  EXPECT_EQ(bob->userEmail(), "bob@example.com");

  provider->unauthorize("ann@example.com");
  QCoreApplication::processEvents();
  // Starting again reads the saved accounts, so the sign-out must have been stored and must have
  // removed only its own entry.
  start();
  EXPECT_EQ(manager->clients().size(), 1);
  EXPECT_TRUE(manager->getAuthorizedClientWithType("clouddrive-google", "bob@example.com"));
}

} // namespace
