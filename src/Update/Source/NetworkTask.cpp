/*
 * Downloads one address into a temporary file beside the target and renames it there once the
 * checks pass. Start opens the file and sends the request, OnReadyRead appends the chunks, and
 * OnFinished passes the closed file to a pool thread, where Complete judges it. Outcomes go
 * through End, which queues the handler on the application's thread. The error and the hash are
 * shared between threads under the mutex; the progress counters and the cancel flag are atomic.
 * The task must be owned by a shared_ptr before Start is called.
 */
#include "Update/Source/NetworkTask.h"

#include "Update/UpdateUtil/UpdateUtility.h"
#include "Update/UpdateUtil/YTools.h"
#include "Update/UpdateUtil/YUpdateLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUrl>

#include <filesystem>

namespace {

bool isHttps(const QUrl& url)
{
  return url.isValid() && !url.host().isEmpty() &&
         url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Errors below the HTTP layer; a response with a status is judged by its status.
bool isTransportError(QNetworkReply::NetworkError error)
{
  // Qt numbers connection and proxy errors below ContentAccessDenied (201), so a 404, reported as
  // 203, is left to the status check.
  return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

NetworkTask::NetworkTask(const QString& request, const QString& targetPath,
                         std::weak_ptr<DownloadEvent> downloadEvent, qint64 expectedSize)
    : request_(request), targetPath_(targetPath), downloadEvent_(std::move(downloadEvent)),
      expectedSize_(expectedSize)
{}

NetworkTask::~NetworkTask()
{
  // Disconnected first, because abort() emits finished.
  if (reply_) {
    reply_->disconnect();
    reply_->abort();
    reply_->deleteLater();
  }
  // body_ is still set when OnFinished never took the file over, so an interrupted download is
  // removed here.
  if (body_)
    YTools::DeleteFile(body_->fileName());
}

void NetworkTask::Start(QNetworkAccessManager& network, const QSslConfiguration* ssl,
                        std::optional<YPackageVerifier::Expected> package, EndHandler onEnd)
{
  package_ = std::move(package);
  onEnd_ = std::move(onEnd);
  const QUrl url(request_, QUrl::StrictMode);
  if (request_.isEmpty() || !isHttps(url) || targetPath_.isEmpty()) {
    SetError(UpdateError::initWithUpdateError(UpdateError::kInvalidUrl));
    End(false);
    return;
  }
  // Created in the target's folder so that the final rename stays on one file system. Auto-removal
  // is off because Complete reads the file by path after this object is gone.
  body_ = std::make_unique<QTemporaryFile>(QFileInfo(targetPath_).absolutePath() +
                                           QStringLiteral("/.download-XXXXXX"));
  body_->setAutoRemove(false);
  if (!body_->open()) {
    SetError(UpdateError::initWithSysError(
        SysError{QStringLiteral("QFileDevice"), body_->error(), body_->errorString(), {}}));
    body_.reset();
    End(false);
    return;
  }
  QNetworkRequest request(url);
  // Never from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  if (ssl)
    request.setSslConfiguration(*ssl);
  started_ = true;
  reply_ = network.get(request);
  // The callbacks hold the task weakly, so the starter must keep its shared_ptr until the request
  // has finished.
  const std::weak_ptr<NetworkTask> weak = weak_from_this();
  QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [weak] {
    if (const auto self = weak.lock())
      self->OnReadyRead();
  });
  QObject::connect(reply_, &QNetworkReply::downloadProgress, reply_,
                   [weak](qint64 received, qint64 total) {
                     if (const auto self = weak.lock()) {
                       self->received_ = static_cast<quint64>(qMax<qint64>(received, 0));
                       self->total_ = total;
                     }
                   });
  QObject::connect(reply_, &QNetworkReply::finished, reply_, [weak] {
    if (const auto self = weak.lock())
      self->OnFinished();
  });
}

void NetworkTask::Cancel()
{
  canceled_ = true;
  // The aborted reply still finishes, which carries the cancellation to Complete. Once OnFinished
  // has cleared reply_, the flag alone must be seen there.
  if (reply_)
    reply_->abort();
}

void NetworkTask::OnReadyRead()
{
  // Read before the early return, so that data arriving after a failure is drained and dropped.
  const QByteArray chunk = reply_->readAll();
  if (writeError_ || oversize_ || !body_)
    return;
  // A body past the size the description declared is not the package: no
  // more of it is fetched or kept.
  if (expectedSize_ > 0 && body_->pos() + chunk.size() > expectedSize_) {
    // With 1000 bytes expected and 900 written, a chunk of 100 is kept, but one of 101 ends here
    // unwritten.
    oversize_ = true;
    reply_->abort();
    return;
  }
  if (body_->write(chunk) != chunk.size()) {
    // Recorded before abort(), which may run OnFinished before it returns.
    writeError_ = SysError{QStringLiteral("QFileDevice"), body_->error(), body_->errorString(), {}};
    reply_->abort();
  }
}

void NetworkTask::OnFinished()
{
  QNetworkReply* reply = reply_;
  if (!reply)
    return;
  if (reply->bytesAvailable() > 0)
    OnReadyRead();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A write failure comes first: the abort it caused would otherwise be reported as a cancelled
  // network operation.
  std::optional<SysError> sysError = writeError_;
  if (!sysError && (isTransportError(reply->error()) ||
                    (reply->error() != QNetworkReply::NoError && !status.isValid())))
    sysError = SysError{QStringLiteral("QNetworkReply"), reply->error(), reply->errorString(), {}};
  // The reply's address is the one reached after redirects, not the one requested.
  const bool secure = isHttps(reply->url());
  reply_ = nullptr;
  reply->deleteLater();
  body_->close();
  const QString downloadPath = body_->fileName();
  body_.reset();
  if (oversize_ && !canceled_) {
    YUpdateLog::Instance().LogStr("YUpdateManager, download passed its declared size");
    YTools::DeleteFile(downloadPath);
    SetError(UpdateError::initWithUpdateError(UpdateError::kNoValidPackage));
    End(false);
    return;
  }
  // The digests of a large package take a while: off the main thread.
  QThreadPool::globalInstance()->start(
      [self = shared_from_this(), downloadPath, sysError, code = status.toInt(), secure] {
        self->Complete(downloadPath, sysError, code, secure);
      });
}

void NetworkTask::Complete(const QString& downloadPath, std::optional<SysError> sysError,
                           int status, bool secureUrl)
{
  YUpdateLog& log = YUpdateLog::Instance();
  auto fail = [&](const UpdateError& error) {
    YTools::DeleteFile(downloadPath);
    SetError(error);
    End(false);
  };
  if (canceled_) {
    YTools::DeleteFile(downloadPath);
    End(true);
    return;
  }
  // A missing sysError is accepted, so this one value covers transport failures and bad statuses:
  // 200 passes, 404 fails.
  UpdateError error = UpdateError::initWithSysError(sysError);
  error.setHttpErr(status);
  if (error.hasError())
    return fail(error);
  if (!secureUrl)
    return fail(UpdateError::initWithUpdateError(UpdateError::kInvalidUrl));
  const qint64 size = UpdateUtility::GetFileSize(downloadPath);
  if (size == 0) {
    log.LogStr("YUpdateManager, invalid down file size");
    return fail(UpdateError::initWithUpdateError(UpdateError::kInvalidUrl));
  }
  QString hash;
  if (package_) {
    const YPackageVerifier::Result checked =
        YPackageVerifier::Verify(downloadPath, *package_, &hash);
    if (checked != YPackageVerifier::Result::Ok) {
      log.Log("YUpdateManager, package refused: %s", YPackageVerifier::Describe(checked));
      return fail(UpdateError::initWithUpdateError(UpdateError::kNoValidPackage));
    }
  }
  // A rename replaces an older file at the target in one step.
  std::error_code moveError;
  std::filesystem::rename(downloadPath.toStdString(), targetPath_.toStdString(), moveError);
  if (moveError) {
    log.LogStr("YUpdateManager, fail move file to target path");
    return fail(UpdateError::initWithSysError(SysError{QStringLiteral("std::filesystem"),
                                                       moveError.value(),
                                                       QString::fromStdString(moveError.message()),
                                                       {}}));
  }
  // The size is not zero here, so a task started with an expected size of 0 gets no hash. A hash
  // that Verify has filled in is reused.
  if (expectedSize_ == size) {
    if (hash.isEmpty())
      YTools::CalcFileHash(targetPath_, hash);
    {
      std::lock_guard lock(mutex_);
      fileHash_ = hash;
    }
    log.Log("YUpdateManager, download file=%s, size=%lld, hash=%s",
            targetPath_.toUtf8().constData(), static_cast<long long>(size),
            hash.toUtf8().constData());
  }
  SetError(error);
  End(false);
}

void NetworkTask::End(bool canceled)
{
  // Queued even from the main thread, so Start returns before its handler runs; the captured
  // pointer keeps the task alive until then.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [self = shared_from_this(), canceled] {
        if (self->onEnd_)
          self->onEnd_(self, canceled);
      },
      Qt::QueuedConnection);
}

void NetworkTask::SetError(const UpdateError& error)
{
  std::lock_guard lock(mutex_);
  error_ = error;
}

UpdateError NetworkTask::mError() const
{
  std::lock_guard lock(mutex_);
  return error_;
}

QString NetworkTask::fileHash() const
{
  std::lock_guard lock(mutex_);
  return fileHash_;
}

quint64 NetworkTask::BytesExpected() const
{
  // Read once, so that the test and the result use the same value. While total_ is -1, an expected
  // size of 500 gives 500.
  const qint64 total = total_;
  return static_cast<quint64>(total > 0 ? total : qMax<qint64>(expectedSize_, 0));
}
