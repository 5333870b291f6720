// The Dropbox provider: restores the signed-in accounts, signs accounts in
// through the default browser (authorisation code with PKCE, back through
// the "db-<app key>" scheme) and out, and keeps each account's e-mail
// address and team beside its tokens.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveSignInAttempt.h"
#include "CloudDriveAPI/DropBox/CloudDriveDropBoxClient.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>

#include <functional>

class CloudDriveAuthViewController;

class CloudDriveDropBox final : public CloudDrive,
                                public std::enable_shared_from_this<CloudDriveDropBox> {
public:
  struct Hosts : CloudDriveDropBoxClient::Hosts {
    QUrl authorize{QStringLiteral("https://www.dropbox.com/oauth2/authorize")};
  };
  // The store keys: tokens (a credential) and the account records.
  static constexpr QLatin1StringView kAuthKey{"dropbox.auth"};
  static constexpr QLatin1StringView kUserInfoKey{"dropbox.cloud.user.info"};
  // The code of a sign-in the user abandoned.
  static constexpr qint64 kCancelledCode = -50005;

  // Installs the factory of this provider at the manager unless one is.
  static void registerProvider();
  // Where the routes and the sign-in page live (settings; tests).
  static void setHosts(const Hosts& hosts);
  static Hosts hosts();

  void setup(CloudDriveManager* manager, const QString& appId, const QString& appSecret) override;
  void authorize(QWidget* parent) override;
  void unauthorize(const QString& accountId) override;
  bool onOpenURL(const QUrl& url) override;
  void cancelAuthorize() override;
  QString type() const override;
  QString name() const override { return QStringLiteral("Dropbox"); }
  bool isAuthorizing() const override { return attempt_.isPending(); }

  // The desktop names this application as the handler of the redirect.
  bool isSchemeDeclared() const;
  // The redirect address of this application key.
  QString redirectUri() const;

  void saveUserInfo(const CloudDriveClient& client);
  void removeUserInfo(const QString& accountId);
  QJsonObject loadUserInfo(const QString& accountId) const;

private:
  std::shared_ptr<CloudDriveDropBoxClient> makeClient(const CloudDriveDropBoxClient::Tokens& tokens,
                                                      const QString& accountId,
                                                      const QString& email, const QString& team);
  void saveTokens(const CloudDriveDropBoxClient& client);
  void removeTokens(const QString& accountId);
  void exchange(const QString& code, const QString& verifier);
  void fail(qint64 code, const QString& description);
  void closeWindow();

  CloudDriveManager* manager_ = nullptr;
  QString appKey_;
  Hosts hosts_;
  CloudDriveSignInAttempt attempt_;
  QNetworkAccessManager network_;
  // The window waiting for the browser, while a sign-in from a window runs.
  QPointer<CloudDriveAuthViewController> window_;
};
