/*
 * Carries out the calls of a Google Drive account: creating and listing folders, uploading,
 * downloading and deleting. A context builds a request, hands it to the account client and
 * returns; the reply callback then stores result or error and answers through callResponse. The
 * callbacks hold a shared pointer to their context, so it lives until the reply comes and must be
 * owned by a shared_ptr before it starts. The client is locked anew for each request, so a
 * sign-out between two of them ends the call with an error.
 */
#include "CloudDriveAPI/GoogleDrive/GoogleDriveQueryContext.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveLocalFile.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleError.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleItem.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QUrlQuery>

namespace {

const QString kFileFields =
    QStringLiteral("kind,mimeType,id,name,thumbnailLink,trashed,modifiedTime,size");
// nextPageToken has to stay in this list: without it the reply would carry no token and listFolder
// would stop after the first page.
const QString kListFields = QStringLiteral(
    "kind,nextPageToken,files(mimeType,id,name,thumbnailLink,trashed,modifiedTime,size)");
const QByteArray kBoundary = "tessarin-part-boundary";

QJsonObject parseObject(const QByteArray& text)
{
  return QJsonDocument::fromJson(text).object();
}

// Values are percent-encoded first because QUrlQuery leaves a "+" as it stands, which servers
// commonly read as a space; "a+b" travels as "a%2Bb". A query already on url is replaced.
QUrl withQuery(QUrl url, const QList<QPair<QString, QString>>& items)
{
  QUrlQuery query;
  for (const auto& [key, value] : items)
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
  url.setQuery(query);
  return url;
}

QString mimeTypeOf(const QString& name)
{
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  return type.isDefault() ? QStringLiteral("binary/octet-stream") : type.name();
}

} // namespace

GoogleDriveQueryContext::GoogleDriveQueryContext(
    const std::shared_ptr<CloudDriveGoogleClient>& client)
    : CloudDriveRequestContext(client->requestList()), client_(client)
{}

// bytesProcessed holds the highest total reported so far. Totals of 100, 80 and 250 give steps of
// 100, none and 150, so a repeated or falling total is not counted twice.
void GoogleDriveQueryContext::callProgress(qint64 soFar, qint64 total)
{
  const qint64 since = soFar - bytesProcessed;
  if (since <= 0)
    return;
  bytesProcessed = soFar;
  CloudDriveRequestContext::callProgress(since, soFar, total);
}

// Sorts a failed reply into three kinds: no HTTP status and no local cause is a network error, a
// local cause becomes code 4, the rest keeps its HTTP status. This only records the error; the
// caller still has to call callResponse.
void GoogleDriveQueryContext::failWith(const CloudDriveGoogleClient::Reply& reply)
{
  if (reply.status == 0 && !reply.localError) {
    error = CloudDriveGoogleError::errorWithError(
        {QStringLiteral("NSURLErrorDomain"), reply.errorCode, reply.errorText});
    return;
  }
  if (reply.localError)
    return failWith(4, reply.errorText);
  error = CloudDriveGoogleError::errorWithError(
      {QStringLiteral("com.google.HTTPStatus"), reply.status,
       QStringLiteral("The operation couldn’t be completed. (com.google.HTTPStatus error %1.)")
           .arg(reply.status)},
      reply.body.left(4096));
}

void GoogleDriveQueryContext::failWith(qint64 code, const QString& description)
{
  error = CloudDriveGoogleError::errorWithError(
      {QStringLiteral("NSCocoaErrorDomain"), code, description});
}

void GoogleCreateFolderContext::start()
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  QJsonObject resource{{QStringLiteral("name"), name},
                       {QStringLiteral("mimeType"), CloudDriveGoogleItem::kFolderMimeType}};
  if (parent)
    resource.insert(QStringLiteral("parents"), QJsonArray{parent->id_()});
  auto call = std::make_shared<CloudDriveGoogleClient::Request>();
  call->method = "POST";
  call->url =
      withQuery(owner->apiURL(QStringLiteral("files")), {{QStringLiteral("fields"), kFileFields}});
  call->headers = {{"Content-Type", "application/json"}};
  call->body = QJsonDocument(resource).toJson(QJsonDocument::Compact);
  auto self = std::static_pointer_cast<GoogleCreateFolderContext>(shared_from_this());
  owner->send(call, [self](const CloudDriveGoogleClient::Reply& reply) {
    if (reply.succeeded())
      self->result = std::make_shared<CloudDriveGoogleFolderItem>(parseObject(reply.body));
    else
      self->failWith(reply);
    self->callResponse();
  });
}

// Fetches one page and runs again from the reply while a page token comes back. Items gather in
// entries, and result is set only after the last page, so a failure midway never passes for a
// complete listing.
void GoogleListFolderContext::listFolder()
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  // An explicit folderId wins over folder; with neither, Drive's alias "root" is listed. The
  // choice is kept in the member, so later pages ask for the same folder.
  if (folderId.isEmpty())
    folderId = folder ? folder->id_() : QStringLiteral("root");
  QList<QPair<QString, QString>> query{
      {QStringLiteral("q"), QStringLiteral("'%1' in parents").arg(folderId)},
      {QStringLiteral("fields"), kListFields}};
  if (!nextPageToken.isEmpty())
    query.append({QStringLiteral("pageToken"), nextPageToken});
  auto call = std::make_shared<CloudDriveGoogleClient::Request>();
  call->url = withQuery(owner->apiURL(QStringLiteral("files")), query);
  auto self = std::static_pointer_cast<GoogleListFolderContext>(shared_from_this());
  owner->send(call, [self](const CloudDriveGoogleClient::Reply& reply) {
    if (!reply.succeeded()) {
      self->failWith(reply);
      self->entries.clear();
      return self->callResponse();
    }
    const QJsonObject page = parseObject(reply.body);
    for (const QJsonValue& value : page.value(QLatin1String("files")).toArray()) {
      const QJsonObject resource = value.toObject();
      // The query does not exclude the trash, so trashed items are skipped here. A page can thus
      // add nothing and still be followed by another.
      if (!resource.value(QLatin1String("trashed")).toBool())
        self->entries.append(CloudDriveGoogleItem::itemWithDriveFile(resource));
    }
    self->nextPageToken = page.value(QLatin1String("nextPageToken")).toString();
    if (!self->nextPageToken.isEmpty())
      return self->listFolder();
    self->result = self->entries;
    self->callResponse();
  });
}

// Puts the source into the cache and sends it from there. Small files go with their metadata in
// one multipart request; larger ones open a resumable session that sendChunk feeds. Both end in
// finish on success.
void GoogleUploadFileContext::uploadFile()
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  if (!QFileInfo(srcURL).isReadable()) {
    failWith(260, QStringLiteral("The file %1 couldn’t be opened.").arg(srcURL));
    return callResponse();
  }
  const bool replace = dstURL && !dstURL->isEmpty();
  if (name.isEmpty())
    name = replace ? dstURL->cloudDriveItemName() : QFileInfo(srcURL).fileName();
  mimeType_ = mimeTypeOf(name);
  // Size and content are read from this cached file from here on, not from srcURL.
  cachePath = owner->manager()->addFileCacheWithName(name, srcURL, kCloudDriveTypeGoogle);
  file_ = std::make_unique<QFile>(cachePath);
  if (cachePath.isEmpty() || !file_->open(QIODevice::ReadOnly)) {
    // No copy to send: the upload still answers once.
    failWith(4, QStringLiteral("Cannot copy %1 for the upload").arg(srcURL));
    return callResponse();
  }
  totalBytes_ = file_->size();
  resource_ = {{QStringLiteral("name"), name}};
  // Only a new file gets parents: Drive does not accept the field in an update, and a replaced
  // file stays where it is.
  if (!replace && !parentId.isEmpty())
    resource_.insert(QStringLiteral("parents"), QJsonArray{parentId});
  const QString path =
      replace ? QStringLiteral("files/") + dstURL->cloudDriveItemId() : QStringLiteral("files");
  // A file of exactly the limit still goes as multipart. So does an empty one, which sendChunk
  // could not send because it treats a read of 0 bytes as a failure.
  const bool multipart = totalBytes_ <= CloudDriveGoogleClient::kMultipartLimit;
  auto call = std::make_shared<CloudDriveGoogleClient::Request>();
  call->method = replace ? "PATCH" : "POST";
  call->url = withQuery(owner->uploadURL(path),
                        {{QStringLiteral("uploadType"),
                          multipart ? QStringLiteral("multipart") : QStringLiteral("resumable")},
                         {QStringLiteral("fields"), kFileFields}});
  const QByteArray metadata = QJsonDocument(resource_).toJson(QJsonDocument::Compact);
  auto self = std::static_pointer_cast<GoogleUploadFileContext>(shared_from_this());
  if (multipart) {
    call->headers = {{"Content-Type", "multipart/related; boundary=" + kBoundary}};
    // Drive expects the metadata part before the content. The whole file is held in memory here,
    // which the size limit keeps bounded.
    call->body = "--" + kBoundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" +
                 metadata + "\r\n--" + kBoundary + "\r\nContent-Type: " + mimeType_.toLatin1() +
                 "\r\n\r\n" + file_->readAll() + "\r\n--" + kBoundary + "--\r\n";
    // Everything in the body besides the file, taken off the sent count so that progress is in
    // file bytes. With 300 bytes of overhead and a 1000-byte file, 200 sent reports 0, 800 reports
    // 500 and 1300 reports 1000.
    const qint64 overhead = call->body.size() - totalBytes_;
    owner->send(
        call,
        [self](const CloudDriveGoogleClient::Reply& reply) {
          if (!reply.succeeded()) {
            self->failWith(reply);
            return self->callResponse();
          }
          self->finish(reply.body);
        },
        [self, overhead](qint64 sent, qint64) {
          self->callProgress(std::clamp<qint64>(sent - overhead, 0, self->totalBytes_),
                             self->totalBytes_);
        });
    return;
  }
  call->headers = {{"Content-Type", "application/json; charset=UTF-8"},
                   {"X-Upload-Content-Type", mimeType_.toLatin1()},
                   {"X-Upload-Content-Length", QByteArray::number(totalBytes_)}};
  call->body = metadata;
  owner->send(call, [self](const CloudDriveGoogleClient::Reply& reply) {
    if (!reply.succeeded()) {
      self->failWith(reply);
      return self->callResponse();
    }
    self->session_ = QUrl(QString::fromUtf8(reply.header("Location")));
    // Checked before the first chunk, so no file content goes to an address that does not pass.
    if (!CloudDriveOAuth::isTrustedBase(self->session_)) {
      self->failWith(4, QStringLiteral("The upload address is not secure"));
      return self->callResponse();
    }
    self->sendChunk();
  });
}

// Sends the bytes from sent_ on and runs again from its own reply while the service answers 308.
// Each round seeks to sent_, so that field alone decides what goes out next.
void GoogleUploadFileContext::sendChunk()
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  // One buffer, filled in place.
  buffer_.resize(CloudDriveGoogleClient::kChunkBytes);
  file_->seek(sent_);
  const qint64 filled = file_->read(buffer_.data(), buffer_.size());
  // Also reached if every byte is sent and the service still answers 308: sent_ equals
  // totalBytes_, the read gives 0 and the loop ends.
  if (filled <= 0) {
    failWith(4, QStringLiteral("Cannot read %1").arg(cachePath));
    return callResponse();
  }
  buffer_.resize(filled);
  auto call = std::make_shared<CloudDriveGoogleClient::Request>();
  call->method = "PUT";
  call->url = session_;
  // The range counts from 0 and includes its last byte, hence the minus 1. A 250-byte file in
  // chunks of 100 would give 0-99/250, 100-199/250 and 200-249/250.
  call->headers = {{"Content-Range", QStringLiteral("bytes %1-%2/%3")
                                         .arg(sent_)
                                         .arg(sent_ + filled - 1)
                                         .arg(totalBytes_)
                                         .toLatin1()}};
  call->body = buffer_;
  auto self = std::static_pointer_cast<GoogleUploadFileContext>(shared_from_this());
  const qint64 from = sent_;
  owner->send(
      call,
      [self, filled](const CloudDriveGoogleClient::Reply& reply) {
        // 308: the service has the chunk and waits for the next.
        if (reply.status == 308 && !reply.localError) {
          self->sent_ += filled;
          return self->sendChunk();
        }
        if (!reply.succeeded()) {
          self->failWith(reply);
          return self->callResponse();
        }
        self->finish(reply.body);
      },
      [self, from](qint64 sent, qint64) { self->callProgress(from + sent, self->totalBytes_); });
}

// Closes the file before the manager registers it as the cached content of the new item. If the
// account is gone by now, the upload still succeeds and only the registration is skipped.
void GoogleUploadFileContext::finish(const QByteArray& answer)
{
  file_.reset();
  auto item = std::make_shared<CloudDriveGoogleFileItem>(parseObject(answer));
  if (auto owner = client())
    owner->manager()->addCachedFile(*item, cachePath);
  result = item;
  callResponse();
}

// Asks for the metadata even when file is already set, because the cache is searched with the item
// as Drive describes it now. Only a miss leads to downloadMedia.
void GoogleDownloadFileContext::downloadFile()
{
  auto owner = client();
  const QString id = srcURL && !srcURL->isEmpty() ? srcURL->cloudDriveItemId()
                     : file                       ? file->id_()
                                                  : QString();
  if (!owner || id.isEmpty()) {
    // Nothing to ask for: still one answer, so the caller's transfer ends.
    failWith(4, QStringLiteral("No file to download"));
    return callResponse();
  }
  auto call = std::make_shared<CloudDriveGoogleClient::Request>();
  call->url = withQuery(owner->apiURL(QStringLiteral("files/") + id),
                        {{QStringLiteral("fields"), kFileFields}});
  auto self = std::static_pointer_cast<GoogleDownloadFileContext>(shared_from_this());
  owner->send(call, [self, id](const CloudDriveGoogleClient::Reply& reply) {
    if (!reply.succeeded()) {
      self->failWith(reply);
      return self->callResponse();
    }
    auto item = std::make_shared<CloudDriveGoogleFileItem>(parseObject(reply.body));
    self->file = item;
    auto owner = self->client();
    const QString cached = owner ? owner->manager()->findCache(*item) : QString();
    if (cached.isEmpty())
      return self->downloadMedia(id);
    if (!self->dstURL.isEmpty())
      self->error = CloudDriveLocalFile::copyCached(cached, self->dstURL, self->overwrite);
    if (!self->error)
      self->result = item;
    self->callResponse();
  });
}

void GoogleDownloadFileContext::downloadMedia(const QString& id)
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  const bool intoCache = dstURL.isEmpty();
  if (intoCache)
    cachePath = owner->manager()->cachePathForFile(*file);
  auto partial = std::make_shared<CloudDriveLocalFile>(intoCache ? cachePath : dstURL);
  if (!partial->open()) {
    failWith(512, QStringLiteral("Cannot write %1").arg(partial->target()));
    return callResponse();
  }
  auto call = std::make_shared<CloudDriveGoogleClient::Request>();
  call->url = withQuery(owner->apiURL(QStringLiteral("files/") + id),
                        {{QStringLiteral("alt"), QStringLiteral("media")}});
  // The content goes to this device, so the callback below holds partial until the transfer is
  // over.
  call->sink = partial->device();
  auto self = std::static_pointer_cast<GoogleDownloadFileContext>(shared_from_this());
  const qint64 size = file->size();
  owner->send(
      call,
      [self, partial, intoCache](const CloudDriveGoogleClient::Reply& reply) {
        // Nothing is committed after a failed reply, and a commit can fail too, so result is set
        // only while error is empty. A cache file is replaced without asking, a chosen destination
        // only with overwrite.
        if (!reply.succeeded())
          self->failWith(reply);
        else
          self->error = partial->commit(intoCache || self->overwrite);
        if (!self->error)
          self->result = self->file;
        self->callResponse();
      },
      [self, size](qint64 done, qint64) { self->callProgress(done, size); });
}

// Drive's DELETE removes the item for good instead of moving it to the trash. The item passed in
// becomes the result, since the reply brings no resource to read.
void GoogleRemoveContext::start()
{
  auto owner = client();
  if (!owner || !item) {
    failWith(4, QStringLiteral("No item to delete"));
    return callResponse();
  }
  auto call = std::make_shared<CloudDriveGoogleClient::Request>();
  call->method = "DELETE";
  call->url = owner->apiURL(QStringLiteral("files/") + item->id_());
  auto self = std::static_pointer_cast<GoogleRemoveContext>(shared_from_this());
  owner->send(call, [self](const CloudDriveGoogleClient::Reply& reply) {
    if (reply.succeeded())
      self->result = self->item;
    else
      self->failWith(reply);
    self->callResponse();
  });
}
