// The HTTP side of an account client: one request at a time through its
// own network access, with the bearer token only for the service's own
// origin (never on after a redirect, never to the pre-authenticated
// addresses a service hands out), https only (http to loopback for
// tests), one token refresh after a 401, and optional retries of
// transient failures with a growing pause.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;

class CloudDriveHttp {
public:
  struct Request {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A body read from a device instead (rewound before a retry).
    QIODevice* upload = nullptr;
    // Where the bytes of a 200 answer go.
    QIODevice* sink = nullptr;
    // With the bearer token (only ever to the service's origin).
    bool authorized = true;
    // Follows one redirect, without the token (content downloads).
    bool followRedirect = false;
  };
  // Status 0 when no answer came; errorCode then holds the network error.
  struct Reply {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int errorCode = 0;
    QString errorText;
    bool localError = false;
    bool succeeded() const { return !localError && status >= 200 && status < 300; }
    QByteArray header(const QByteArray& name) const;
  };
  using Done = std::function<void(const Reply&)>;
  using Transferred = std::function<void(qint64 done, qint64 total)>;
  // Gets a new token after a 401; answers whether it did.
  using Refresh = std::function<void(std::function<void(bool)>)>;

  explicit CloudDriveHttp(const QUrl& origin);

  void setToken(const QString& token) { token_ = token; }
  const QString& token() const { return token_; }
  void setRefresh(Refresh refresh) { refresh_ = std::move(refresh); }
  // Sends a request again after no answer, a 5xx or a 429, at most this
  // many times.
  void setTransientRetries(int retries) { retries_ = retries; }
  // The first pause before such a retry; each later one doubles (tests
  // shorten it).
  static void setRetryDelayMs(int ms);
  QNetworkAccessManager& network() { return network_; }

  void send(std::shared_ptr<Request> request, Done done, Transferred progress = nullptr);

private:
  void sendOnce(std::shared_ptr<Request> request, Done done, Transferred progress, bool refreshed,
                bool redirected, int attempt);

  QUrl origin_;
  QString token_;
  Refresh refresh_;
  int retries_ = 0;
  QNetworkAccessManager network_;
};
