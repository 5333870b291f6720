// The add-location view: one row per provider, each with an Add button that
// starts signing an account in. One listener for the whole run answers the
// sign-in events of every such view, so a failure shows one alert however
// many views are open; a Dropbox sign-in, which runs in the browser, gets a
// waiting sheet on the window of the view that started it.
#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

class YCloudDriveAddController : public QWidget {
  Q_OBJECT
public:
  // The sign-in library's code for a sign-in the user cancelled.
  static constexpr qint64 kUserCancelledCode = -50005;

  explicit YCloudDriveAddController(QWidget* parent = nullptr);

  QLabel* dropBoxLabel() const { return dropBoxLabel_; }
  QLabel* googleDriveLabel() const { return googleDriveLabel_; }
  QLabel* oneDriveLabel() const { return oneDriveLabel_; }
  QPushButton* dropBoxBtn() const { return dropBoxBtn_; }
  QPushButton* googleDriveBtn() const { return googleDriveBtn_; }
  QPushButton* oneDriveBtn() const { return oneDriveBtn_; }
  // Shown while no provider is set up in this installation.
  QLabel* notSetUpLabel() const { return notSetUpLabel_; }

  void addDropBox();
  void addGoogleDrive();
  void addOneDrive();
  // Shows the rows of the providers that were set up.
  void updateOfferedProviders();

  // Whether the network can be reached: the manager's answer unless a
  // test gives it (nullopt restores the manager's).
  static void setNetworkReachable(std::optional<bool> reachable);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void authorize(const QString& type);

  QLabel* dropBoxLabel_;
  QLabel* googleDriveLabel_;
  QLabel* oneDriveLabel_;
  QPushButton* dropBoxBtn_;
  QPushButton* googleDriveBtn_;
  QPushButton* oneDriveBtn_;
  QLabel* notSetUpLabel_ = nullptr;
};
