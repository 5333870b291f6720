// The Google Drive provider: signs accounts in through the default browser
// with a loopback redirect (authorisation code with PKCE and a fresh state,
// the listener bound to 127.0.0.1 and closed after one callback), keeps
// each account's authorisation under its e-mail address in the secret
// store, and reports every account to the manager.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleClient.h"

#include <QNetworkAccessManager>
#include <QPointer>

class CloudDriveAuthViewController;
class CloudDriveStore;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

class CloudDriveGoogle final : public CloudDrive,
                               public std::enable_shared_from_this<CloudDriveGoogle> {
public:
  static constexpr QLatin1StringView kAuthKey{"clouddrive.google.auth"};
  // The code of a sign-in that found no way to show its page.
  static constexpr qint64 kNoBrowserCode = -10;

  // Installs the factory of this provider at the manager unless one is.
  static void registerProvider();
  // Where the sign-in, token, API and upload routes live (settings; tests).
  static void setHosts(const CloudDriveGoogleClient::Hosts& hosts);
  static CloudDriveGoogleClient::Hosts hosts();
  // The one loopback listener of the process, made on first use.
  static QOAuthHttpServerReplyHandler* redirectHttpHandler();

  static void saveAuthorization(const CloudDriveGoogleClient& client, CloudDriveStore& store);
  static void removeAuthorization(const QString& accountId, CloudDriveStore& store);

  void setup(CloudDriveManager* manager, const QString& appId, const QString& appSecret) override;
  void authorize(QWidget* parent) override;
  void unauthorize(const QString& accountId) override;
  bool onOpenURL(const QUrl&) override { return false; }
  void cancelAuthorize() override;
  QString type() const override;
  QString name() const override { return QStringLiteral("Google Drive"); }
  bool isAuthorizing() const override;

  void loadAuthorizedClients(CloudDriveStore& store);
  QWidget* controller() const;
  CloudDriveAuthViewController* authViewController() const;
  QOAuth2AuthorizationCodeFlow* session() const;

private:
  std::shared_ptr<CloudDriveGoogleClient> makeClient(const GoogleAuthorization& authorization);
  // Shows the page of the flow; false when it cannot.
  bool present(const QUrl& page);
  void granted();
  void fail(qint64 code, const QString& description);
  void cleanUp();

  CloudDriveManager* manager_ = nullptr;
  CloudDriveGoogleClient::Hosts hosts_;
  QPointer<QWidget> controller_;
  QPointer<CloudDriveAuthViewController> authViewController_;
  QPointer<QOAuth2AuthorizationCodeFlow> session_;
  QNetworkAccessManager network_;
};
