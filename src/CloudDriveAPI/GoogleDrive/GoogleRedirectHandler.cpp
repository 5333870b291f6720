/*
 * Receives the sign-in redirect on a local port and turns a failed token reply into the
 * tokenRequestFailed signal; a successful one goes on to the base class.
 */
#include "CloudDriveAPI/GoogleDrive/GoogleRedirectHandler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

GoogleRedirectHandler::GoogleRedirectHandler(QObject* parent)
    : QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, parent)
{
  // The base constructor starts listening at once; this stops it until a later listen.
  close();
  setCallbackText(QStringLiteral(
      "<html><head><meta http-equiv=\"refresh\" content=\"0;url=about:blank\"></head></html>"));
}

void GoogleRedirectHandler::networkReplyFinished(QNetworkReply* reply)
{
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
    // Peeked, not read, so the body stays available to other readers.
    const QJsonObject body = QJsonDocument::fromJson(reply->peek(64 * 1024)).object();
    QString text = body.value(QLatin1String("error")).toString();
    if (text.isEmpty())
      text = reply->errorString();
    emit tokenRequestFailed(status, text);
    return;
  }
  QOAuthHttpServerReplyHandler::networkReplyFinished(reply);
}
