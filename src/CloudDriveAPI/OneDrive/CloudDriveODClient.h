// The account client of one signed-in OneDrive account, over Microsoft
// Graph. Each request lives in a request context (ODRequestContext) until
// it has answered once on the main thread. The bearer token goes only to
// the Graph host, never on after a redirect and never with the
// pre-authenticated content and upload addresses; an expired token is
// refreshed once and the request sent again.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveContextClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveHttp.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODAccountStore.h"

#include <QUrl>

class CloudDriveManager;

class ODCreateFolderContext;
class ODListFolderContext;
class ODUploadContext;
class ODDownloadContext;
class ODRemoveContext;

struct ODContextKinds {
  using Create = ODCreateFolderContext;
  using List = ODListFolderContext;
  using Upload = ODUploadContext;
  using Download = ODDownloadContext;
  using Remove = ODRemoveContext;
};

class CloudDriveODClient;
extern template class CloudDriveContextClient<CloudDriveODClient, ODContextKinds>;

class CloudDriveODClient final : public CloudDriveContextClient<CloudDriveODClient, ODContextKinds>,
                                 public std::enable_shared_from_this<CloudDriveODClient> {
public:
  struct Hosts {
    QUrl identity{QStringLiteral("https://login.microsoftonline.com")};
    QUrl graph{QStringLiteral("https://graph.microsoft.com")};
    QString clientId;
  };
  // Told of every refreshed session, to store it.
  using SessionChanged = std::function<void(const ODAccountSession&)>;

  using Request = CloudDriveHttp::Request;
  using Reply = CloudDriveHttp::Reply;
  using Done = CloudDriveHttp::Done;
  using Transferred = CloudDriveHttp::Transferred;

  CloudDriveODClient(CloudDriveManager* manager, const Hosts& hosts,
                     const ODAccountSession& session);
  ~CloudDriveODClient() override;

  void setSessionChanged(SessionChanged changed) { sessionChanged_ = std::move(changed); }
  const ODAccountSession& session() const { return session_; }
  CloudDriveManager* manager() const { return manager_; }
  // The Graph address of a drive path below "/v1.0/me/drive/".
  QUrl graphURL(const QString& drivePath) const;

  void send(std::shared_ptr<Request> request, Done done, Transferred progress = nullptr);

  QString type() const override;
  QString accountId() const override { return session_.accountId; }
  QString token() const override { return session_.accessToken; }
  QString userEmail() const override { return session_.email; }
  QString teamName() const override { return QString(); }

private:
  void refresh(std::function<void(bool)> done);

  CloudDriveManager* manager_;
  Hosts hosts_;
  ODAccountSession session_;
  SessionChanged sessionChanged_;
  CloudDriveHttp http_;
};
