/*
 * Shows a waiting sheet during a cloud sign-in and closes it when the listener reports an end for
 * the same cloud type or the user cancels. Every way of closing goes through finish, which acts
 * once.
 */
#include "UIStartView/CloudDriveAuthWaitingDlg.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "Common/LocalizedString.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YStartMainThread.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Turns manager notifications into a call to finish on the main thread. It holds the dialog
// weakly, so it may outlive it.
class CloudDriveAuthWaitingDlg::Listener final : public CloudDriveAuthListener {
public:
  explicit Listener(CloudDriveAuthWaitingDlg* dialog) : dialog_(dialog) {}
  bool answers(Notification notification) const override
  {
    return notification == Authorized || notification == AuthError;
  }
  void onCloudDriveAuthorized(const CloudDriveClientPtr& client) override
  {
    if (client)
      finishFor(client->type());
  }
  void onCloudDriveAuthError(const CloudDrivePlatformError&, const QString& type) override
  {
    finishFor(type);
  }

private:
  void finishFor(const QString& type)
  {
    // The task gets its own weak pointer, not the listener, and checks it when it runs, as the
    // dialog may be deleted in between.
    QPointer<CloudDriveAuthWaitingDlg> dialog = dialog_;
    YStartRunOnMainThread([dialog, type] {
      if (dialog && dialog->cloudType() == type)
        dialog->finish();
    });
  }
  QPointer<CloudDriveAuthWaitingDlg> dialog_;
};

CloudDriveAuthWaitingDlg::CloudDriveAuthWaitingDlg(const QString& cloudType, QWidget* parent)
    // No title-bar buttons: only Cancel or the sign-in's end closes it.
    : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint), cloudType_(cloudType),
      listener_(std::make_shared<Listener>(this)), manager_(&YCloudDrive::manager())
{
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  auto* message =
      new QLabel(LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_auth_waiting")));
  message->setWordWrap(true);
  layout->addWidget(message);
  auto* spinner = new QProgressBar;
  // An empty range makes the bar show activity without a percentage.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  layout->addWidget(spinner);
  cancelButton_ = new QPushButton(LocalizedString::Lookup(QStringLiteral("ids_cancel")));
  connect(cancelButton_, &QPushButton::clicked, this, &CloudDriveAuthWaitingDlg::onCancel);
  layout->addWidget(cancelButton_, 0, Qt::AlignRight);
  manager_->registerAuthListener(listener_);
}

CloudDriveAuthWaitingDlg::~CloudDriveAuthWaitingDlg()
{
  // Covers a dialog deleted without finish, for example along with its parent.
  manager_->unRegisterAuthListener(listener_);
}

void CloudDriveAuthWaitingDlg::onCancel()
{
  // Unregistered before the cancel, so that an error caused by cancelling is not reported back to
  // this dialog.
  manager_->unRegisterAuthListener(listener_);
  if (const CloudDrivePtr drive = manager_->getCloudDriveByType(cloudType_))
    drive->cancelAuthorize();
  finish();
}

void CloudDriveAuthWaitingDlg::reject()
{
  // Escape is Cancel: the sign-in must not go on behind a closed sheet.
  if (finished_)
    QDialog::reject();
  else
    onCancel();
}

void CloudDriveAuthWaitingDlg::finish()
{
  if (finished_)
    return;
  // Set before closing, so that a repeated call returns early and reject no longer leads to
  // onCancel.
  finished_ = true;
  manager_->unRegisterAuthListener(listener_);
  // The base version is called directly, since the override is the way in for Escape.
  QDialog::reject();
}
