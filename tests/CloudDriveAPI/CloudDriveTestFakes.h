// Items, clients, providers and listeners that record what the manager
// does with them.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QSet>
#include <QStringList>
#include <QUrl>

namespace tessarin::test {

// Fakes that answer from fixed values and touch no network. Items and clients return what their
// constructor or public fields hold, while the provider and the listener append lines of text to a
// list, so a test can compare a whole sequence of calls with one QStringList. The client's request
// methods drop their callbacks unanswered, so code waiting for a response from it would wait for
// ever.
struct FakeFileItem final : CloudDriveFileItem {
  FakeFileItem(QString cloud, QString id, QString name, QDateTime modified = {})
      : cloud_(std::move(cloud)), id(std::move(id)), name_(std::move(name)),
        modified(std::move(modified))
  {}
  QString cloud() const override { return cloud_; }
  QString id_() const override { return id; }
  QString name() const override { return name_; }
  QDateTime modifiedTime() const override { return modified; }
  qint64 size() const override { return 0; }
  QString cloud_, id, name_;
  QDateTime modified;
};

struct FakeClient final : CloudDriveClient {
  FakeClient(QString type, QString account) : type_(std::move(type)), account(std::move(account)) {}
  void createFolderWithName(const QString&, CloudDriveItemPtr, FolderResponse) override {}
  void listFolder(CloudDriveItemPtr, ListResponse) override {}
  void listFolderWithId(const QString&, ListResponse) override {}
  void updloadFileWithURL(const QString&, const QString&, const QString&,
                          const std::optional<CloudItemURL>&, FileResponse, Progress) override
  {}
  void downloadFile(CloudDriveFileItemPtr, bool, const QString&, FileResponse, Progress) override {}
  void downloadFileWithURL(const CloudItemURL&, bool, const QString&, FileResponse,
                           Progress) override
  {}
  void removeItem(CloudDriveItemPtr, ItemResponse) override {}
  QString type() const override { return type_; }
  QString accountId() const override { return account; }
  QString token() const override { return QString(); }
  QString userEmail() const override { return email; }
  QString teamName() const override { return team; }
  QString type_, account;
  // Empty unless a test fills them in, since the constructor takes only type and account.
  QString email, team;
};

struct FakeProvider final : CloudDrive {
  // takesUrls becomes the fixed answer of onOpenURL, which records the URL whichever way it
  // answers.
  explicit FakeProvider(QString type, bool takesUrls = false)
      : type_(std::move(type)), takesUrls(takesUrls)
  {}
  void setup(CloudDriveManager*, const QString& appId, const QString& appSecret) override
  {
    // An empty secret still leaves the space before it, so an id "od" alone is recorded as "setup
    // od ".
    calls << QStringLiteral("setup %1 %2").arg(appId, appSecret);
  }
  void authorize(QWidget*) override { calls << QStringLiteral("authorize"); }
  void unauthorize(const QString& account) override { calls << "unauthorize " + account; }
  bool onOpenURL(const QUrl& url) override
  {
    calls << "open " + url.toString();
    return takesUrls;
  }
  void cancelAuthorize() override {}
  QString type() const override { return type_; }
  QString name() const override { return type_; }
  bool isAuthorizing() const override { return false; }
  QString type_;
  bool takesUrls;
  QStringList calls;
};

struct RecordingListener final : CloudDriveAuthListener {
  explicit RecordingListener(QSet<Notification> answered = {Authorizing, Authorized, Unauthorized,
                                                            AuthError})
      : answered(std::move(answered))
  {}
  // The on... methods below record without looking at the set, so the filter works only if the
  // caller asks here first.
  bool answers(Notification n) const override { return answered.contains(n); }
  void onCloudDriveAuthorizing(const QString& type) override
  {
    heard << "authorizing " + type;
    // Runs after the line is recorded and while the caller is still notifying, which lets a test
    // change the manager's listeners in the middle of a walk.
    if (during)
      during();
  }
  void onCloudDriveAuthorized(const CloudDriveClientPtr& client) override
  {
    heard << "authorized " + client->accountId();
    if (during)
      during();
  }
  void onCloudDriveUnauthorized(const CloudDriveClientPtr& client) override
  {
    heard << "unauthorized " + client->accountId();
  }
  void onCloudDriveAuthError(const CloudDrivePlatformError& error, const QString& type) override
  {
    // The error's text is left out: code 7 for clouddrive-google reads "error 7
    // clouddrive-google".
    heard << QStringLiteral("error %1 %2").arg(error.code).arg(type);
  }
  QSet<Notification> answered;
  QStringList heard;
  // Run by the authorizing and authorized notifications only; an empty function means nothing is
  // called.
  std::function<void()> during;
};

} // namespace tessarin::test
