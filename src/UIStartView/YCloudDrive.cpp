/*
 * Keeps the application's cloud drive state in file-level variables and leaves the provider work
 * to whatever manager() returns. The setup() without arguments finds the store path and the
 * settings, then hands them to the two-argument form, which prepares the manager and empties the
 * listener list, so listeners have to be added after it. Display names and account order are
 * worked out from the drives the manager knows. onDocUploaded() passes an upload on to the
 * registered listeners, and the transfer state sits behind its own lock.
 */
#include "UIStartView/YCloudDrive.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSInfoFile.h"
#include "DVAPI/DVSpecialFolder.h"
#include "Document/YSDoc.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <folvane/du.h>

#include <algorithm>

namespace {

// The user's "Preferences" folder.
constexpr int32_t kPreferencesFolder = 2;

bool gSetuped = false;
CloudDriveManager* gManager = nullptr;
// Lets code that registers something once per manager notice that the manager was replaced.
int gManagerGeneration = 0;
// Guards gState and nothing else in this namespace.
QMutex gStateLock;
int64_t gState = YCloudDrive::Idle;
QList<YCloudDriveDocUploadListenerPtr>& uploadListeners()
{
  // Built on first use, so a caller running during static initialisation still finds a constructed
  // list.
  static QList<YCloudDriveDocUploadListenerPtr> listeners;
  return listeners;
}

QString storePath()
{
  DUFileSys fileSys = nullptr;
  DUPathName path = nullptr;
  const int32_t result = DVAcquireSpecialFilePathName(kDVUserCategory, kPreferencesFolder,
                                                      "cloud_drive.plist", &fileSys, &path);
  // Without a path there is nothing to release, and the empty name makes setup() return without
  // doing anything.
  if (!path)
    return QString();
  // A store file that does not exist yet is accepted too, as the path is needed to create it.
  const QString name = result == kDVSpecialFound || result == kDVSpecialDoesNotExist
                           ? NSStringFromASPath(fileSys, path)
                           : QString();
  // The name has to be converted before this release; the release runs whether or not the result
  // was accepted.
  DUFileSysReleasePath(fileSys, path);
  return name;
}

} // namespace

YCloudDriveSettings YCloudDriveSettings::fromInfo()
{
  const QJsonObject info = YSReadInfoFile();
  YCloudDriveSettings settings;
  settings.oneDriveClientId = YSInfoString(info, "CloudDriveOneDriveClientId");
  settings.oneDriveBaseURL = YSInfoString(info, "CloudDriveOneDriveBaseURL");
  settings.dropBoxAppKey = YSInfoString(info, "CloudDriveDropboxAppKey");
  settings.dropBoxBaseURL = YSInfoString(info, "CloudDriveDropboxBaseURL");
  settings.googleDriveClientId = YSInfoString(info, "CloudDriveGoogleClientId");
  settings.googleDriveClientSecret = YSInfoString(info, "CloudDriveGoogleClientSecret");
  settings.googleDriveBaseURL = YSInfoString(info, "CloudDriveGoogleBaseURL");
  return settings;
}

void YCloudDrive::setup()
{
  setup(storePath(), YCloudDriveSettings::fromInfo());
}

void YCloudDrive::setup(const QString& path, const YCloudDriveSettings& settings)
{
  if (path.isEmpty())
    return;
  // The store's folder may be missing, so it is made before the manager gets the path.
  QDir().mkpath(QFileInfo(path).absolutePath());
  CloudDriveManager& cloud = manager();
  cloud.setupWithStorePath(path);
  // A provider without its registration could only fail at sign-in.
  if (!settings.oneDriveClientId.isEmpty())
    cloud.setupOneDriveWithClientId(settings.oneDriveClientId);
  if (!settings.dropBoxAppKey.isEmpty())
    cloud.setupDropBoxWithAppKey(settings.dropBoxAppKey);
  // This provider needs both values; an id without a secret leaves it out.
  if (!settings.googleDriveClientId.isEmpty() && !settings.googleDriveClientSecret.isEmpty())
    cloud.setupGoogleDriveWithClientId(settings.googleDriveClientId,
                                       settings.googleDriveClientSecret);
  cloud.setAuthViewTitle(LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_add_location")));
  // Listeners from before this call are dropped, also when setup runs a second time.
  uploadListeners().clear();
  gSetuped = true;
}

bool YCloudDrive::isSetuped()
{
  return gSetuped;
}

void YCloudDrive::resetSetup()
{
  gSetuped = false;
  uploadListeners().clear();
}

int64_t YCloudDrive::state()
{
  QMutexLocker locker(&gStateLock);
  return gState;
}

void YCloudDrive::setState(int64_t state)
{
  QMutexLocker locker(&gStateLock);
  gState = state;
}

QString YCloudDrive::cloudDriveEntryName(const CloudDriveClient& client)
{
  return cloudDriveEntryName(client, manager());
}

// Only the Dropbox branch looks at the team: with team "Sales" the format gets the provider's name
// and "Sales", with an empty team the "personal" text. A type outside the three known ones yields
// the bare provider name, which is empty when clouds has no such drive.
QString YCloudDrive::cloudDriveEntryName(const CloudDriveClient& client,
                                         const CloudDriveManager& clouds)
{
  const QString type = client.type();
  const CloudDrivePtr drive = clouds.getCloudDriveByType(type);
  const QString name = drive ? drive->name() : QString();
  const QString format = LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_entry_fmt"));
  const QString personal = LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_personal"));
  if (type == kCloudDriveTypeDropbox) {
    const QString team = client.teamName();
    return format.arg(name, team.isEmpty() ? personal : team);
  }
  if (type == kCloudDriveTypeGoogle || type == kCloudDriveTypeOneDrive)
    return format.arg(name, personal);
  return name;
}

void YCloudDrive::addUploadListener(const YCloudDriveDocUploadListenerPtr& listener)
{
  if (listener)
    uploadListeners().append(listener);
}

void YCloudDrive::removeUploadListener(const YCloudDriveDocUploadListener* listener)
{
  // Entries are matched by address, so the caller needs no shared pointer; an unknown or null
  // listener removes nothing.
  uploadListeners().removeIf(
      [listener](const YCloudDriveDocUploadListenerPtr& entry) { return entry.get() == listener; });
}

void YCloudDrive::onDocUploaded(YSDoc* doc)
{
  // A copy: a listener may add or remove listeners while it is told.
  const QList<YCloudDriveDocUploadListenerPtr> listeners = uploadListeners();
  for (const YCloudDriveDocUploadListenerPtr& listener : listeners)
    listener->onDocUploaded(doc);
}

// Accounts of one provider by identifier, providers by display name.
void YCloudDrive::sortClients(QList<CloudDriveClientPtr>& clients)
{
  QCollator collator;
  CloudDriveManager& clouds = manager();
  // The drive pointer decides whether two accounts share a provider, the name orders different
  // providers. Two accounts whose type has no drive both give null and so are ordered by account
  // identifier.
  const auto providerName = [&clouds](const CloudDriveClientPtr& client) {
    const CloudDrivePtr drive = clouds.getCloudDriveByType(client->type());
    return std::make_pair(drive.get(), drive ? drive->name() : QString());
  };
  std::stable_sort(clients.begin(), clients.end(),
                   [&](const CloudDriveClientPtr& a, const CloudDriveClientPtr& b) {
                     const auto [driveA, nameA] = providerName(a);
                     const auto [driveB, nameB] = providerName(b);
                     if (driveA == driveB)
                       return collator.compare(a->accountId(), b->accountId()) < 0;
                     return collator.compare(nameA, nameB) < 0;
                   });
}

YCloudDocLocation YCloudDrive::docLocation(const YSDoc* doc)
{
  return doc ? YCloudDocLocation{doc->cloudURL(), doc->cloudParentPath()} : YCloudDocLocation();
}

bool YCloudDrive::onOpenURL(const QUrl& url)
{
  return manager().onOpenURL(url);
}

CloudDriveManager& YCloudDrive::manager()
{
  return gManager ? *gManager : CloudDriveManager::sharedInstance();
}

// The pointer is kept but not owned, so the manager must outlive its use here. The generation
// rises on every call, even when the same manager is set again.
void YCloudDrive::setManager(CloudDriveManager* manager)
{
  gManager = manager;
  ++gManagerGeneration;
}

int YCloudDrive::managerGeneration()
{
  return gManagerGeneration;
}
