#include "AppInit/AppStartScreen.h"

#include "AppDelegate.h"
#include "AppInit/YSDocCommands.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Document/YSCloudDrive.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIFrame/YSTabContentFactory.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YRecentItemsViewController.h"
#include "UIStartView/YStartQuickLaunchProcs.h"
#include "UIStartView/YStartViewController.h"

#include <folvane/du.h>

namespace {

// The model's view of the cloud drives, over the cloud library.
class AppCloudDrive final : public YSCloudDrive {
public:
  bool hasAuthorizedClient(const CloudItemURL& url) override
  {
    return YCloudDrive::manager().getAuthorizedClientWithURL(url) != nullptr;
  }
  // Uploading belongs to the cloud transfers; until they are installed a
  // cloud document is not written back.
  void upload(YSDoc*, const QString&, const QString&, void*, bool) override {}
  QString cacheFolder() const override { return YCloudDrive::manager().fileCachePath(); }
  QString driveName(const CloudItemURL& url) const override
  {
    const CloudDrivePtr drive = YCloudDrive::manager().getCloudDriveByType(url.cloudDrive());
    return drive ? drive->name() : QString();
  }
};

AppCloudDrive& cloudDrive()
{
  static AppCloudDrive drive;
  return drive;
}

} // namespace

bool AppRunToolBarButton(const char* name)
{
  const _t_DVToolButton button =
      DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name));
  if (!button)
    return false;
  DVToolButtonExecute(button);
  return true;
}

void AppInstallStartScreen()
{
  YSInstallStartViewFactory([]() -> YSViewController* { return new YStartViewController; });
  YStartQuickLaunchProcs procs;
  procs.open = [] { YSDocCommands::open(QString()); };
  procs.create = [] { YSDocCommands::newDocument(); };
  procs.reduce = [] { AppRunToolBarButton("ReduceFile"); };
  procs.combine = [] { AppRunToolBarButton("NewDocFromCombineAll"); };
  YSetStartQuickLaunchProcs(procs);
}

void AppSetupCloudDrive()
{
  YCloudDrive::setup();
  YRecentItemsViewController::setCloudEntryNameProc(
      [](const CloudDriveClient& client) { return YCloudDrive::cloudDriveEntryName(client); });
  YSSetCloudDrive(&cloudDrive());
  AppDelegate::setCloudDriveUrlReceiver(
      [](const QUrl& url) { return YCloudDrive::onOpenURL(url); });
}
