// The account client of one signed-in Google account, over the Drive v3
// REST routes. Each call lives in a query context (GoogleDriveQueryContext)
// until it has answered once on the main thread. The bearer token goes
// only to the API host; transient failures are sent again twice with a
// growing pause; an expired token is refreshed once.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveContextClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveHttp.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUrl>

class CloudDriveManager;

// One account's authorisation: its e-mail address and tokens.
struct GoogleAuthorization {
  QString email;
  QString accessToken;
  QString refreshToken;
  QDateTime expiry;

  QJsonObject toJson() const;
  static GoogleAuthorization fromJson(const QString& email, const QJsonObject& json);
};

class GoogleCreateFolderContext;
class GoogleListFolderContext;
class GoogleUploadFileContext;
class GoogleDownloadFileContext;
class GoogleRemoveContext;

struct GoogleQueryKinds {
  using Create = GoogleCreateFolderContext;
  using List = GoogleListFolderContext;
  using Upload = GoogleUploadFileContext;
  using Download = GoogleDownloadFileContext;
  using Remove = GoogleRemoveContext;
};

class CloudDriveGoogleClient;
extern template class CloudDriveContextClient<CloudDriveGoogleClient, GoogleQueryKinds>;

class CloudDriveGoogleClient final
    : public CloudDriveContextClient<CloudDriveGoogleClient, GoogleQueryKinds>,
      public std::enable_shared_from_this<CloudDriveGoogleClient> {
public:
  struct Hosts {
    QUrl authorize{QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")};
    QUrl token{QStringLiteral("https://oauth2.googleapis.com/token")};
    QUrl api{QStringLiteral("https://www.googleapis.com/drive/v3")};
    QUrl upload{QStringLiteral("https://www.googleapis.com/upload/drive/v3")};
    QString clientId;
    QString clientSecret;
  };
  using Request = CloudDriveHttp::Request;
  using Reply = CloudDriveHttp::Reply;
  using Done = CloudDriveHttp::Done;
  using Transferred = CloudDriveHttp::Transferred;
  // Told of every refreshed authorisation, to store it.
  using AuthorizationChanged = std::function<void(const GoogleAuthorization&)>;

  // Up to this size an upload is one multipart request; above it a
  // resumable session takes chunks of kChunkBytes (a multiple of 256 KiB).
  static constexpr qint64 kMultipartLimit = 5 * 1024 * 1024;
  static constexpr qint64 kChunkBytes = 20 * 256 * 1024;
  static constexpr int kTransientRetries = 2;

  CloudDriveGoogleClient(CloudDriveManager* manager, const Hosts& hosts,
                         const GoogleAuthorization& authorization);
  ~CloudDriveGoogleClient() override;

  void setAuthorizationChanged(AuthorizationChanged changed)
  {
    authorizationChanged_ = std::move(changed);
  }
  const GoogleAuthorization& authorization() const { return authorization_; }
  CloudDriveManager* manager() const { return manager_; }
  const Hosts& hosts() const { return hosts_; }
  // An address below the API or upload base.
  QUrl apiURL(const QString& path) const;
  QUrl uploadURL(const QString& path) const;
  const CloudDriveRequestContext::List& queryContexts() const { return requestContexts(); }

  void send(std::shared_ptr<Request> request, Done done, Transferred progress = nullptr);

  QString type() const override;
  QString accountId() const override { return authorization_.email; }
  QString token() const override { return authorization_.accessToken; }
  QString userEmail() const override { return authorization_.email; }
  QString teamName() const override { return QString(); }

private:
  void refresh(std::function<void(bool)> done);

  CloudDriveManager* manager_;
  Hosts hosts_;
  GoogleAuthorization authorization_;
  AuthorizationChanged authorizationChanged_;
  CloudDriveHttp http_;
};
