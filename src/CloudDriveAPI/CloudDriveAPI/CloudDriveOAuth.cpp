/*
 * Supplies the steps of an OAuth sign-in that do not depend on a service. The verifier's hash goes
 * out with the sign-in request and the verifier itself follows in the token form, which postForm
 * sends and readTokenAnswer reads back. The functions keep no state, so callers carry the verifier
 * from one step to the next.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace CloudDriveOAuth {

// Base64 makes four characters of three bytes: 24 bytes give 32 characters, 48 give 64.
QString randomToken(int bytes)
{
  QByteArray raw(bytes, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  for (char& c : raw)
    c = char(random->bounded(256));
  return QString::fromLatin1(
      raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString challengeOf(const QString& verifier)
{
  return QString::fromLatin1(
      QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isTrustedBase(const QUrl& base)
{
  if (!base.isValid() || base.host().isEmpty())
    return false;
  if (base.scheme() == QLatin1String("https"))
    return true;
  // QHostAddress parses literal addresses and looks up no names, so over http the name localhost
  // is refused.
  return base.scheme() == QLatin1String("http") && QHostAddress(base.host()).isLoopback();
}

bool isSameOrigin(const QUrl& url, const QUrl& base)
{
  // A missing port takes the scheme's default, so an https URL without a port equals one with 443.
  return url.scheme() == base.scheme() &&
         url.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
         url.port(url.scheme() == QLatin1String("https") ? 443 : 80) ==
             base.port(base.scheme() == QLatin1String("https") ? 443 : 80);
}

QNetworkReply* postForm(QNetworkAccessManager& network, const QUrl& url,
                        const QList<QPair<QString, QString>>& fields)
{
  if (!isTrustedBase(url))
    return nullptr;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArray("application/x-www-form-urlencoded"));
  QUrlQuery form;
  // Encoding the values first keeps a plus sign intact: "a+b" goes out as "a%2Bb", while a bare
  // plus would be read as a space.
  for (const auto& [key, value] : fields)
    form.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
  return network.post(request, form.query(QUrl::FullyEncoded).toUtf8());
}

TokenAnswer readTokenAnswer(QNetworkReply* reply)
{
  TokenAnswer answer;
  // Without an HTTP response the status is 0, and a body that is not JSON leaves the texts empty,
  // so ok is false in both cases.
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
  answer.accessToken = body.value(QLatin1String("access_token")).toString();
  answer.refreshToken = body.value(QLatin1String("refresh_token")).toString();
  answer.idToken = body.value(QLatin1String("id_token")).toString();
  // A lifetime given as text reads as 0 and leaves expiry invalid.
  const int expiresIn = body.value(QLatin1String("expires_in")).toInt();
  if (expiresIn > 0)
    answer.expiry = QDateTime::currentDateTimeUtc().addSecs(expiresIn);
  answer.error = body.value(QLatin1String("error")).toString();
  return answer;
}

} // namespace CloudDriveOAuth
