// The small window-modal sheet shown while a sign-in runs in the browser:
// no title-bar buttons, only Cancel. It closes when its cloud type's
// sign-in succeeds or fails, and Cancel stops that sign-in.
#pragma once

#include <QDialog>

#include <memory>

class CloudDriveAuthListener;
class CloudDriveManager;
class QPushButton;

class CloudDriveAuthWaitingDlg : public QDialog {
  Q_OBJECT
public:
  explicit CloudDriveAuthWaitingDlg(const QString& cloudType, QWidget* parent = nullptr);
  ~CloudDriveAuthWaitingDlg() override;

  const QString& cloudType() const { return cloudType_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  void onCancel();
  void reject() override;

private:
  class Listener;
  void finish();

  QString cloudType_;
  QPushButton* cancelButton_;
  bool finished_ = false;
  std::shared_ptr<Listener> listener_;
  CloudDriveManager* manager_;
};
