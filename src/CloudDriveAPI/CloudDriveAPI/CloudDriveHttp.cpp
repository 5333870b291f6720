/*
 * Sends requests and settles redirects, token refreshes and retries before the caller hears the
 * result. send starts the first try; sendOnce issues it, and its finished handler either calls
 * sendOnce again or calls done. The refreshed, redirected and attempt arguments carry one call's
 * history from try to try. A request's upload and sink are raw pointers, so the caller must keep
 * both devices alive until done.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveHttp.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"

#include <QFileDevice>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>

namespace {

// Shared by all clients and read when a retry is scheduled.
std::atomic<int> gRetryDelayMs{1000};

bool transient(const CloudDriveHttp::Reply& reply)
{
  return !reply.localError && (reply.status == 0 || reply.status == 429 || reply.status >= 500);
}

} // namespace

// The first match wins, and a missing header gives a null array.
QByteArray CloudDriveHttp::Reply::header(const QByteArray& name) const
{
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0)
      return value;
  return QByteArray();
}

CloudDriveHttp::CloudDriveHttp(const QUrl& origin) : origin_(origin)
{
  // A redirect could carry the token to another host: never follow one
  // unasked.
  network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void CloudDriveHttp::setRetryDelayMs(int ms)
{
  gRetryDelayMs = ms;
}

void CloudDriveHttp::send(std::shared_ptr<Request> request, Done done, Transferred progress)
{
  sendOnce(std::move(request), std::move(done), std::move(progress), false, false, 0);
}

void CloudDriveHttp::sendOnce(std::shared_ptr<Request> call, Done done, Transferred progress,
                              bool refreshed, bool redirected, int attempt)
{
  // Checked on every try, so a redirect target is tested too. A refusal calls done before send
  // returns.
  if (!CloudDriveOAuth::isTrustedBase(call->url)) {
    Reply reply;
    reply.localError = true;
    reply.errorText = QStringLiteral("Refused address %1").arg(call->url.toString());
    done(reply);
    return;
  }
  QNetworkRequest request(call->url);
  // After a redirect the token is left out even if the target is on the service's origin.
  const bool bearer =
      call->authorized && !redirected && CloudDriveOAuth::isSameOrigin(call->url, origin_);
  if (bearer)
    request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
  for (const auto& [name, value] : call->headers)
    request.setRawHeader(name, value);
  QNetworkReply* reply = nullptr;
  if (call->upload && !redirected) {
    // An earlier try has moved the position, and a resend must start from the first byte.
    call->upload->seek(0);
    reply = network_.sendCustomRequest(request, call->method, call->upload);
  } else if (call->method == "GET" || call->method == "DELETE") {
    reply = network_.sendCustomRequest(request, call->method);
  } else {
    reply = network_.sendCustomRequest(request, call->method, call->body);
  }
  auto sinkFailed = std::make_shared<bool>(false);
  const auto drain = [reply, call, sinkFailed] {
    const QByteArray bytes = reply->readAll();
    if (!*sinkFailed && call->sink->write(bytes) != bytes.size())
      *sinkFailed = true;
  };
  if (call->sink) {
    // Clears what an earlier try wrote; without the truncation a shorter answer would leave old
    // bytes at a file's end.
    call->sink->seek(0);
    if (auto* file = qobject_cast<QFileDevice*>(call->sink))
      file->resize(0);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, drain] {
      // Other statuses are left unread here, so an error's text ends up in the reply body and not
      // in the download.
      if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
        drain();
    });
  }
  if (progress) {
    if (call->sink)
      QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    else if (call->method != "GET" && call->method != "DELETE")
      QObject::connect(reply, &QNetworkReply::uploadProgress, reply, progress);
  }
  QObject::connect(reply, &QNetworkReply::finished, reply, [=, this] {
    reply->deleteLater();
    Reply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // A connection lost mid-answer is no answer.
    if (error > QNetworkReply::NoError && error < 100)
      out.status = 0;
    if (out.status == 0) {
      // Stored negated: host not found, 3 in Qt, gives -3.
      out.errorCode = -int(error);
      out.errorText = reply->errorString();
    }
    for (const auto& pair : reply->rawHeaderPairs())
      out.headers.append(pair);
    if (call->sink && out.status == 200) {
      // Takes the bytes that arrived since the last readyRead before the sink's outcome is judged.
      drain();
      out.localError = *sinkFailed;
      if (*sinkFailed)
        out.errorText = QStringLiteral("Cannot write the download");
    } else {
      out.body = reply->readAll();
    }
    if (call->followRedirect && !redirected && out.status >= 301 && out.status <= 308) {
      auto moved = std::make_shared<Request>(*call);
      // A relative Location is resolved against the address that answered.
      moved->url = reply->url().resolved(QUrl(QString::fromUtf8(out.header("Location"))));
      moved->method = "GET";
      return sendOnce(moved, done, progress, refreshed, true, attempt);
    }
    // Only a request that carried the token can gain from a new one. refreshed limits this to one
    // round, so a second 401 goes to the caller; if the refresh fails, the first 401 does.
    if (out.status == 401 && bearer && !refreshed && refresh_) {
      refresh_([=, this](bool ok) {
        if (ok)
          sendOnce(call, done, progress, true, false, attempt);
        else
          done(out);
      });
      return;
    }
    if (transient(out) && attempt < retries_) {
      // With 1000 ms and three retries the pauses are 1000, 2000 and 4000 ms. network_ is the
      // timer's context, so a waiting retry is dropped when this object is destroyed.
      QTimer::singleShot(gRetryDelayMs << attempt, &network_, [=, this] {
        sendOnce(call, done, progress, refreshed, redirected, attempt + 1);
      });
      return;
    }
    done(out);
  });
}
