// The start screen's page for one cloud account: a folder browser with
// download buttons. A PDF opens from the cloud through the document
// registry; other files, and any file whose download button is clicked,
// are downloaded to a place the user picks, under a cancellable progress
// window.
#pragma once

#include "UIStartView/YCloudDriveBrowserController.h"
#include "UIStartView/YCloudTransferWatch.h"

#include <QPointer>
#include <QWidget>

class QTimer;

// One download to a chosen place. The client writes a private temporary
// file beside the destination, which replaces the destination only when
// the download succeeds and was not cancelled, so an earlier file there
// survives a cancel or a failure.
class YCloudFileDownload : public QObject {
  Q_OBJECT
public:
  static constexpr int kPollInterval = YCloudTransferWatch::kPollInterval;

  YCloudFileDownload(CloudDriveClientPtr client, CloudDriveFileItemPtr file, QString destination,
                     QObject* parent = nullptr);
  ~YCloudFileDownload() override;

  // Starts the poll, sets the transfer state, asks the client, then shows
  // the progress window modally.
  void transfer();
  void onPollTick();
  void onProgress(qint64 sinceLast, qint64 soFar, qint64 total);
  void onResponse(const CloudDriveFileItemPtr& file, const CloudDriveErrorPtr& error);

  bool finished() const { return watch_->finished(); }
  const QString& temporaryPath() const { return temporaryPath_; }
  QTimer* pollTimer() const { return watch_->pollTimer(); }

  static int32_t monitorValue(qint64 bytes, qint64 total)
  {
    return YCloudTransferWatch::monitorValue(bytes, total);
  }

signals:
  void done();

private:
  CloudDriveClientPtr client_;
  CloudDriveFileItemPtr file_;
  QString destination_;
  QString temporaryPath_;
  bool answered_ = false;
  YCloudTransferWatch* watch_;
};

class YStartCloudDriveViewController : public QWidget, public YCloudDriveBrowserDelegate {
  Q_OBJECT
public:
  explicit YStartCloudDriveViewController(QWidget* parent = nullptr);
  ~YStartCloudDriveViewController() override;

  YCloudDriveBrowserController* browserController() const { return browser_; }
  QWidget* cloudDriveBrowserParent() const { return browserParent_; }

  void cloudDriveBrowserDidSelectItem(YCloudDriveBrowserController*,
                                      const CloudDriveItemPtr&) override
  {}
  void cloudDriveBrowserOpenFile(YCloudDriveBrowserController* browser,
                                 const CloudDriveFileItemPtr& file) override;
  void cloudDriveBrowserDownloadFile(YCloudDriveBrowserController* browser,
                                     const CloudDriveFileItemPtr& file) override;
  void downloadFileItem(const CloudDriveFileItemPtr& file);

  // The path the save dialog proposes for a file of that name: one
  // component inside the user's documents folder; empty when none.
  static QString defaultDownloadPath(const QString& name);
  // The save dialog's filter for that path.
  static QString downloadFilter(const QString& path);

  // The download under way, or null.
  YCloudFileDownload* currentDownload() const { return download_; }

private:
  YCloudDriveBrowserController* browser_;
  QWidget* browserParent_;
  QPointer<YCloudFileDownload> download_;
};
