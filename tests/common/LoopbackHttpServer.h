// An HTTP/1.1 server for network tests: listens on 127.0.0.1 at a free port,
// answers scripted routes, records every request, and can send bodies
// slowly or cut them off. With TLS it serves a certificate signed by the
// test CA, which clients trust only through clientSslConfiguration().
//
// Every connection carries one request and is closed after its answer.
// Requests beyond the limits below are answered 413/431 and not recorded.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

namespace tessarin::test {

class LoopbackHttpServer : public QObject {
  Q_OBJECT
public:
  struct Request {
    QByteArray method;
    // The target as sent: path and query.
    QByteArray target;
    QByteArray path;
    QByteArray query;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
  };

  struct Response {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Slow bodies: this many bytes per step, one step every chunkDelayMs.
    int chunkBytes = 0;
    int chunkDelayMs = 0;
    // Cut bodies: close the connection after this many body bytes while
    // Content-Length still announces the whole body. Negative: no cut.
    qint64 cutAfter = -1;
  };

  using Handler = std::function<Response(const Request&)>;

  enum class Scheme { Http, Https };

  static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
  static constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;
  static constexpr int kMaxRecorded = 1000;
  static constexpr int kMaxConnections = 64;

  explicit LoopbackHttpServer(Scheme scheme = Scheme::Http, QObject* parent = nullptr);
  ~LoopbackHttpServer() override;

  // Binds 127.0.0.1 on a free port; false when that fails.
  bool listen();
  quint16 port() const;
  // "http://127.0.0.1:<port>" or "https://…".
  QUrl baseUrl() const;
  QUrl url(const QString& path) const;

  // Routes match the method and the path without query; a later route for
  // the same pair replaces the earlier one. Unrouted requests get 404.
  void route(const QByteArray& method, const QByteArray& path, Response response);
  void route(const QByteArray& method, const QByteArray& path, Handler handler);
  // Answers every request that no route matches.
  void setFallback(Handler handler);

  // Valid until the next request is recorded: copy what outlives the
  // event loop.
  const QList<Request>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }
  // Runs the event loop until n requests were recorded or the time is up.
  bool waitForRequests(int n, int timeoutMs = 5000);

  // The client side: default configuration whose only CA is the test CA.
  static QSslConfiguration clientSslConfiguration();

signals:
  void requestRecorded();

private:
  struct Connection;
  void onNewConnection();
  void onReadyRead(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const Response& response);
  void writeNextChunk(QTcpSocket* socket);
  void dropConnection(QTcpSocket* socket);

  Scheme scheme_;
  std::unique_ptr<QTcpServer> server_;
  QMap<QPair<QByteArray, QByteArray>, Handler> routes_;
  Handler fallback_;
  QList<Request> requests_;
  QMap<QTcpSocket*, std::shared_ptr<Connection>> connections_;
};

} // namespace tessarin::test
