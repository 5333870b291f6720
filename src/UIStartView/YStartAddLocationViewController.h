// The start screen's Add location page: a title, a subtitle and the
// add-location view with one Add button per provider.
#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;
class YCloudDriveAddController;

class YStartAddLocationViewController : public QWidget {
  Q_OBJECT
public:
  explicit YStartAddLocationViewController(QWidget* parent = nullptr);

  YCloudDriveAddController* cloudDriveAddController() const { return cloudDriveAddController_; }
  QLabel* addLocationTitleLabel() const { return addLocationTitleLabel_; }
  QLabel* addLocationSubTitleLabel() const { return addLocationSubTitleLabel_; }
  QVBoxLayout* addCloudDriveViewParent() const { return addCloudDriveViewParent_; }

private:
  YCloudDriveAddController* cloudDriveAddController_;
  QLabel* addLocationTitleLabel_;
  QLabel* addLocationSubTitleLabel_;
  QVBoxLayout* addCloudDriveViewParent_;
};
