// The OneDrive provider: signs accounts in through the default browser
// (authorisation code with PKCE, back through the "msauth.<bundle id>"
// scheme), keeps their sessions in the account store and reports each
// account to the manager as a CloudDriveODClient.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveSignInAttempt.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODClient.h"

#include <QNetworkAccessManager>
#include <QPointer>

class CloudDriveAuthViewController;
class CloudDriveODAccountStore;

class CloudDriveOneDrive final : public CloudDrive,
                                 public std::enable_shared_from_this<CloudDriveOneDrive> {
public:
  // The code of a sign-in the user abandoned.
  static constexpr qint64 kCancelledCode = -50005;
  static constexpr QLatin1StringView kRedirectURI{"msauth.com.Mirot.Tessarin://auth"};
  static constexpr QLatin1StringView kRedirectScheme{"msauth.com.Mirot.Tessarin"};

  // Installs the factory of this provider at the manager unless one is.
  static void registerProvider();
  // Where the identity service and Graph live (settings; tests).
  static void setHosts(const CloudDriveODClient::Hosts& hosts);
  static CloudDriveODClient::Hosts hosts();

  void setup(CloudDriveManager* manager, const QString& appId, const QString& appSecret) override;
  void authorize(QWidget* parent) override;
  void unauthorize(const QString& accountId) override;
  bool onOpenURL(const QUrl& url) override;
  void cancelAuthorize() override;
  QString type() const override;
  QString name() const override { return QStringLiteral("OneDrive"); }
  bool isAuthorizing() const override { return attempt_.isPending(); }

  // Reports every stored account to the manager.
  void loadAuthorizedClients();
  std::shared_ptr<CloudDriveODAccountStore> accountStore() const { return accountStore_; }

private:
  std::shared_ptr<CloudDriveODClient> makeClient(const ODAccountSession& session);
  void exchange(const QString& code, const QString& verifier);
  void queryAccount(const ODAccountSession& tokens);
  void fail(qint64 code, const QString& description);
  void closeWindow();

  CloudDriveManager* manager_ = nullptr;
  CloudDriveODClient::Hosts hosts_;
  std::shared_ptr<CloudDriveODAccountStore> accountStore_;
  CloudDriveSignInAttempt attempt_;
  QNetworkAccessManager network_;
  QPointer<CloudDriveAuthViewController> window_;
  std::shared_ptr<CloudDriveODClient> accountQuery_;
};
