/*
 * Sends Microsoft Graph requests for one account through http_ and renews its access token. When
 * http_ asks for a refresh, the new tokens go into session_ and http_, the session is passed to
 * sessionChanged_, and done reports the outcome.
 */
#define CLOUD_DRIVE_CONTEXT_CLIENT_BODIES
#include "CloudDriveAPI/OneDrive/CloudDriveODClient.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/OneDrive/ODRequestContext.h"

#include <QNetworkReply>

CloudDriveODClient::CloudDriveODClient(CloudDriveManager* manager, const Hosts& hosts,
                                       const ODAccountSession& session)
    : manager_(manager), hosts_(hosts), session_(session), http_(hosts.graph)
{
  http_.setToken(session_.accessToken);
  // Without a refresh token no handler is set, as there would be nothing to exchange.
  if (!session_.refreshToken.isEmpty())
    http_.setRefresh([this](std::function<void(bool)> done) { refresh(std::move(done)); });
}

CloudDriveODClient::~CloudDriveODClient() = default;

QString CloudDriveODClient::type() const
{
  return kCloudDriveTypeOneDrive;
}

QUrl CloudDriveODClient::graphURL(const QString& drivePath) const
{
  QUrl url = hosts_.graph;
  // DecodedMode takes drivePath as plain text, so "root:/50%.txt" is sent as "root:/50%25.txt"; a
  // path that is already encoded would be encoded twice.
  url.setPath(url.path() + QStringLiteral("/v1.0/me/drive/") + drivePath, QUrl::DecodedMode);
  return url;
}

void CloudDriveODClient::send(std::shared_ptr<Request> request, Done done, Transferred progress)
{
  http_.send(std::move(request), std::move(done), std::move(progress));
}

void CloudDriveODClient::refresh(std::function<void(bool)> done)
{
  QUrl url = hosts_.identity;
  url.setPath(url.path() + QStringLiteral("/common/oauth2/v2.0/token"));
  QNetworkReply* reply = CloudDriveOAuth::postForm(
      http_.network(), url,
      {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
       {QStringLiteral("refresh_token"), session_.refreshToken},
       {QStringLiteral("client_id"), hosts_.clientId},
       {QStringLiteral("scope"), QStringLiteral("files.readwrite user.read offline_access")}});
  if (!reply)
    return done(false);
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done] {
    reply->deleteLater();
    const CloudDriveOAuth::TokenAnswer answer = CloudDriveOAuth::readTokenAnswer(reply);
    if (!answer.ok())
      return done(false);
    session_.accessToken = answer.accessToken;
    http_.setToken(answer.accessToken);
    // The answer may omit the refresh token; the old one then stays in use.
    if (!answer.refreshToken.isEmpty())
      session_.refreshToken = answer.refreshToken;
    session_.expiry = answer.expiry;
    if (sessionChanged_)
      sessionChanged_(session_);
    // Comes last, so the waiting request resumes with the new token in place and the session
    // already reported.
    done(true);
  });
}

// The header declares this instantiation extern, so its code has to come from here.
template class CloudDriveContextClient<CloudDriveODClient, ODContextKinds>;
