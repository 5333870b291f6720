// One HTTPS request whose body goes into a private temporary file of the
// target's folder. Its completion (checks, verification, the move into place)
// runs off the main thread; its end is always handed to the main thread.
#pragma once

#include "Update/Source/UpdateError.h"
#include "Update/UpdateUtil/YPackageVerifier.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class DownloadEvent;
class QNetworkAccessManager;
class QNetworkReply;
class QSslConfiguration;
class QTemporaryFile;

class NetworkTask : public std::enable_shared_from_this<NetworkTask> {
public:
  // Called on the main thread with the ended task; canceled tells which end.
  using EndHandler = std::function<void(const std::shared_ptr<NetworkTask>&, bool canceled)>;

  // A positive expectedSize caps the body: past it the request is aborted
  // and the task ends with update error 4.
  NetworkTask(const QString& request, const QString& targetPath,
              std::weak_ptr<DownloadEvent> downloadEvent, qint64 expectedSize);
  ~NetworkTask();
  NetworkTask(const NetworkTask&) = delete;
  NetworkTask& operator=(const NetworkTask&) = delete;

  // Sends the request, or, for an address that is missing, malformed or not
  // https, or without a target, ends at once (queued) with update error 2.
  // package: the checks the downloaded file must pass, on the completion
  // thread before it is moved into place; a file that fails is refused.
  void Start(QNetworkAccessManager& network, const QSslConfiguration* ssl,
             std::optional<YPackageVerifier::Expected> package, EndHandler onEnd);
  // Marks the task cancelled and aborts the request; the end reports the cancellation.
  void Cancel();

  bool canceled() const { return canceled_; }
  QString mRequest() const { return request_; }
  QString mTargetPath() const { return targetPath_; }
  UpdateError mError() const;
  QString fileHash() const;
  std::shared_ptr<DownloadEvent> mDownloadEvent() const { return downloadEvent_.lock(); }
  bool HasDownload() const { return started_; }
  qint64 expectedfileSize() const { return expectedSize_; }
  quint64 BytesReceived() const { return received_; }
  // The response's length when it gave one, else the size the caller expects.
  quint64 BytesExpected() const;

private:
  void OnReadyRead();
  void OnFinished();
  void Complete(const QString& downloadPath, std::optional<SysError> sysError, int status,
                bool secureUrl);
  void End(bool canceled);
  void SetError(const UpdateError& error);

  const QString request_;
  const QString targetPath_;
  const std::weak_ptr<DownloadEvent> downloadEvent_;
  const qint64 expectedSize_;

  std::atomic<bool> canceled_{false};
  std::atomic<quint64> received_{0};
  std::atomic<qint64> total_{-1};
  bool started_ = false;
  QPointer<QNetworkReply> reply_;
  std::unique_ptr<QTemporaryFile> body_;
  std::optional<SysError> writeError_;
  // The body passed the expected size and was cut off.
  bool oversize_ = false;
  std::optional<YPackageVerifier::Expected> package_;
  EndHandler onEnd_;

  mutable std::mutex mutex_;
  UpdateError error_;
  QString fileHash_;
};
