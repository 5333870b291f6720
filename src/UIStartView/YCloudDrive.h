// The application's side of the cloud drives: set-up at start-up with the
// store file and the three providers, the process-wide transfer state,
// account display names, incoming sign-in URLs and upload listeners.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QList>
#include <QString>

#include <memory>

class CloudDriveClient;
class CloudDriveManager;
class QUrl;
class YSDoc;

// Told after a document was uploaded to a cloud folder.
class YCloudDriveDocUploadListener {
public:
  virtual ~YCloudDriveDocUploadListener() = default;
  virtual void onDocUploaded(YSDoc* doc) = 0;
};

using YCloudDriveDocUploadListenerPtr = std::shared_ptr<YCloudDriveDocUploadListener>;

// Where a document lives on a cloud drive; empty for a local one.
struct YCloudDocLocation {
  CloudItemURL cloudURL;
  QList<CloudDrivePathItem> cloudParentPath;
};

// The application's registration with each service: configuration that is
// never part of the code; an empty value leaves that provider out.
struct YCloudDriveSettings {
  QString oneDriveClientId;
  // Empty: the service's own hosts; else one base for sign-in and Graph.
  QString oneDriveBaseURL;
  QString dropBoxAppKey;
  // Empty: the service's own hosts; else one base for all its routes.
  QString dropBoxBaseURL;
  QString googleDriveClientId;
  QString googleDriveClientSecret;
  // Empty: the service's own hosts; else one base for sign-in, tokens,
  // the API and uploads.
  QString googleDriveBaseURL;

  // From the application information file.
  static YCloudDriveSettings fromInfo();
};

class YCloudDrive {
public:
  enum State : int64_t { Idle = 0, Downloading = 1, Uploading = 2 };

  // The store "cloud_drive.plist" in the user's preferences folder, and the
  // providers that have their settings.
  static void setup();
  // storePath empty: nothing is set up.
  static void setup(const QString& storePath, const YCloudDriveSettings& settings);
  static bool isSetuped();
  // Forgets the set-up (tests).
  static void resetSetup();

  static int64_t state();
  static void setState(int64_t state);

  // The account as lists name it: the provider's name and the team (or
  // "Personal"); the provider found in clouds, or in manager().
  static QString cloudDriveEntryName(const CloudDriveClient& client);
  static QString cloudDriveEntryName(const CloudDriveClient& client,
                                     const CloudDriveManager& clouds);
  // The order of account lists: by provider display name, then account.
  static void sortClients(QList<std::shared_ptr<CloudDriveClient>>& clients);

  static void addUploadListener(const YCloudDriveDocUploadListenerPtr& listener);
  static void removeUploadListener(const YCloudDriveDocUploadListener* listener);
  static void onDocUploaded(YSDoc* doc);
  // Empty without a procedure.
  static YCloudDocLocation docLocation(const YSDoc* doc);

  // True when a provider took the URL as its sign-in redirect.
  static bool onOpenURL(const QUrl& url);

  // The manager everything here talks to: the shared one unless replaced
  // (tests; null restores it).
  static CloudDriveManager& manager();
  static void setManager(CloudDriveManager* manager);
  // Changes whenever the manager is replaced.
  static int managerGeneration();
};
