#include "CloudDriveAPI/DropBox/CloudDriveDropBoxClient.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveError.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveResponder.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/DropBox/CloudDriveDropBoxItem.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSaveFile>

namespace {

enum class Route { Plain, GetMetadata };

QJsonObject parseObject(const QByteArray& text)
{
  return QJsonDocument::fromJson(text).object();
}

// The error of a failed request, by its status.
CloudDriveErrorPtr errorFor(const CloudDriveDropBoxClient::Reply& reply, Route route)
{
  if (reply.localError)
    return CloudDriveError::errorWithType(kCloudDriveErrorDropboxClient,
                                          QStringLiteral("Local file error"));
  if (reply.status == 0)
    return CloudDriveError::errorWithType(kCloudDriveErrorDropboxRequestFailed,
                                          QStringLiteral("Network Request Failed"));
  const QString details = QString::fromUtf8(reply.body.left(4096));
  switch (reply.status) {
  case 409: {
    const QJsonObject body = parseObject(reply.body);
    const QString tag =
        body.value(QLatin1String("error")).toObject().value(QLatin1String(".tag")).toString();
    const bool lookup = route == Route::GetMetadata && tag == QLatin1String("path");
    return CloudDriveError::errorWithType(
        lookup ? kCloudDriveErrorNotFound : kCloudDriveErrorDropboxRoute, details);
  }
  case 500:
  case 503:
    return CloudDriveError::errorWithType(kCloudDriveErrorDropboxInternalServer, details);
  case 400:
    return CloudDriveError::errorWithType(kCloudDriveErrorDropboxBadInput, details);
  case 401:
    return CloudDriveError::errorWithType(kCloudDriveErrorDropboxAuth, details);
  case 429:
    return CloudDriveError::errorWithType(kCloudDriveErrorDropboxRateLimit, details);
  default:
    return CloudDriveError::errorWithType(kCloudDriveErrorDropboxHttp, details);
  }
}

// The metadata record that create and delete routes answer with.
QJsonObject metadataOf(const CloudDriveDropBoxClient::Reply& reply)
{
  return parseObject(reply.body).value(QLatin1String("metadata")).toObject();
}

CloudDriveErrorPtr localError(const QString& text)
{
  return CloudDriveError::errorWithType(kCloudDriveErrorDropboxClient, text);
}

QString joinPath(const QString& parent, const QString& name)
{
  if (parent.isEmpty() || parent == QLatin1String("/"))
    return QLatin1Char('/') + name;
  return parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
}

// The service names the root "", never "/".
QString servicePath(const QString& path)
{
  return path == QLatin1String("/") ? QString() : path;
}

QJsonObject cursorOf(const QString& session, qint64 offset)
{
  return {{QStringLiteral("session_id"), session}, {QStringLiteral("offset"), double(offset)}};
}

} // namespace

// One request: an RPC route (JSON body) or a content route (argument in a
// header, bytes in the body, result in a header).
struct CloudDriveDropBoxClient::Call {
  bool content = false;
  QString route;
  QJsonObject arg;
  QByteArray bytes;
  // Content bodies from a file, rewound before a retry.
  QIODevice* upload = nullptr;
  // Where a download's bytes go when the status is 200.
  QIODevice* sink = nullptr;
  std::function<void(qint64, qint64)> progress;
};

CloudDriveDropBoxClient::CloudDriveDropBoxClient(CloudDriveManager* manager, const Hosts& hosts,
                                                 const Tokens& tokens, const QString& accountId,
                                                 const QString& userEmail, const QString& teamName)
    : manager_(manager), hosts_(hosts), tokens_(tokens), accountId_(accountId),
      userEmail_(userEmail.isNull() ? QString(QLatin1String("")) : userEmail),
      teamName_(teamName.isNull() ? QString(QLatin1String("")) : teamName)
{
  // A redirect could carry the token to another host: never follow one.
  network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

CloudDriveDropBoxClient::~CloudDriveDropBoxClient() = default;

QString CloudDriveDropBoxClient::type() const
{
  return kCloudDriveTypeDropbox;
}

QByteArray CloudDriveDropBoxClient::apiArg(const QJsonObject& arg)
{
  const QString text = QString::fromUtf8(QJsonDocument(arg).toJson(QJsonDocument::Compact));
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c.unicode() < 0x80)
      out.append(char(c.unicode()));
    else
      out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1());
  }
  return out;
}

bool CloudDriveDropBoxClient::isTrustedBase(const QUrl& base)
{
  return CloudDriveOAuth::isTrustedBase(base);
}

void CloudDriveDropBoxClient::send(std::shared_ptr<Call> call,
                                   std::function<void(const Reply&)> done, bool retried)
{
  const QUrl base = call->content ? hosts_.content : hosts_.api;
  if (!isTrustedBase(base)) {
    Reply reply;
    reply.localError = true;
    done(reply);
    return;
  }
  QUrl url = base;
  url.setPath(url.path() + QStringLiteral("/2/") + call->route);
  QNetworkRequest request(url);
  request.setRawHeader("Authorization", "Bearer " + tokens_.access.toUtf8());
  QNetworkReply* reply = nullptr;
  if (call->content) {
    request.setRawHeader("Dropbox-API-Arg", apiArg(call->arg));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    if (call->upload) {
      call->upload->seek(0);
      reply = network_.post(request, call->upload);
    } else {
      reply = network_.post(request, call->bytes);
    }
  } else {
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    reply = network_.post(request, QJsonDocument(call->arg).toJson(QJsonDocument::Compact));
  }
  auto sinkFailed = std::make_shared<bool>(false);
  if (call->sink) {
    call->sink->seek(0);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, call, sinkFailed] {
      if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
      const QByteArray bytes = reply->readAll();
      if (!*sinkFailed && call->sink->write(bytes) != bytes.size())
        *sinkFailed = true;
    });
  }
  if (call->progress) {
    auto report = [call](qint64 done, qint64) { call->progress(done, 0); };
    if (call->content && !call->sink)
      QObject::connect(reply, &QNetworkReply::uploadProgress, reply, report);
    else if (call->sink)
      QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                       [call](qint64 done, qint64 total) { call->progress(done, total); });
  }
  std::weak_ptr<CloudDriveDropBoxClient> weak = weak_from_this();
  QObject::connect(
      reply, &QNetworkReply::finished, reply, [this, weak, reply, call, done, retried, sinkFailed] {
        reply->deleteLater();
        Reply out;
        const QNetworkReply::NetworkError error = reply->error();
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A connection lost mid-answer is no answer.
        if (error > QNetworkReply::NoError && error < 100)
          out.status = 0;
        out.result = reply->rawHeader("Dropbox-API-Result");
        if (call->sink && out.status == 200) {
          const QByteArray rest = reply->readAll();
          if (!*sinkFailed && call->sink->write(rest) != rest.size())
            *sinkFailed = true;
          out.localError = *sinkFailed;
        } else {
          out.body = reply->readAll();
        }
        if (weak.expired())
          return done(out);
        if (out.status == 401 && !retried && !tokens_.refresh.isEmpty()) {
          refresh([this, weak, call, done, out](bool ok) {
            if (ok && !weak.expired())
              send(call, done, true);
            else
              done(out);
          });
          return;
        }
        done(out);
      });
}

QNetworkReply* CloudDriveDropBoxClient::postToken(QNetworkAccessManager& network, const QUrl& api,
                                                  const QList<QPair<QString, QString>>& fields)
{
  QUrl url = api;
  url.setPath(url.path() + QStringLiteral("/oauth2/token"));
  return CloudDriveOAuth::postForm(network, url, fields);
}

void CloudDriveDropBoxClient::refresh(std::function<void(bool)> done)
{
  QNetworkReply* reply = postToken(network_, hosts_.api,
                                   {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                    {QStringLiteral("refresh_token"), tokens_.refresh},
                                    {QStringLiteral("client_id"), hosts_.appKey}});
  if (!reply) {
    done(false);
    return;
  }
  std::weak_ptr<CloudDriveDropBoxClient> weak = weak_from_this();
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, weak, reply, done] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject body = parseObject(reply->readAll());
    const QString access = body.value(QLatin1String("access_token")).toString();
    if (weak.expired() || status != 200 || access.isEmpty()) {
      done(false);
      return;
    }
    tokens_.access = access;
    const int expiresIn = body.value(QLatin1String("expires_in")).toInt();
    tokens_.expiry =
        expiresIn > 0 ? QDateTime::currentDateTimeUtc().addSecs(expiresIn) : QDateTime();
    if (tokensChanged_)
      tokensChanged_(*this);
    done(true);
  });
}

void CloudDriveDropBoxClient::createFolderWithName(const QString& name, CloudDriveItemPtr parent,
                                                   FolderResponse response)
{
  CloudDriveResponder<CloudDriveFolderItemPtr, CloudDriveErrorPtr> answer(std::move(response));
  auto call = std::make_shared<Call>();
  call->route = QStringLiteral("files/create_folder_v2");
  call->arg = {{QStringLiteral("path"), joinPath(parent ? parent->id_() : QString(), name)}};
  send(
      call,
      [answer](const Reply& reply) {
        if (reply.status != 200)
          return void(answer.answer(nullptr, errorFor(reply, Route::Plain)));
        const QJsonObject meta = metadataOf(reply);
        answer.answer(CloudDriveDropBoxFolderItem::itemWithFolderMeta(meta), nullptr);
      },
      false);
}

void CloudDriveDropBoxClient::listFolder(CloudDriveItemPtr folder, ListResponse response)
{
  listFolderWithId(folder ? folder->id_() : QString(), std::move(response));
}

void CloudDriveDropBoxClient::listFolderWithId(const QString& folderId, ListResponse response)
{
  CloudDriveResponder<std::optional<QList<CloudDriveItemPtr>>, CloudDriveErrorPtr> answer(
      std::move(response));
  auto entries = std::make_shared<QList<CloudDriveItemPtr>>();
  auto call = std::make_shared<Call>();
  call->route = QStringLiteral("files/list_folder");
  call->arg = {{QStringLiteral("path"), servicePath(folderId)}};
  auto page = std::make_shared<std::function<void(const Reply&)>>();
  std::weak_ptr<std::function<void(const Reply&)>> weakPage = page;
  std::weak_ptr<CloudDriveDropBoxClient> weak = weak_from_this();
  *page = [this, weak, answer, entries, call, weakPage](const Reply& reply) {
    if (reply.status != 200)
      return void(answer.answer(std::nullopt, errorFor(reply, Route::Plain)));
    const QJsonObject body = parseObject(reply.body);
    for (const QJsonValue& entry : body.value(QLatin1String("entries")).toArray()) {
      if (CloudDriveItemPtr item = CloudDriveDropBoxItem::itemWithMeta(entry.toObject()))
        entries->append(item);
    }
    const QString cursor = body.value(QLatin1String("cursor")).toString();
    auto next = weakPage.lock();
    if (!body.value(QLatin1String("has_more")).toBool() || !next || weak.expired())
      return void(answer.answer(*entries, nullptr));
    call->route = QStringLiteral("files/list_folder/continue");
    call->arg = {{QStringLiteral("cursor"), cursor}};
    send(
        call, [next](const Reply& more) { (*next)(more); }, false);
  };
  // The pages hold the chain; the last one lets it go.
  send(
      call, [page](const Reply& reply) { (*page)(reply); }, false);
}

namespace {

// An upload's state across its requests: the cache copy streamed through
// one chunk buffer.
struct UploadState {
  QString path;
  QString cachePath;
  QFile file;
  QByteArray buffer;
  QString sessionId;
  qint64 totalBytes = 0;
  qint64 bytesUploaded = 0;
  qint64 reported = 0;

  // Fills the buffer with the next chunk; false on a read error.
  bool readChunk()
  {
    buffer.resize(CloudDriveDropBoxClient::kChunkBytes);
    const qint64 n = file.read(buffer.data(), buffer.size());
    if (n < 0)
      return false;
    buffer.resize(n);
    return true;
  }
};

} // namespace

void CloudDriveDropBoxClient::updloadFileWithURL(const QString& localPath, const QString& name,
                                                 const QString& parentId,
                                                 const std::optional<CloudItemURL>& destination,
                                                 FileResponse response, Progress progress)
{
  CloudDriveResponder<CloudDriveFileItemPtr, CloudDriveErrorPtr> answer(std::move(response),
                                                                        std::move(progress));
  auto state = std::make_shared<UploadState>();
  QString fileName = name;
  if (destination && !destination->isEmpty()) {
    if (fileName.isEmpty())
      fileName = destination->cloudDriveItemName();
    state->path = destination->cloudDriveItemId();
  } else {
    if (fileName.isEmpty())
      fileName = QFileInfo(localPath).fileName();
    state->path = joinPath(parentId, fileName);
  }
  if (state->path.isEmpty() || fileName.isEmpty())
    return void(answer.answer(nullptr, localError(QStringLiteral("No target path"))));
  state->cachePath = manager_->addFileCacheWithName(fileName, localPath, kCloudDriveTypeDropbox);
  // What is sent is the cache copy, so the size and the bytes agree.
  state->file.setFileName(state->cachePath);
  if (state->cachePath.isEmpty() || !state->file.open(QIODevice::ReadOnly))
    return void(answer.answer(nullptr, localError(QStringLiteral("Cannot read the file"))));
  state->totalBytes = state->file.size();

  CloudDriveManager* manager = manager_;
  auto finished = [answer, state, manager](const Reply& reply, const QByteArray& json) {
    state->file.close();
    if (reply.status != 200)
      return void(answer.answer(nullptr, errorFor(reply, Route::Plain)));
    auto item = CloudDriveDropBoxFileItem::itemWithFileMeta(parseObject(json));
    manager->addCachedFile(*item, state->cachePath);
    answer.answer(item, nullptr);
  };
  // Progress never goes back nor past the total.
  auto report = [answer, state](qint64 chunkSent) {
    const qint64 soFar = std::min(state->bytesUploaded + chunkSent, state->totalBytes);
    if (soFar <= state->reported)
      return;
    answer.progress(soFar - state->reported, soFar, state->totalBytes);
    state->reported = soFar;
  };

  auto call = std::make_shared<Call>();
  call->content = true;
  call->progress = [report](qint64 sent, qint64) { report(sent); };
  if (state->totalBytes <= kChunkBytes) {
    call->route = QStringLiteral("files/upload");
    call->arg = {{QStringLiteral("path"), state->path}, {QStringLiteral("mode"), "overwrite"}};
    call->upload = &state->file;
    send(
        call, [finished, state](const Reply& reply) { finished(reply, reply.body); }, false);
    return;
  }

  auto step = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakStep = step;
  std::weak_ptr<CloudDriveDropBoxClient> weak = weak_from_this();
  *step = [this, weak, weakStep, call, state, answer, finished] {
    auto self = weakStep.lock();
    if (!self || weak.expired())
      return void(answer.answer(nullptr, localError(QStringLiteral("Cancelled"))));
    if (!state->readChunk()) {
      state->file.close();
      return void(answer.answer(nullptr, localError(QStringLiteral("Cannot read the file"))));
    }
    call->bytes = state->buffer;
    const qint64 read = state->buffer.size();
    auto next = [self, state, answer, read](const Reply& reply) {
      if (reply.status != 200) {
        state->file.close();
        return void(answer.answer(nullptr, errorFor(reply, Route::Plain)));
      }
      if (state->sessionId.isEmpty())
        state->sessionId = parseObject(reply.body).value(QLatin1String("session_id")).toString();
      state->bytesUploaded += read;
      (*self)();
    };
    if (state->sessionId.isEmpty()) {
      call->route = QStringLiteral("files/upload_session/start");
      call->arg = {{QStringLiteral("close"), false}};
      send(call, next, false);
    } else if (read < state->totalBytes - state->bytesUploaded) {
      call->route = QStringLiteral("files/upload_session/append_v2");
      call->arg = {{QStringLiteral("cursor"), cursorOf(state->sessionId, state->bytesUploaded)},
                   {QStringLiteral("close"), false}};
      send(call, next, false);
    } else {
      call->route = QStringLiteral("files/upload_session/finish");
      call->arg = {{QStringLiteral("cursor"), cursorOf(state->sessionId, state->bytesUploaded)},
                   {QStringLiteral("commit"), QJsonObject{{QStringLiteral("path"), state->path},
                                                          {QStringLiteral("mode"), "overwrite"}}}};
      send(
          call,
          [finished](const Reply& reply) {
            finished(reply, reply.result.isEmpty() ? reply.body : reply.result);
          },
          false);
    }
    call->bytes.clear();
  };
  // Each request's answer holds the chain until the next one is sent.
  auto first = step;
  (*first)();
}

void CloudDriveDropBoxClient::downloadFile(CloudDriveFileItemPtr file, bool overwrite,
                                           const QString& destination, FileResponse response,
                                           Progress progress)
{
  downloadPath(file ? file->id_() : QString(), overwrite, destination, std::move(response),
               std::move(progress));
}

void CloudDriveDropBoxClient::downloadFileWithURL(const CloudItemURL& url, bool overwrite,
                                                  const QString& destination, FileResponse response,
                                                  Progress progress)
{
  downloadPath(url.cloudDriveItemId(), overwrite, destination, std::move(response),
               std::move(progress));
}

void CloudDriveDropBoxClient::downloadPath(const QString& path, bool overwrite,
                                           const QString& destination, FileResponse response,
                                           Progress progress)
{
  CloudDriveResponder<CloudDriveFileItemPtr, CloudDriveErrorPtr> answer(std::move(response),
                                                                        std::move(progress));
  if (path.isEmpty())
    return void(answer.answer(nullptr, localError(QStringLiteral("No file to download"))));
  auto existing = [](const QString& target) {
    return CloudDriveNSError::errorWithError(
        {QStringLiteral("NSCocoaErrorDomain"), 516,
         QStringLiteral("A file already exists at %1").arg(target)});
  };
  auto meta = std::make_shared<Call>();
  meta->route = QStringLiteral("files/get_metadata");
  meta->arg = {{QStringLiteral("path"), path}};
  std::weak_ptr<CloudDriveDropBoxClient> weak = weak_from_this();
  send(
      meta,
      [this, weak, answer, overwrite, destination, existing](const Reply& reply) {
        if (reply.status != 200)
          return void(answer.answer(nullptr, errorFor(reply, Route::GetMetadata)));
        if (weak.expired())
          return void(answer.answer(nullptr, localError(QStringLiteral("Cancelled"))));
        auto item = CloudDriveDropBoxFileItem::itemWithFileMeta(parseObject(reply.body));
        if (!destination.isEmpty() && QFileInfo::exists(destination) && !overwrite)
          return void(answer.answer(nullptr, existing(destination)));
        const QString cached = manager_->findCache(*item);
        if (!cached.isEmpty()) {
          if (destination.isEmpty())
            return void(answer.answer(item, nullptr));
          if (QFileInfo::exists(destination) && !QFile::remove(destination))
            return void(answer.answer(nullptr,
                                      CloudDriveNSError::errorWithError(
                                          {QStringLiteral("NSCocoaErrorDomain"), 513,
                                           QStringLiteral("Cannot replace %1").arg(destination)})));
          if (!QFile::copy(cached, destination))
            return void(answer.answer(nullptr,
                                      CloudDriveNSError::errorWithError(
                                          {QStringLiteral("NSCocoaErrorDomain"), 512,
                                           QStringLiteral("Cannot copy to %1").arg(destination)})));
          return void(answer.answer(item, nullptr));
        }
        const QString target =
            destination.isEmpty() ? manager_->cachePathForFile(*item) : destination;
        auto sink = std::make_shared<QSaveFile>(target);
        if (!sink->open(QIODevice::WriteOnly))
          return void(
              answer.answer(nullptr, localError(QStringLiteral("Cannot write %1").arg(target))));
        auto call = std::make_shared<Call>();
        call->content = true;
        call->route = QStringLiteral("files/download");
        call->arg = {{QStringLiteral("path"), item->path()}};
        call->sink = sink.get();
        auto reported = std::make_shared<qint64>(0);
        call->progress = [answer, reported](qint64 done, qint64 total) {
          if (done > *reported) {
            answer.progress(done - *reported, done, total);
            *reported = done;
          }
        };
        CloudDriveManager* manager = manager_;
        const bool intoCache = destination.isEmpty();
        send(
            call,
            [answer, sink, manager, intoCache, target](const Reply& reply) {
              if (reply.status != 200 || reply.localError) {
                sink->cancelWriting();
                return void(answer.answer(nullptr, errorFor(reply, Route::Plain)));
              }
              if (!sink->commit())
                return void(answer.answer(
                    nullptr, localError(QStringLiteral("Cannot write %1").arg(target))));
              auto done = CloudDriveDropBoxFileItem::itemWithFileMeta(parseObject(reply.result));
              if (intoCache)
                manager->addCachedFile(*done, target);
              answer.answer(done, nullptr);
            },
            false);
      },
      false);
}

void CloudDriveDropBoxClient::removeItem(CloudDriveItemPtr item, ItemResponse response)
{
  CloudDriveResponder<CloudDriveItemPtr, CloudDriveErrorPtr> answer(std::move(response));
  if (!item)
    return void(answer.answer(nullptr, localError(QStringLiteral("No item"))));
  auto call = std::make_shared<Call>();
  call->route = QStringLiteral("files/delete_v2");
  call->arg = {{QStringLiteral("path"), item->id_()}};
  send(
      call,
      [answer](const Reply& reply) {
        if (reply.status != 200)
          return void(answer.answer(nullptr, errorFor(reply, Route::Plain)));
        const QJsonObject meta = metadataOf(reply);
        CloudDriveItemPtr removed = CloudDriveDropBoxItem::itemWithMeta(meta);
        answer.answer(removed ? removed : std::make_shared<CloudDriveDropBoxItem>(meta), nullptr);
      },
      false);
}

void CloudDriveDropBoxClient::queryCurrentUser(std::function<void(CloudDriveErrorPtr)> done)
{
  CloudDriveResponder<CloudDriveErrorPtr> answer(std::move(done));
  auto call = std::make_shared<Call>();
  call->route = QStringLiteral("users/get_current_account");
  std::weak_ptr<CloudDriveDropBoxClient> weak = weak_from_this();
  send(
      call,
      [this, weak, answer](const Reply& reply) {
        if (reply.status != 200)
          return void(answer.answer(errorFor(reply, Route::Plain)));
        const QJsonObject body = parseObject(reply.body);
        if (!weak.expired()) {
          userEmail_ = body.value(QLatin1String("email")).toString();
          const QJsonObject team = body.value(QLatin1String("team")).toObject();
          if (!team.isEmpty())
            teamName_ = team.value(QLatin1String("name")).toString();
        }
        answer.answer(nullptr);
      },
      false);
}
