/*
 * Holds one account's tokens and addresses on top of CloudDriveHttp. Requests pass through send to
 * http_, which keeps its own copy of the access token and calls refresh through the callback set
 * in the constructor. refresh trades the refresh token for a new access token and brings
 * authorization_ and http_ up to date together. The define must stand before the includes to take
 * effect in the template header, whose bodies the instantiation at the end needs.
 */
#define CLOUD_DRIVE_CONTEXT_CLIENT_BODIES
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleClient.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/GoogleDrive/GoogleDriveQueryContext.h"

#include <QNetworkReply>

QJsonObject GoogleAuthorization::toJson() const
{
  // The address is left out because it is the key this object is stored under; fromJson gets it
  // from there. An invalid expiry is written as empty text and reads back as invalid.
  return {{QStringLiteral("access_token"), accessToken},
          {QStringLiteral("refresh_token"), refreshToken},
          {QStringLiteral("expiry"), expiry.isValid() ? expiry.toString(Qt::ISODate) : QString()}};
}

GoogleAuthorization GoogleAuthorization::fromJson(const QString& email, const QJsonObject& json)
{
  return {email, json.value(QLatin1String("access_token")).toString(),
          json.value(QLatin1String("refresh_token")).toString(),
          QDateTime::fromString(json.value(QLatin1String("expiry")).toString(), Qt::ISODate)};
}

CloudDriveGoogleClient::CloudDriveGoogleClient(CloudDriveManager* manager, const Hosts& hosts,
                                               const GoogleAuthorization& authorization)
    : manager_(manager), hosts_(hosts), authorization_(authorization), http_(hosts.api)
{
  http_.setToken(authorization_.accessToken);
  http_.setTransientRetries(kTransientRetries);
  // With no refresh token there is nothing to trade, so no step is set. Capturing this is fine
  // because http_ is a member and goes with the client.
  if (!authorization_.refreshToken.isEmpty())
    http_.setRefresh([this](std::function<void(bool)> done) { refresh(std::move(done)); });
}

CloudDriveGoogleClient::~CloudDriveGoogleClient() = default;

QString CloudDriveGoogleClient::type() const
{
  return kCloudDriveTypeGoogle;
}

QUrl CloudDriveGoogleClient::apiURL(const QString& path) const
{
  QUrl url = hosts_.api;
  // Decoded mode takes the path as plain text, so a percent sign is encoded and not read as an
  // escape. With the default host, "files" gives /drive/v3/files.
  url.setPath(url.path() + QLatin1Char('/') + path, QUrl::DecodedMode);
  return url;
}

QUrl CloudDriveGoogleClient::uploadURL(const QString& path) const
{
  QUrl url = hosts_.upload;
  url.setPath(url.path() + QLatin1Char('/') + path, QUrl::DecodedMode);
  return url;
}

void CloudDriveGoogleClient::send(std::shared_ptr<Request> request, Done done, Transferred progress)
{
  http_.send(std::move(request), std::move(done), std::move(progress));
}

void CloudDriveGoogleClient::refresh(std::function<void(bool)> done)
{
  QNetworkReply* reply =
      CloudDriveOAuth::postForm(http_.network(), hosts_.token,
                                {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                 {QStringLiteral("refresh_token"), authorization_.refreshToken},
                                 {QStringLiteral("client_id"), hosts_.clientId},
                                 {QStringLiteral("client_secret"), hosts_.clientSecret}});
  // Without a reply no finished signal would come, so the waiting caller is answered here.
  if (!reply)
    return done(false);
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done] {
    reply->deleteLater();
    const CloudDriveOAuth::TokenAnswer answer = CloudDriveOAuth::readTokenAnswer(reply);
    if (!answer.ok())
      return done(false);
    authorization_.accessToken = answer.accessToken;
    // Google often sends no new refresh token; overwriting the old one with empty text would end
    // later refreshes.
    if (!answer.refreshToken.isEmpty())
      authorization_.refreshToken = answer.refreshToken;
    authorization_.expiry = answer.expiry;
    // The new token is set and reported before done runs, because done may lead straight to
    // sending the request again.
    http_.setToken(answer.accessToken);
    if (authorizationChanged_)
      authorizationChanged_(authorization_);
    done(true);
  });
}

// The header declares this instantiation extern, so the program links only if it is defined once,
// here.
template class CloudDriveContextClient<CloudDriveGoogleClient, GoogleQueryKinds>;
