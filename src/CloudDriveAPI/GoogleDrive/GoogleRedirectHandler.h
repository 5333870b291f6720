// The loopback listener of Google sign-ins: bound to 127.0.0.1 only, its
// answer page leaves for a blank one, and a refused token request is
// reported instead of only logged.
#pragma once

#include <QOAuthHttpServerReplyHandler>

class GoogleRedirectHandler final : public QOAuthHttpServerReplyHandler {
  Q_OBJECT
public:
  explicit GoogleRedirectHandler(QObject* parent = nullptr);

  void networkReplyFinished(QNetworkReply* reply) override;

signals:
  void tokenRequestFailed(int status, const QString& text);
};
