#include "common/LoopbackHttpServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tessarin::test {

struct LoopbackHttpServer::Connection {
  QByteArray buffer;
  bool answered = false;
  // The body still to send and where a cut ends it.
  QByteArray pending;
  qint64 sent = 0;
  qint64 cutAt = -1;
  int chunkBytes = 0;
  int chunkDelayMs = 0;
};

namespace {

QByteArray readTlsFile(const char* name)
{
  QFile file(QStringLiteral(TESSARIN_TEST_TLS_DIR "/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}

QByteArray reasonPhrase(int status)
{
  switch (status) {
  case 200:
    return "OK";
  case 201:
    return "Created";
  case 204:
    return "No Content";
  case 302:
    return "Found";
  case 400:
    return "Bad Request";
  case 401:
    return "Unauthorized";
  case 403:
    return "Forbidden";
  case 404:
    return "Not Found";
  case 409:
    return "Conflict";
  case 413:
    return "Content Too Large";
  case 429:
    return "Too Many Requests";
  case 431:
    return "Request Header Fields Too Large";
  case 500:
    return "Internal Server Error";
  default:
    return "Status";
  }
}

LoopbackHttpServer::Response plain(int status)
{
  LoopbackHttpServer::Response response;
  response.status = status;
  return response;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme, QObject* parent)
    : QObject(parent), scheme_(scheme)
{
  if (scheme_ == Scheme::Https) {
    auto ssl = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(readTlsFile("server.pem")));
    config.setPrivateKey(QSslKey(readTlsFile("server.key"), QSsl::Ec));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    ssl->setSslConfiguration(config);
    ssl->setHandshakeTimeout(5000);
    server_ = std::move(ssl);
  } else {
    server_ = std::make_unique<QTcpServer>();
  }
  server_->setMaxPendingConnections(kMaxConnections);
  connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this,
          &LoopbackHttpServer::onNewConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
  const auto sockets = connections_.keys();
  for (QTcpSocket* socket : sockets) {
    socket->disconnect(this);
    socket->abort();
    delete socket;
  }
}

bool LoopbackHttpServer::listen()
{
  return server_->listen(QHostAddress::LocalHost, 0);
}

quint16 LoopbackHttpServer::port() const
{
  return server_->serverPort();
}

QUrl LoopbackHttpServer::baseUrl() const
{
  QUrl url;
  url.setScheme(scheme_ == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(port());
  return url;
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
  return QUrl(baseUrl().toString() + path);
}

void LoopbackHttpServer::route(const QByteArray& method, const QByteArray& path, Response response)
{
  routes_.insert({method, path}, [response](const Request&) { return response; });
}

void LoopbackHttpServer::route(const QByteArray& method, const QByteArray& path, Handler handler)
{
  routes_.insert({method, path}, std::move(handler));
}

void LoopbackHttpServer::setFallback(Handler handler)
{
  fallback_ = std::move(handler);
}

bool LoopbackHttpServer::waitForRequests(int n, int timeoutMs)
{
  QDeadlineTimer deadline(timeoutMs);
  while (requests_.size() < n && !deadline.hasExpired()) {
    QEventLoop loop;
    QTimer::singleShot(std::max<qint64>(1, deadline.remainingTime()), &loop, &QEventLoop::quit);
    connect(this, &LoopbackHttpServer::requestRecorded, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return requests_.size() >= n;
}

QSslConfiguration LoopbackHttpServer::clientSslConfiguration()
{
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setCaCertificates({QSslCertificate(readTlsFile("ca.pem"))});
  return config;
}

void LoopbackHttpServer::onNewConnection()
{
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    if (connections_.size() >= kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connections_.insert(socket, std::make_shared<Connection>());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropConnection(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
      const auto conn = connections_.value(socket);
      if (conn && conn->answered && conn->pending.isEmpty() && socket->bytesToWrite() == 0)
        socket->disconnectFromHost();
    });
    if (socket->bytesAvailable() > 0)
      onReadyRead(socket);
  }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
  const auto conn = connections_.value(socket);
  if (!conn || conn->answered)
    return;
  conn->buffer += socket->readAll();

  const qsizetype headerEnd = conn->buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) {
    if (conn->buffer.size() > kMaxHeaderBytes)
      answer(socket, plain(431));
    return;
  }
  if (headerEnd > kMaxHeaderBytes) {
    answer(socket, plain(431));
    return;
  }

  Request request;
  const QList<QByteArray> lines = conn->buffer.left(headerEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  if (first.size() != 3) {
    answer(socket, plain(400));
    return;
  }
  request.method = first[0];
  request.target = first[1];
  const qsizetype q = request.target.indexOf('?');
  request.path = q < 0 ? request.target : request.target.left(q);
  request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                             lines[i].mid(colon + 1).trimmed());
  }
  if (request.headers.contains("transfer-encoding")) {
    answer(socket, plain(411));
    return;
  }
  bool ok = true;
  const qint64 length = request.headers.value("content-length", "0").toLongLong(&ok);
  if (!ok || length < 0 || length > kMaxBodyBytes) {
    answer(socket, plain(413));
    return;
  }
  if (conn->buffer.size() - (headerEnd + 4) < length)
    return;
  request.body = conn->buffer.mid(headerEnd + 4, length);

  if (requests_.size() < kMaxRecorded)
    requests_.append(request);
  Handler handler = routes_.value({request.method, request.path}, fallback_);
  answer(socket, handler ? handler(request) : plain(404));
  emit requestRecorded();
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Response& response)
{
  const auto conn = connections_.value(socket);
  if (!conn)
    return;
  conn->answered = true;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                    reasonPhrase(response.status) + "\r\n";
  bool hasLength = false;
  for (const auto& [name, value] : response.headers) {
    hasLength = hasLength || name.toLower() == "content-length";
    head += name + ": " + value + "\r\n";
  }
  if (!hasLength)
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);

  conn->pending = response.body;
  conn->cutAt = response.cutAfter;
  conn->chunkBytes = response.chunkBytes;
  conn->chunkDelayMs = response.chunkDelayMs;
  writeNextChunk(socket);
}

void LoopbackHttpServer::writeNextChunk(QTcpSocket* socket)
{
  const auto conn = connections_.value(socket);
  if (!conn)
    return;
  qint64 step = conn->chunkBytes > 0 ? conn->chunkBytes : conn->pending.size();
  if (conn->cutAt >= 0)
    step = std::min(step, conn->cutAt - conn->sent);
  const QByteArray piece = conn->pending.left(step);
  conn->pending.remove(0, piece.size());
  conn->sent += piece.size();
  if (!piece.isEmpty())
    socket->write(piece);

  if (conn->cutAt >= 0 && conn->sent >= conn->cutAt) {
    conn->pending.clear();
    socket->disconnectFromHost();
    return;
  }
  if (!conn->pending.isEmpty()) {
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(conn->chunkDelayMs, this, [this, guard] {
      if (guard)
        writeNextChunk(guard);
    });
  } else if (socket->bytesToWrite() == 0) {
    socket->disconnectFromHost();
  }
}

void LoopbackHttpServer::dropConnection(QTcpSocket* socket)
{
  if (connections_.remove(socket) > 0)
    socket->deleteLater();
}

} // namespace tessarin::test
