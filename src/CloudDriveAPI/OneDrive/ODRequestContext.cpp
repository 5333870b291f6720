/*
 * Carries out the OneDrive requests against Graph: listing, creating folders, downloading,
 * deleting and uploading. Each context builds a request, passes it to its client and, in the
 * reply, sets result or error before it calls callResponse(). Work that takes several round trips
 * continues from inside the reply: the next page of a listing, the content after the item record,
 * the next chunk of an upload. The client is held weakly and looked up again between round trips,
 * while the callbacks hold the context itself, which therefore lives until its reply.
 */
#include "CloudDriveAPI/OneDrive/ODRequestContext.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveError.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveLocalFile.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODItem.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {

const QString kRoot = QStringLiteral("root");

// Text that is not a JSON object gives an empty object, so later lookups yield empty strings
// instead of failing.
QJsonObject parseObject(const QByteArray& text)
{
  return QJsonDocument::fromJson(text).object();
}

// An empty id means the drive's root: "A1" gives items/A1 and "" gives items/root.
QString itemPath(const QString& id)
{
  return QStringLiteral("items/") + (id.isEmpty() ? kRoot : id);
}

} // namespace

// The base takes the client's request list, so the client must not be null here, though it may go
// away later.
ODRequestContext::ODRequestContext(const std::shared_ptr<CloudDriveODClient>& client)
    : CloudDriveRequestContext(client->requestList()), client_(client)
{}

// Sorts a failure into three kinds: a local one, one without any HTTP status, which keeps the
// network error code, and one the service answered, which carries the HTTP status as its code.
void ODRequestContext::failWith(const CloudDriveODClient::Reply& reply)
{
  if (reply.localError)
    return failWith(4, reply.errorText);
  if (reply.status == 0) {
    error = CloudDriveNSError::errorWithError(
        {QStringLiteral("NSURLErrorDomain"), reply.errorCode, reply.errorText});
    return;
  }
  const QJsonObject body = parseObject(reply.body).value(QLatin1String("error")).toObject();
  // An answer without Graph's error message is quoted itself, cut to 4096 bytes so that a long
  // error page does not become the error text.
  QString text = body.value(QLatin1String("message")).toString();
  if (text.isEmpty())
    text = QString::fromUtf8(reply.body.left(4096));
  error = CloudDriveNSError::errorWithError(
      {QStringLiteral("com.microsoft.graph"), reply.status, text});
}

void ODRequestContext::failWith(qint64 code, const QString& description)
{
  error = CloudDriveLocalFile::fileError(code, description);
}

// Fetches one page and calls itself for the next until the service names no further one;
// callResponse() runs once, at the end or at the first failure. A failure on a later page leaves
// the entries gathered so far in result beside the error.
void ODListFolderContext::listFolder()
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  // Only the first page's address is built here. A later page comes with a complete address from
  // the service, query included, so nothing is added to it.
  if (request.isEmpty()) {
    // folderId wins over folder; with neither set, the root is listed.
    const QString id = !folderId.isEmpty() ? folderId : folder ? folder->id_() : QString();
    request = owner->graphURL(itemPath(id) + QStringLiteral("/children"));
    if (!owner->session().serviceFlags.contains(QLatin1String("NoThumbnails")))
      request.setQuery(QStringLiteral("$expand=thumbnails"));
  }
  auto call = std::make_shared<CloudDriveODClient::Request>();
  // Emptied as it is taken, so request is filled during the reply only if another page follows.
  call->url = std::exchange(request, QUrl());
  auto self = std::static_pointer_cast<ODListFolderContext>(shared_from_this());
  owner->send(call, [self](const CloudDriveODClient::Reply& reply) {
    if (!reply.succeeded()) {
      self->failWith(reply);
      return self->callResponse();
    }
    const QJsonObject page = parseObject(reply.body);
    // Created on the first good page, so an empty folder answers with an empty list and not with
    // no list at all.
    if (!self->result)
      self->result = QList<CloudDriveItemPtr>();
    // itemWithODItem() gives null for an entry that is neither a folder nor a file, and such
    // entries are left out.
    for (const QJsonValue& entry : page.value(QLatin1String("value")).toArray())
      if (CloudDriveItemPtr item = CloudDriveODItem::itemWithODItem(entry.toObject()))
        self->result->append(item);
    const QString next = page.value(QLatin1String("@odata.nextLink")).toString();
    if (next.isEmpty())
      return self->callResponse();
    self->request = QUrl(next);
    self->listFolder();
  });
}

// Creates the folder under parent, or under the root when parent is null. With "rename" the
// service chooses another name if this one is taken, so the name in result can differ from the one
// asked for.
void ODCreateFolderContext::createFolder()
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  auto call = std::make_shared<CloudDriveODClient::Request>();
  call->method = "POST";
  call->url =
      owner->graphURL(itemPath(parent ? parent->id_() : QString()) + QStringLiteral("/children"));
  call->headers = {{"Content-Type", "application/json"}};
  call->body = QJsonDocument(QJsonObject{{QStringLiteral("name"), name},
                                         {QStringLiteral("folder"), QJsonObject()},
                                         {QStringLiteral("@microsoft.graph.conflictBehavior"),
                                          QStringLiteral("rename")}})
                   .toJson(QJsonDocument::Compact);
  auto self = std::static_pointer_cast<ODCreateFolderContext>(shared_from_this());
  owner->send(call, [self](const CloudDriveODClient::Reply& reply) {
    if (reply.succeeded())
      self->result = std::make_shared<CloudDriveODFolderItem>(parseObject(reply.body));
    else
      self->failWith(reply);
    self->callResponse();
  });
}

// Asks for the item's current record first and decides from it: an existing destination fails, a
// cached copy is used, and otherwise downloadContent() fetches the bytes. file is preferred over
// srcURL as the source of the id.
void ODDownloadContext::downloadFile()
{
  auto owner = client();
  const QString id = file ? file->id_() : srcURL ? srcURL->cloudDriveItemId() : QString();
  if (!owner || id.isEmpty()) {
    // Nothing to ask for: still one answer, so the caller's transfer ends.
    failWith(4, QStringLiteral("No file to download"));
    return callResponse();
  }
  auto call = std::make_shared<CloudDriveODClient::Request>();
  call->url = owner->graphURL(itemPath(id));
  auto self = std::static_pointer_cast<ODDownloadContext>(shared_from_this());
  owner->send(call, [self](const CloudDriveODClient::Reply& reply) {
    if (!reply.succeeded()) {
      self->failWith(reply);
      return self->callResponse();
    }
    auto item = std::make_shared<CloudDriveODFileItem>(parseObject(reply.body));
    // The fresh record replaces the caller's, so the cache lookup, the size and the result all
    // describe the file as it is now.
    self->file = item;
    auto owner = self->client();
    if (!owner) {
      self->failWith(4, QStringLiteral("The account was signed out"));
      return self->callResponse();
    }
    // Without overwrite an existing destination fails before any transfer.
    if (!self->dstURL.isEmpty() && !self->overwrite && QFileInfo::exists(self->dstURL)) {
      self->error = CloudDriveLocalFile::fileError(
          516, QStringLiteral("A file already exists at %1").arg(self->dstURL));
      return self->callResponse();
    }
    const QString cached = owner->manager()->findCache(*item);
    if (cached.isEmpty())
      return self->downloadContent();
    // With no destination the cached copy already serves, and nothing is copied.
    if (!self->dstURL.isEmpty())
      self->error = CloudDriveLocalFile::copyCached(cached, self->dstURL, self->overwrite);
    if (!self->error)
      self->result = item;
    self->callResponse();
  });
}

// Needs file to be set and the client alive; downloadFile() holds a strong pointer to the client
// across this call, which is why it is not checked again here.
void ODDownloadContext::downloadContent()
{
  auto owner = client();
  // An empty destination means that the cache itself is the target.
  const bool intoCache = dstURL.isEmpty();
  if (intoCache)
    cachePath = owner->manager()->cachePathForFile(*file);
  // Beside the target, so that the finished file is moved into place and
  // a cut download leaves nothing there.
  auto partial = std::make_shared<CloudDriveLocalFile>(intoCache ? cachePath : dstURL);
  if (!partial->open()) {
    failWith(512, QStringLiteral("Cannot write %1").arg(partial->target()));
    return callResponse();
  }
  auto call = std::make_shared<CloudDriveODClient::Request>();
  call->url = owner->graphURL(itemPath(file->id_()) + QStringLiteral("/content"));
  call->sink = partial->device();
  // Graph answers a content request with a redirect to the place where the bytes are, so this
  // request has to follow it.
  call->followRedirect = true;
  auto self = std::static_pointer_cast<ODDownloadContext>(shared_from_this());
  const qint64 size = file->size();
  owner->send(
      call,
      [self, partial, intoCache](const CloudDriveODClient::Reply& reply) {
        // A cached file may be replaced freely; a destination only with overwrite, which also
        // covers a file that appeared there during the transfer. The callback holds partial, so
        // the file behind the sink stays open until now.
        if (!reply.succeeded())
          self->failWith(reply);
        else
          self->error = partial->commit(intoCache || self->overwrite);
        if (!self->error)
          self->result = self->file;
        self->callResponse();
      },
      [self, size](qint64 done, qint64) {
        // Only growth is reported, so the counts 100, 100, 250 give steps of 100 and 150. A count
        // that repeats or falls back is dropped.
        if (done <= self->bytesProcessed)
          return;
        const qint64 since = done - self->bytesProcessed;
        self->bytesProcessed = done;
        self->callProgress(since, done, size);
      });
}

// Answers with the deleted item itself as result. An item without an entity tag is deleted
// unconditionally.
void ODRemoveContext::remove()
{
  auto owner = client();
  if (!owner || !item) {
    failWith(4, QStringLiteral("No item to delete"));
    return callResponse();
  }
  auto call = std::make_shared<CloudDriveODClient::Request>();
  call->method = "DELETE";
  call->url = owner->graphURL(itemPath(item->id_()));
  // A file changed since it was listed is not deleted.
  const QString eTag = CloudDriveODItem::eTagOf(*item);
  if (!eTag.isEmpty())
    call->headers = {{"If-Match", eTag.toUtf8()}};
  auto self = std::static_pointer_cast<ODRemoveContext>(shared_from_this());
  owner->send(call, [self](const CloudDriveODClient::Reply& reply) {
    if (reply.succeeded())
      self->result = self->item;
    else
      self->failWith(reply);
    self->callResponse();
  });
}

// Sends a copy held in the cache, not the source file, and finish() files that same copy under the
// new item. Up to kSingleUploadBytes it goes in one request; beyond that an upload session is
// opened and sendChunk() takes over.
void ODUploadContext::uploadFile()
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  QString target;
  // An existing item is addressed by its id and its content replaced. A new file is addressed by
  // its path below the parent: parent P1 and name a.txt give items/P1:/a.txt:, to which the action
  // is appended. A name set by the caller is kept in both cases.
  if (dstURL && !dstURL->isEmpty()) {
    if (name.isEmpty())
      name = dstURL->cloudDriveItemName();
    target = itemPath(dstURL->cloudDriveItemId());
  } else {
    if (name.isEmpty())
      name = QFileInfo(srcURL).fileName();
    target = itemPath(parentId) + QLatin1Char(':') + QLatin1Char('/') + name + QLatin1Char(':');
  }
  cachePath = owner->manager()->addFileCacheWithName(name, srcURL, kCloudDriveTypeOneDrive);
  fileStream_ = std::make_unique<QFile>(cachePath);
  if (name.isEmpty() || cachePath.isEmpty() || !fileStream_->open(QIODevice::ReadOnly)) {
    // No copy to send: the upload still answers once.
    failWith(4, QStringLiteral("Cannot read %1").arg(srcURL));
    return callResponse();
  }
  totalBytes = fileStream_->size();
  auto self = std::static_pointer_cast<ODUploadContext>(shared_from_this());
  auto call = std::make_shared<CloudDriveODClient::Request>();
  // Exactly 4194304 bytes still go in one request; one byte more opens a session. An empty file
  // thus stays out of sendChunk(), which could not state a byte range for it.
  if (totalBytes <= kSingleUploadBytes) {
    call->method = "PUT";
    call->url = owner->graphURL(target + QStringLiteral("/content"));
    // The request only borrows the file; the context owns it and is kept alive by the callback
    // until finish() closes it.
    call->upload = fileStream_.get();
    auto old = std::make_shared<qint64>(0);
    owner->send(
        call,
        [self](const CloudDriveODClient::Reply& reply) {
          if (!reply.succeeded()) {
            self->failWith(reply);
            return self->callResponse();
          }
          self->finish(parseObject(reply.body));
        },
        [self, old](qint64 sent, qint64) {
          // sent is a running total while the progress wants the step: totals of 1000 and then
          // 2500 give steps of 1000 and 1500.
          const qint64 since = sent - std::exchange(*old, sent);
          self->callProgress(since, self->bytesProcessed + sent, self->totalBytes);
        });
    return;
  }
  call->method = "POST";
  call->url = owner->graphURL(target + QStringLiteral("/createUploadSession"));
  call->headers = {{"Content-Type", "application/json"}};
  call->body =
      QJsonDocument(QJsonObject{{QStringLiteral("item"),
                                 QJsonObject{{QStringLiteral("name"), name},
                                             {QStringLiteral("@microsoft.graph.conflictBehavior"),
                                              QStringLiteral("replace")}}}})
          .toJson(QJsonDocument::Compact);
  owner->send(call, [self](const CloudDriveODClient::Reply& reply) {
    if (!reply.succeeded()) {
      self->failWith(reply);
      return self->callResponse();
    }
    self->session_ = QUrl(parseObject(reply.body).value(QLatin1String("uploadUrl")).toString());
    // Checked before any of the file's bytes are sent, because the address comes from the answer
    // and not from the configured hosts.
    if (!CloudDriveOAuth::isTrustedBase(self->session_)) {
      self->failWith(4, QStringLiteral("The upload address is not secure"));
      return self->callResponse();
    }
    self->buffer_.resize(kChunkBytes);
    self->sendChunk();
  });
}

// Sends one chunk and, from its reply, calls itself for the next, so a single chunk is under way
// at a time and the file is read in order.
void ODUploadContext::sendChunk()
{
  auto owner = client();
  if (!owner) {
    failWith(4, QStringLiteral("The account was signed out"));
    return callResponse();
  }
  // One buffer, filled in place.
  buffer_.resize(kChunkBytes);
  qint64 filled = 0;
  // A read may return less than asked for; the loop goes on until the chunk is full or the file
  // ends, so only the last chunk can be short.
  while (filled < kChunkBytes) {
    const qint64 n = fileStream_->read(buffer_.data() + filled, kChunkBytes - filled);
    if (n < 0) {
      failWith(4, QStringLiteral("Cannot read %1").arg(cachePath));
      return callResponse();
    }
    if (n == 0)
      break;
    filled += n;
  }
  if (filled == 0) {
    // Every byte was sent and the service named no item.
    failWith(4, QStringLiteral("The upload ended without an item"));
    return callResponse();
  }
  buffer_.resize(filled);
  auto call = std::make_shared<CloudDriveODClient::Request>();
  call->method = "PUT";
  call->url = session_;
  // The upload address carries its own authorisation.
  call->authorized = false;
  // The range is inclusive, hence the minus one. A file of 12582912 bytes goes as 0-5242879,
  // 5242880-10485759 and 10485760-12582911, each followed by /12582912.
  call->headers = {{"Content-Length", QByteArray::number(filled)},
                   {"Content-Range", QStringLiteral("bytes %1-%2/%3")
                                         .arg(bytesProcessed)
                                         .arg(bytesProcessed + filled - 1)
                                         .arg(totalBytes)
                                         .toLatin1()}};
  call->body = buffer_;
  auto self = std::static_pointer_cast<ODUploadContext>(shared_from_this());
  // Starts at zero for each chunk, since sent counts within the chunk; bytesProcessed adds the
  // chunks before it.
  auto old = std::make_shared<qint64>(0);
  owner->send(
      call,
      [self, filled](const CloudDriveODClient::Reply& reply) {
        if (!reply.succeeded()) {
          self->failWith(reply);
          return self->callResponse();
        }
        const QJsonObject answer = parseObject(reply.body);
        // The answer to the last chunk is the item itself, recognised by its id; earlier ones only
        // confirm the chunk.
        if (answer.contains(QLatin1String("id")))
          return self->finish(answer);
        // Moved on only after the service accepted the chunk, and before the next call, which
        // reads it as the start of its range.
        self->bytesProcessed += filled;
        self->sendChunk();
      },
      [self, old](qint64 sent, qint64) {
        const qint64 since = sent - std::exchange(*old, sent);
        self->callProgress(since, self->bytesProcessed + sent, self->totalBytes);
      });
}

// The stream is closed before its file is filed in the cache. If the client is gone only the
// filing is skipped, since the upload itself succeeded.
void ODUploadContext::finish(const QJsonObject& odItem)
{
  fileStream_.reset();
  auto item = std::make_shared<CloudDriveODFileItem>(odItem);
  if (auto owner = client())
    owner->manager()->addCachedFile(*item, cachePath);
  result = item;
  callResponse();
}
