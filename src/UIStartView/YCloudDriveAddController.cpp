/*
 * Builds the provider rows and turns a click on an Add button into a sign-in request to the cloud
 * drive manager. A click passes through authorize(), which checks the network, records this view
 * in gStarter and starts the sign-in. The outcome comes back through AddLocationListener rather
 * than to the view, and sheetParent() uses gStarter to find the window for the waiting sheet. Rows
 * are shown or hidden by updateOfferedProviders(), once at construction and again at every show
 * event.
 */
#include "UIStartView/YCloudDriveAddController.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIStartView/CloudDriveAuthWaitingDlg.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YSColors.h"
#include "UIStartView/YStartMainThread.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace {

// The view whose button started the newest sign-in; the waiting sheet goes
// on its window while it lives.
QPointer<YCloudDriveAddController> gStarter;

// Empty means the manager is asked; a value overrides its answer for all views.
std::optional<bool> gReachable;

// Tries the starter's window while it is visible, then the active frame's window, then the
// application's active window. The last may be null, which leaves the sheet without a parent.
QWidget* sheetParent()
{
  if (gStarter && gStarter->window() && gStarter->window()->isVisible())
    return gStarter->window();
  if (YSFrameController* frame = YSFrameMgr::shared().activeFrame())
    if (frame->window())
      return frame->window();
  return QApplication::activeWindow();
}

// Handles sign-in events for all views, so it holds no view pointer. Both handlers create user
// interface and therefore pass their work to the main thread.
class AddLocationListener final : public CloudDriveAuthListener {
public:
  bool answers(Notification notification) const override
  {
    return notification == Authorizing || notification == AuthError;
  }
  void onCloudDriveAuthorizing(const QString& type) override
  {
    // The type is captured by value because the reference may no longer be valid when the task
    // runs.
    YStartRunOnMainThread([type] {
      // Only the Dropbox sign-in leaves the application for the browser.
      if (type != kCloudDriveTypeDropbox)
        return;
      auto* sheet = new CloudDriveAuthWaitingDlg(type, sheetParent());
      sheet->open();
    });
  }
  void onCloudDriveAuthError(const CloudDrivePlatformError& error, const QString&) override
  {
    // The user ended this sign-in, so an alert would tell them nothing new.
    if (error.code == YCloudDriveAddController::kUserCancelledCode)
      return;
    YStartRunOnMainThread([] {
      AVAlertNoteString(
          LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_error_connect_server_failed")));
    });
  }
};

// One listener per manager for the whole run.
void registerListenerOnce()
{
  // Generations start at 0 and count up, so -1 makes the first call register. After a manager is
  // replaced, the next view built registers a new listener with it.
  static int registeredWith = -1;
  if (registeredWith == YCloudDrive::managerGeneration())
    return;
  registeredWith = YCloudDrive::managerGeneration();
  YCloudDrive::manager().registerAuthListener(std::make_shared<AddLocationListener>());
}

} // namespace

YCloudDriveAddController::YCloudDriveAddController(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QGridLayout(this);
  // Adds one row below the existing ones. Label and button are reference parameters, so each call
  // fills in the members that updateOfferedProviders() relies on.
  const auto row = [this, layout](const char* nameKey, QLabel*& label, QPushButton*& button,
                                  void (YCloudDriveAddController::*action)()) {
    const int at = layout->rowCount();
    label = new QLabel(LocalizedString::Lookup(QLatin1String(nameKey)), this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, YSColors::normalFontColor().resolve(this));
    label->setPalette(palette);
    button = new QPushButton(LocalizedString::Lookup(QStringLiteral("ids_add")), this);
    connect(button, &QPushButton::clicked, this, action);
    layout->addWidget(label, at, 0);
    layout->addWidget(button, at, 1);
  };
  row("ids_dropbox", dropBoxLabel_, dropBoxBtn_, &YCloudDriveAddController::addDropBox);
  row("ids_googledrive", googleDriveLabel_, googleDriveBtn_,
      &YCloudDriveAddController::addGoogleDrive);
  row("ids_onedrive", oneDriveLabel_, oneDriveBtn_, &YCloudDriveAddController::addOneDrive);
  // Without any provider the page would be a heading over nothing.
  notSetUpLabel_ =
      new QLabel(LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_not_set_up")), this);
  // One line, not wrapped: the page places this view at its size hint, which
  // gives a wrapped label one line's height and cuts its text.
  QPalette palette = notSetUpLabel_->palette();
  palette.setColor(QPalette::WindowText, YSColors::normalSecondFontColor().resolve(this));
  notSetUpLabel_->setPalette(palette);
  layout->addWidget(notSetUpLabel_, layout->rowCount(), 0, 1, 2);
  registerListenerOnce();
  // Has to come last, as it touches the labels and buttons of all rows and notSetUpLabel_.
  updateOfferedProviders();
}

void YCloudDriveAddController::updateOfferedProviders()
{
  // A provider left out at set-up (no registration) cannot sign anyone in.
  bool any = false;
  // Hides or shows label and button together and notes in any whether at least one provider is
  // present.
  const auto offer = [&any](const QString& type, QLabel* label, QPushButton* button) {
    const bool offered = YCloudDrive::manager().getCloudDriveByType(type) != nullptr;
    label->setVisible(offered);
    button->setVisible(offered);
    any = any || offered;
  };
  offer(kCloudDriveTypeDropbox, dropBoxLabel_, dropBoxBtn_);
  offer(kCloudDriveTypeGoogle, googleDriveLabel_, googleDriveBtn_);
  offer(kCloudDriveTypeOneDrive, oneDriveLabel_, oneDriveBtn_);
  notSetUpLabel_->setVisible(!any);
}

void YCloudDriveAddController::showEvent(QShowEvent* event)
{
  // Providers may have been set up since the view was built, so the rows are refreshed before it
  // appears.
  updateOfferedProviders();
  QWidget::showEvent(event);
}

void YCloudDriveAddController::addDropBox()
{
  authorize(kCloudDriveTypeDropbox);
}

void YCloudDriveAddController::addGoogleDrive()
{
  authorize(kCloudDriveTypeGoogle);
}

void YCloudDriveAddController::addOneDrive()
{
  authorize(kCloudDriveTypeOneDrive);
}

void YCloudDriveAddController::setNetworkReachable(std::optional<bool> reachable)
{
  gReachable = reachable;
}

void YCloudDriveAddController::authorize(const QString& type)
{
  // The manager's answer is computed even when gReachable has a value, since it is an argument;
  // the override then wins.
  if (!gReachable.value_or(CloudDriveManager::isNetworkReachable())) {
    AVAlertNoteString(
        LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_network_not_reachable")));
    return;
  }
  // Set before the sign-in starts, because the authorizing event looks up the sheet's parent
  // through it. An attempt stopped by the network check leaves the earlier starter in place.
  gStarter = this;
  YCloudDrive::manager().authorizeForType(type, this);
}
