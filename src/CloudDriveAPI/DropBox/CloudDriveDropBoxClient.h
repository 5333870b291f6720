// The account client of one signed-in Dropbox account, over the service's
// version 2 HTTP routes. Each call answers once on the main thread
// (CloudDriveResponder). The access token goes only to the configured
// hosts; an expired one is refreshed once and the request sent again.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

class CloudDriveManager;
class QIODevice;
class QNetworkReply;

class CloudDriveDropBoxClient final : public CloudDriveClient,
                                      public std::enable_shared_from_this<CloudDriveDropBoxClient> {
public:
  // Where the routes live; tests point both at a loopback server.
  struct Hosts {
    QUrl api{QStringLiteral("https://api.dropboxapi.com")};
    QUrl content{QStringLiteral("https://content.dropboxapi.com")};
    QString appKey;
  };
  struct Tokens {
    QString access;
    QString refresh;
    QDateTime expiry;
  };
  // Told of every refreshed token, to store it.
  using TokensChanged = std::function<void(const CloudDriveDropBoxClient&)>;

  // Upload requests carry at most this many bytes.
  static constexpr qint64 kChunkBytes = 4 * 1024 * 1024;

  CloudDriveDropBoxClient(CloudDriveManager* manager, const Hosts& hosts, const Tokens& tokens,
                          const QString& accountId, const QString& userEmail,
                          const QString& teamName);
  ~CloudDriveDropBoxClient() override;

  void setTokensChanged(TokensChanged changed) { tokensChanged_ = std::move(changed); }
  const Tokens& tokens() const { return tokens_; }

  void createFolderWithName(const QString& name, CloudDriveItemPtr parent,
                            FolderResponse response) override;
  void listFolder(CloudDriveItemPtr folder, ListResponse response) override;
  void listFolderWithId(const QString& folderId, ListResponse response) override;
  void updloadFileWithURL(const QString& localPath, const QString& name, const QString& parentId,
                          const std::optional<CloudItemURL>& destination, FileResponse response,
                          Progress progress) override;
  void downloadFile(CloudDriveFileItemPtr file, bool overwrite, const QString& destination,
                    FileResponse response, Progress progress) override;
  void downloadFileWithURL(const CloudItemURL& url, bool overwrite, const QString& destination,
                           FileResponse response, Progress progress) override;
  void removeItem(CloudDriveItemPtr item, ItemResponse response) override;
  // Refreshes the e-mail address and team from the current account.
  void queryCurrentUser(std::function<void(CloudDriveErrorPtr)> done);

  QString type() const override;
  QString accountId() const override { return accountId_; }
  QString token() const override { return tokens_.access; }
  QString userEmail() const override { return userEmail_; }
  QString teamName() const override { return teamName_; }

  // The Dropbox-API-Arg form of a JSON object: compact, non-ASCII as \uXXXX.
  static QByteArray apiArg(const QJsonObject& arg);
  // True when a token may be sent to that base: https, or http to loopback.
  static bool isTrustedBase(const QUrl& base);

  // One finished request: status 0 when no answer came.
  struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray result; // the Dropbox-API-Result header of content routes
    bool localError = false;
  };
  struct Call;

  // Posts a form to the token route of that API base, never following a
  // redirect; null when the base may not carry credentials.
  static QNetworkReply* postToken(QNetworkAccessManager& network, const QUrl& api,
                                  const QList<QPair<QString, QString>>& fields);

private:
  void send(std::shared_ptr<Call> call, std::function<void(const Reply&)> done, bool retried);
  void refresh(std::function<void(bool)> done);
  void downloadPath(const QString& path, bool overwrite, const QString& destination,
                    FileResponse response, Progress progress);

  CloudDriveManager* manager_;
  Hosts hosts_;
  Tokens tokens_;
  QString accountId_;
  QString userEmail_;
  QString teamName_;
  TokensChanged tokensChanged_;
  QNetworkAccessManager network_;
};
