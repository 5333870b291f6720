// The loopback test server itself: routes, recording, slow and cut bodies,
// limits, and TLS that only the test CA opens.
#include "common/LoopbackHttpServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using tessarin::test::LoopbackHttpServer;

namespace {

// Talks to the loopback server over real sockets, mostly through Qt's own network client. send()
// turns one asynchronous request into a blocking call and gathers what the tests compare in a
// Reply: error, status, body, number of reads and time taken. The tests set up routes first, send
// requests, and then look at both ends, the reply and the list of requests the server recorded.
// The oversized header goes through a bare socket instead, since it has to be an unfinished
// request.
struct Reply {
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  int status = 0;
  QByteArray body;
  int reads = 0;
  qint64 elapsedMs = 0;
};

// The reply needs a running event loop, so a local one spins until it finishes or ten seconds have
// passed. On a timeout the expectation fails, but the result is still filled in and returned.
Reply send(QNetworkAccessManager& nam, QNetworkRequest request, const QByteArray& method = "GET",
           const QByteArray& body = QByteArray())
{
  Reply result;
  std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, body));
  // The lambda writes to result by reference, which holds because result is declared before the
  // reply and outlives it.
  QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { ++result.reads; });
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // With the loop as its context the timer is dropped when the loop goes away, so it can't fire
  // into a later request.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(reply->isFinished());
  result.error = reply->error();
  // Stays 0 if no HTTP answer came, because an unset attribute converts to 0.
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.body = reply->readAll();
  result.elapsedMs = clock.elapsed();
  return result;
}

} // namespace

TEST(LoopbackHttpServer, AnswersRoutesAndRecordsEveryRequest)
{
  LoopbackHttpServer server;
  ASSERT_TRUE(server.listen());
  EXPECT_EQ(server.baseUrl().host(), QStringLiteral("127.0.0.1"));
  LoopbackHttpServer::Response created;
  created.status = 201;
  created.headers = {{"Content-Type", "application/json"}};
  created.body = R"({"id":"1"})";
  server.route("POST", "/files", created);
  // Header names are looked up in lower case, though the client below sends X-Token.
  server.route("GET", "/echo", [](const LoopbackHttpServer::Request& request) {
    LoopbackHttpServer::Response response;
    response.body = request.query + '|' + request.headers.value("x-token");
    return response;
  });

  QNetworkAccessManager nam;
  QNetworkRequest post(server.url(QStringLiteral("/files")));
  post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
  Reply r = send(nam, post, "POST", "hello");
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, QByteArray(R"({"id":"1"})"));

  QNetworkRequest get(server.url(QStringLiteral("/echo?a=1&b=2")));
  get.setRawHeader("X-Token", "secret");
  EXPECT_EQ(send(nam, get).body, QByteArray("a=1&b=2|secret"));

  // A request without a route is answered with 404 and is still recorded, as the count of 3 below
  // shows.
  r = send(nam, QNetworkRequest(server.url(QStringLiteral("/missing"))));
  EXPECT_EQ(r.status, 404);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3);
  EXPECT_EQ(requests[0].method, QByteArray("POST"));
  EXPECT_EQ(requests[0].path, QByteArray("/files"));
  EXPECT_EQ(requests[0].body, QByteArray("hello"));
  EXPECT_EQ(requests[0].headers.value("content-type"), QByteArray("text/plain"));
  // target keeps the query string, while path is the part used to find the route.
  EXPECT_EQ(requests[1].target, QByteArray("/echo?a=1&b=2"));
  EXPECT_EQ(requests[2].path, QByteArray("/missing"));
}

TEST(LoopbackHttpServer, SendsSlowBodiesInStepsAndCutsBodiesShort)
{
  LoopbackHttpServer server;
  ASSERT_TRUE(server.listen());
  const QByteArray body(64 * 1024, 'x');
  LoopbackHttpServer::Response slow;
  // 64 KiB in steps of 8 KiB makes 8 pieces with 7 pauses of 20 ms between them, hence the lower
  // bound of 140 ms. The client may find several pieces waiting at once, so only 4 of the 8
  // possible reads are demanded.
  slow.body = body;
  slow.chunkBytes = 8 * 1024;
  slow.chunkDelayMs = 20;
  server.route("GET", "/slow", slow);
  LoopbackHttpServer::Response cut;
  cut.body = body;
  cut.cutAfter = 1000;
  server.route("GET", "/cut", cut);

  QNetworkAccessManager nam;
  const Reply s = send(nam, QNetworkRequest(server.url(QStringLiteral("/slow"))));
  EXPECT_EQ(s.error, QNetworkReply::NoError);
  EXPECT_EQ(s.body, body);
  EXPECT_GE(s.reads, 4);
  EXPECT_GE(s.elapsedMs, 7 * 20);

  // The connection ends before the whole body has arrived, so the client must report an error and
  // can hold 1000 bytes at most.
  const Reply c = send(nam, QNetworkRequest(server.url(QStringLiteral("/cut"))));
  EXPECT_NE(c.error, QNetworkReply::NoError);
  EXPECT_LE(c.body.size(), 1000);
}

TEST(LoopbackHttpServer, RefusesOversizedHeadersWithoutRecordingThem)
{
  LoopbackHttpServer server;
  ASSERT_TRUE(server.listen());
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(socket.waitForConnected(5000));
  // No blank line ends the header, so the server has to refuse on size alone and can't wait for
  // the end.
  socket.write("GET / HTTP/1.1\r\nX-Long: " +
               QByteArray(LoopbackHttpServer::kMaxHeaderBytes + 10, 'a'));
  QByteArray answer;
  QEventLoop loop;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
  // Waiting for the server to close the connection makes sure the whole answer has been collected.
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 431")) << answer.left(40).constData();
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST(LoopbackHttpServer, TlsOpensWithTheTestCaOnly)
{
  LoopbackHttpServer server(LoopbackHttpServer::Scheme::Https);
  ASSERT_TRUE(server.listen());
  EXPECT_EQ(server.baseUrl().scheme(), QStringLiteral("https"));
  LoopbackHttpServer::Response ok;
  ok.body = "secure";
  server.route("GET", "/", ok);

  QNetworkAccessManager nam;
  QNetworkRequest plain(server.url(QStringLiteral("/")));
  // The default configuration doesn't know the test CA, so the handshake fails and no request gets
  // as far as being recorded.
  const Reply refused = send(nam, plain);
  EXPECT_EQ(refused.error, QNetworkReply::SslHandshakeFailedError);
  EXPECT_TRUE(server.requests().isEmpty());

  // A new manager shares no connection with the one that was refused.
  QNetworkAccessManager trusting;
  QNetworkRequest request(server.url(QStringLiteral("/")));
  request.setSslConfiguration(LoopbackHttpServer::clientSslConfiguration());
  const Reply accepted = send(trusting, request);
  EXPECT_EQ(accepted.error, QNetworkReply::NoError);
  EXPECT_EQ(accepted.body, QByteArray("secure"));
  EXPECT_EQ(server.requests().size(), 1);
}
