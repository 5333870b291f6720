// A provider: one cloud service, signing its accounts in and out and
// reporting them to the manager.
#pragma once

#include <QString>

#include <memory>

class CloudDriveManager;
class QUrl;
class QWidget;

class CloudDrive {
public:
  virtual ~CloudDrive() = default;
  // Takes the application's registration and loads the accounts already
  // signed in, each through CloudDriveManager::addAuthorizedClient.
  virtual void setup(CloudDriveManager* manager, const QString& appId,
                     const QString& appSecret) = 0;
  // Starts signing one more account in, from that window or none.
  virtual void authorize(QWidget* parent) = 0;
  virtual void unauthorize(const QString& accountId) = 0;
  // True when the URL was this provider's sign-in redirect and was used.
  virtual bool onOpenURL(const QUrl& url) = 0;
  virtual void cancelAuthorize() = 0;
  virtual QString type() const = 0;
  virtual QString name() const = 0;
  virtual bool isAuthorizing() const = 0;
};

using CloudDrivePtr = std::shared_ptr<CloudDrive>;
