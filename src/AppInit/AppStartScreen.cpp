/*
 * Connects the start tab, the tool bar and the cloud library to the rest of the application by
 * installing callbacks in hooks. The reduce and combine hooks find their tool bar button by name
 * at each call. The cloud set-up applies host overrides, registers the providers, sets the library
 * up and hands the document model a static adapter, through which the model's uploads, downloads
 * and name queries reach the library. Save As runs the other way: the sheet calls a hand-back
 * object, which forwards the choice to the document if it is still open.
 */
#include "AppInit/AppStartScreen.h"

#include "AppDelegate.h"
#include "AppInit/AppCloudTransfer.h"
#include "AppInit/YSDocCommands.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/DropBox/CloudDriveDropBox.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogle.h"
#include "CloudDriveAPI/OneDrive/CloudDriveOneDrive.h"
#include "Common/StringConv.h"
#include "Document/YSCloudDrive.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIFrame/YSTabContentFactory.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YSaveAsViewController.h"
#include "UIStartView/YStartQuickLaunchProcs.h"
#include "UIStartView/YStartViewController.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <folvane/du.h>

namespace {

// The model's view of the cloud drives, over the cloud library.
class AppCloudDrive final : public YSCloudDrive {
public:
  bool hasAuthorizedClient(const CloudItemURL& url) override
  {
    // Only the presence of a client is tested; the client itself is not used.
    return YCloudDrive::manager().getAuthorizedClientWithURL(url) != nullptr;
  }
  void upload(YSDoc* doc, const QString& name, const QString& place, void* fileItem,
              bool saveChanges) override
  {
    AppCloudTransfer::saveToCloud(doc, name, place, fileItem, saveChanges);
  }
  bool download(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                qint64 fileSize) override
  {
    return AppCloudTransfer::openDocumentFromCloud(url, parentPath, fileSize);
  }
  QString cacheFolder() const override { return YCloudDrive::manager().fileCachePath(); }
  QString driveName(const CloudItemURL& url) const override
  {
    // A drive type the manager does not know gives null here, which becomes an empty name.
    const CloudDrivePtr drive = YCloudDrive::manager().getCloudDriveByType(url.cloudDrive());
    return drive ? drive->name() : QString();
  }
};

AppCloudDrive& cloudDrive()
{
  // Built on first use and kept until the process ends, because YSSetCloudDrive is given its bare
  // address.
  static AppCloudDrive drive;
  return drive;
}

// The save-as sheet's hand-back for one document; the document may close
// while the sheet is open.
class DocSaveAsHandBack final : public YSaveAsHandBack {
public:
  explicit DocSaveAsHandBack(YSDoc* doc) : alive_(doc) {}
  QString getSavePath() const override { return alive_ ? alive_->getSavePath() : QString(); }
  void saveAsWithFolderPath(const QString& folder) override
  {
    if (!alive_)
      return;
    // The path made from the folder belongs to this method and is released once saveAs returns. An
    // empty folder passes null, and then there is nothing to release.
    DUPathName path = folder.isEmpty() ? nullptr : ASPathNameFromString(folder);
    alive_->saveAs(true, nullptr, false, true, path, nullptr);
    if (path)
      DUFileSysReleasePath(nullptr, path);
  }
  void saveToCloud(const CloudDriveClientPtr& client, const QString& name,
                   const QList<CloudDrivePathItem>& parentPath,
                   const CloudDriveFileItemPtr& existing, bool saveChanges) override
  {
    if (!alive_ || !client)
      return;
    // The account and the folder path travel as one JSON text.
    const QJsonObject place{{"cloud", client->type()},
                            {"accountId", client->accountId()},
                            {"parentPath", CloudDrivePathItem::encodeList(parentPath)}};
    // The get() call lends the file item without giving up ownership, and a null item goes through
    // as null.
    alive_->saveToCloud(name,
                        QString::fromUtf8(QJsonDocument(place).toJson(QJsonDocument::Compact)),
                        const_cast<CloudDriveFileItem*>(existing.get()), saveChanges);
  }

private:
  // Becomes null when the document is destroyed, so each method tests it before touching the
  // document.
  QPointer<YSDoc> alive_;
};

} // namespace

bool AppHasToolBarButton(const char* name)
{
  // The tool bar looks buttons up by atom, not by text. Only presence counts here; whether the
  // button is enabled is not asked.
  return DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name)) != nullptr;
}

bool AppRunToolBarButton(const char* name)
{
  const _t_DVToolButton button =
      DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name));
  if (!button)
    return false;
  // The result tells the caller that a button was found, not that its command did anything.
  DVToolButtonExecute(button);
  return true;
}

void AppInstallStartScreen()
{
  YSTabContentHooks::startViewFactory.install(
      []() -> YSViewController* { return new YStartViewController; });
  using namespace YStartQuickLaunchHooks;
  open.install([] { YSDocCommands::open(QString()); });
  create.install([] { YSDocCommands::newDocument(); });
  // The button is looked up when the hook runs, not now, so one added to the tool bar after this
  // call is still found.
  reduce.install([] { AppRunToolBarButton("ReduceFile"); });
  combine.install([] { AppRunToolBarButton("NewDocFromCombineAll"); });
  canReduce.install([] { return AppHasToolBarButton("ReduceFile"); });
  canCombine.install([] { return AppHasToolBarButton("NewDocFromCombineAll"); });
}

void AppSetupCloudDrive()
{
  // Each provider's hosts: the service's own unless the information file
  // points them elsewhere (tests).
  const YCloudDriveSettings settings = YCloudDriveSettings::fromInfo();
  if (const QString dropBoxBase = settings.dropBoxBaseURL; !dropBoxBase.isEmpty()) {
    CloudDriveDropBox::Hosts hosts;
    hosts.api = hosts.content = QUrl(dropBoxBase);
    // Paths are appended as plain text, here and for Google, so a base is expected without a
    // trailing slash. Sign-in gets its own path, while API and content calls both use the base
    // itself.
    hosts.authorize = QUrl(dropBoxBase + QStringLiteral("/oauth2/authorize"));
    CloudDriveDropBox::setHosts(hosts);
  }
  CloudDriveDropBox::registerProvider();
  if (const QString oneDriveBase = settings.oneDriveBaseURL; !oneDriveBase.isEmpty()) {
    CloudDriveODClient::Hosts hosts;
    hosts.identity = hosts.graph = QUrl(oneDriveBase);
    CloudDriveOneDrive::setHosts(hosts);
  }
  CloudDriveOneDrive::registerProvider();
  if (const QString googleBase = settings.googleDriveBaseURL; !googleBase.isEmpty()) {
    CloudDriveGoogleClient::Hosts hosts;
    // Four addresses come from one base, so a single server can stand in for sign-in, tokens, API
    // calls and uploads.
    hosts.authorize = QUrl(googleBase + QStringLiteral("/o/oauth2/v2/auth"));
    hosts.token = QUrl(googleBase + QStringLiteral("/token"));
    hosts.api = QUrl(googleBase + QStringLiteral("/drive/v3"));
    hosts.upload = QUrl(googleBase + QStringLiteral("/upload/drive/v3"));
    CloudDriveGoogle::setHosts(hosts);
  }
  CloudDriveGoogle::registerProvider();
  // Comes after the three registrations and before the model receives the adapter, so calls
  // through the adapter meet a library that is already set up.
  YCloudDrive::setup();
  YSSetCloudDrive(&cloudDrive());
  YSDocHooks::chooseSaveAsPlace.install([](YSDoc* doc) {
    // The hand-back lives on this stack frame, so the sheet may use it only until present returns.
    DocSaveAsHandBack back(doc);
    YSaveAsViewController::present(back, QApplication::activeWindow());
  });
  AppDelegate::setCloudDriveUrlReceiver(
      [](const QUrl& url) { return YCloudDrive::onOpenURL(url); });
}
