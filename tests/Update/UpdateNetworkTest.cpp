// The update manager against a loopback HTTPS server with a test CA.
#include "UpdateTestSupport.h"
#include "common/LoopbackHttpServer.h"

#include "Update/Source/YUpdateManager.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace updatetest;
using tessarin::test::LoopbackHttpServer;
using Response = LoopbackHttpServer::Response;

namespace {

// Inside this unnamed namespace the name hides updatetest::kProduct, which the using directive
// also brings in; outside it the bare name would be ambiguous.
const QString kProduct = QStringLiteral("Vestrail Tessarin for Linux");

// Each test gets its own running server, temporary folder, key and scripted package. SetUp offers
// 9.0.1 to a host at 9.0.0, so a test replaces only the route that should differ.
class UpdateNetworkTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(server.listen());
    package = QByteArray(300'000, 'q');
    host.info.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("9.0.0"));
    host.info.insert(QStringLiteral("UpdateURL"),
                     server.url(QStringLiteral("/UpdateContext.xml")).toString());
    host.info.insert(QStringLiteral("UpdatePublicKey"), signer.publicKeyBase64());
    // Each arg() call fills the lowest-numbered marker still left, so the calls must follow the
    // order %1 to %6. Hash, Sha256 and Size all describe the 300,000-byte package and have to
    // change with it.
    const QByteArray description =
        QStringLiteral("<Update ID=\"%1\"><Host>%2</Host><Package Version=\"9.0.1\" "
                       "MinVersion=\"9.0.0\"><x64 Name=\"p.tgz\" Hash=\"%3\" Sha256=\"%4\" "
                       "Size=\"%5\"/><ReleaseNote Language=\"ENU\" Version=\"9.0.1\"><Release>%6"
                       "</Release></ReleaseNote></Package></Update>")
            .arg(kProduct, server.url(QStringLiteral("/pkg/")).toString(),
                 QString::fromLatin1(md5Hex(package)), QString::fromLatin1(sha256Hex(package)),
                 QString::number(package.size()),
                 server.url(QStringLiteral("/note.html")).toString())
            .toUtf8();
    server.route("GET", "/UpdateContext.xml", Response{200, {}, description});
    server.route("GET", "/note.html", Response{200, {}, "<p>note</p>"});
    // Sent in small steps, so that progress comes in several calls.
    server.route("GET", "/pkg/p.tgz", Response{200, {}, package, 64 * 1024, 1});
    // The signature covers the package's SHA-256 digest and is made with the key whose public half
    // went into UpdatePublicKey above.
    server.route("GET", "/pkg/p.tgz.sig", Response{200, {}, signer.signPackage(package)});
  }

  // The test CA is set before Init, and only on request; the untrusted certificate case depends on
  // leaving it out.
  std::unique_ptr<YUpdateManager> makeManager(bool trustTestCa)
  {
    auto manager = std::make_unique<YUpdateManager>(host, clock);
    if (trustTestCa)
      manager->SetSslConfigurationForTest(LoopbackHttpServer::clientSslConfiguration());
    EXPECT_TRUE(manager->Init(root.path(), kProduct, QStringLiteral("update"), QString()));
    return manager;
  }

  // Starts a check and runs the event loop until it ends. A cancel ends the wait as well, so it
  // does not use up the 20 seconds. The recorder is shared with the manager, and the caller gets a
  // copy of its final state.
  CheckRecorder check(YUpdateManager& manager)
  {
    auto recorder = std::make_shared<CheckRecorder>();
    EXPECT_TRUE(manager.CheckUpdateASync(true, true, recorder));
    EXPECT_TRUE(waitFor([&] { return recorder->results + recorder->cancels > 0; }, 20000));
    return *recorder;
  }

  LoopbackHttpServer server{LoopbackHttpServer::Scheme::Https};
  QTemporaryDir root;
  FakeHost host;
  FakeClock clock;
  TestSigner signer;
  QByteArray package;
};

} // namespace

TEST_F(UpdateNetworkTest, ChecksAndDownloadsOverHttpsTrustingTheTestCa)
{
  auto manager = makeManager(true);
  const CheckRecorder result = check(*manager);
  // failed() is true only when error holds a value, so the message, evaluated only on failure, can
  // dereference it.
  ASSERT_FALSE(result.failed()) << result.error->errorDescription().toStdString();
  EXPECT_EQ(manager->product().m_eUpdateState, 1);
  EXPECT_EQ(readFile(manager->GetReleaseNotePath()), "<p>note</p>");

  auto download = std::make_shared<DownloadRecorder>();
  ASSERT_TRUE(manager->Download(download));
  ASSERT_TRUE(waitFor([&] { return download->results > 0; }, 20000));
  EXPECT_FALSE(download->failed());
  EXPECT_EQ(readFile(manager->GetUpdatePackagePath()), package);
  EXPECT_EQ(manager->product().m_eUpdateState, 2);
  const quint64 size = static_cast<quint64>(package.size());
  ASSERT_FALSE(download->progress.isEmpty());
  EXPECT_EQ(download->progress.back(), qMakePair(size, size));
}

TEST_F(UpdateNetworkTest, FailedFetchesCarryTheirStatusOrTransportError)
{
  // The transport field is compared only where message is null; the other rows leave it at {},
  // which is NoError.
  struct Case {
    const char* name;
    Response answer;
    bool trust;
    const char* message; // null: the transport's own text
    QNetworkReply::NetworkError transport;
  } cases[] = {
      {"404", Response{404, {}, "no"}, true, "IDS_ERR_HTTP_404", {}},
      {"500", Response{500, {}, "no"}, true, "IDS_ERR_NETWORK", {}},
      {"200 empty", Response{200, {}, {}}, true, "IDS_ERROR_INVALIDURL", {}},
      {"cut body", Response{200, {}, QByteArray(4096, 'x'), 0, 0, 100}, true, nullptr,
       QNetworkReply::RemoteHostClosedError},
      {"untrusted certificate", Response{200, {}, "<Update/>"}, false, nullptr,
       QNetworkReply::SslHandshakeFailedError},
      {"redirect to http",
       Response{302, {{"Location", "http://127.0.0.1:9/UpdateContext.xml"}}, {}}, true, nullptr,
       QNetworkReply::InsecureRedirectError},
  };
  for (const Case& c : cases) {
    // Takes the place of the description from SetUp; a new manager for each row keeps one row's
    // result out of the next.
    server.route("GET", "/UpdateContext.xml", c.answer);
    auto manager = makeManager(c.trust);
    const CheckRecorder result = check(*manager);
    ASSERT_TRUE(result.failed()) << c.name;
    if (c.message) {
      EXPECT_EQ(result.error->errorMessage(), QString::fromLatin1(c.message)) << c.name;
    } else {
      ASSERT_TRUE(result.error->sysErr().has_value()) << c.name;
      EXPECT_EQ(result.error->sysErr()->code, c.transport) << c.name;
      EXPECT_FALSE(result.error->errorMessage().isEmpty()) << c.name;
    }
  }
}

TEST_F(UpdateNetworkTest, ADownloadStopsOncePastTheDeclaredSize)
{
  // 16 MiB more than the 300,000 bytes declared, sent in small steps.
  const QByteArray oversized = package + QByteArray(16 << 20, 'q');
  // The description and the signature still belong to the 300,000-byte package, so only the body
  // disagrees. In steps of 64 KiB the whole 17,077,216 bytes would take 261 sends.
  server.route("GET", "/pkg/p.tgz", Response{200, {}, oversized, 64 * 1024, 1});
  auto manager = makeManager(true);
  ASSERT_FALSE(check(*manager).failed());
  auto download = std::make_shared<DownloadRecorder>();
  ASSERT_TRUE(manager->Download(download));
  ASSERT_TRUE(waitFor([&] { return download->results > 0; }, 20000));
  ASSERT_TRUE(download->failed());
  EXPECT_EQ(download->error->updateErr(), UpdateError::kNoValidPackage);
  ASSERT_FALSE(download->progress.isEmpty());
  // The limit is 300,000 + 4,194,304 = 4,494,304 bytes, about a quarter of the body. The slack
  // allows for data received before the stop takes effect, while a download that ran to the end
  // would exceed it.
  EXPECT_LT(download->progress.back().first, quint64(package.size()) + (4 << 20));
  EXPECT_FALSE(QFile::exists(manager->GetUpdatePackagePath()));
  // Nothing of it is left in the update folder but the signature.
  EXPECT_EQ(QDir(root.path())
                .entryList(QStringList{QStringLiteral("*.tgz*"), QStringLiteral(".*")},
                           QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("p.tgz.sig")});
}
