// The Google Drive client against a fake Drive service: listing pages and
// what they leave out, the upload forms by size and target, retries of
// transient failures, downloads through the cache, errors with the
// service's answer, and progress as differences.
#include "common/CloudAnswer.h"
#include "common/LoopbackHttpServer.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleClient.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleItem.h"
#include "CloudDriveAPI/GoogleDrive/GoogleDriveQueryContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace tessarin::test;
using Server = LoopbackHttpServer;

namespace {

// The size is a string because Drive sends 64-bit numbers that way. The time is fixed, so two
// calls with the same id describe the same version, which the cache test relies on. resource("a")
// gives a.pdf with size "10".
QJsonObject resource(const QString& id, const QString& mime = "application/pdf", qint64 size = 10)
{
  return {{"id", id},
          {"name", id + ".pdf"},
          {"mimeType", mime},
          {"modifiedTime", "2026-03-04T05:06:07.000Z"},
          {"size", QString::number(size)}};
}

Server::Response ok(const QJsonObject& body)
{
  return {200, {{"Content-Type", "application/json"}}, QJsonDocument(body).toJson()};
}

template <typename Result> using Answer = CloudAnswer<Result>;

// The JSON part and the media part's type of a multipart body.
std::pair<QJsonObject, QByteArray> partsOf(const QByteArray& body)
{
  // Works line by line and ignores the boundary. This needs the metadata to be JSON on a single
  // line: only the first line that starts with a brace is parsed, so indented JSON would give an
  // empty object.
  const QList<QByteArray> parts = body.split('\n');
  QJsonObject metadata;
  QByteArray mediaType;
  // The media type is the one Content-Type line that is not JSON. The prefix "Content-Type: " is
  // 14 characters long, hence mid(14), and trimming removes the carriage return left by the split.
  for (int i = 0; i < parts.size(); ++i) {
    if (parts[i].startsWith('{') && metadata.isEmpty())
      metadata = QJsonDocument::fromJson(parts[i].trimmed()).object();
    else if (parts[i].startsWith("Content-Type: ") && !parts[i].contains("application/json"))
      mediaType = parts[i].mid(14).trimmed();
  }
  return {metadata, mediaType};
}

struct GoogleTest : testing::Test {
  GoogleTest()
  {
    EXPECT_TRUE(server.listen());
    // A process-wide setting: repeated requests wait one millisecond, so the retry tests do not
    // spend seconds. The destructor sets it to 1000 again.
    CloudDriveHttp::setRetryDelayMs(1);
    manager.setFileCachePath(dir.filePath("cache"));
    CloudDriveGoogleClient::Hosts hosts;
    hosts.token = server.url("/token");
    hosts.api = server.url("/drive/v3");
    hosts.upload = server.url("/upload/drive/v3");
    // Built directly from tokens, with no provider or sign-in involved. The client receives a
    // plain pointer to the manager, which is declared earlier and so is destroyed later.
    client = std::make_shared<CloudDriveGoogleClient>(
        &manager, hosts, GoogleAuthorization{"ann@example.com", "token-1", "refresh-1", {}});
  }
  ~GoogleTest() override { CloudDriveHttp::setRetryDelayMs(1000); }

  QString localFile(const QString& name, qint64 size)
  {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(size, 'g');
    // Puts the block number into every 4093rd byte, so the content is not uniform: byte 4093 holds
    // 1, byte 8186 holds 2, and the value wraps once it no longer fits a char.
    for (qint64 i = 0; i < size; i += 4093)
      bytes[i] = char(i / 4093);
    file.write(bytes);
    // The file is closed as the function returns, so its bytes are flushed before the caller can
    // use the path.
    return file.fileName();
  }

  QTemporaryDir dir;
  Server server;
  CloudDriveManager manager;
  std::shared_ptr<CloudDriveGoogleClient> client;
};

TEST_F(GoogleTest, ListingSkipsTrashedFilesKeepsPageOrderAndAnErrorGivesNoEntries)
{
  // Zero serves both pages; any other value makes the second one fail. The route holds a
  // reference, so changing it later takes effect.
  int failOn = 0;
  server.route("GET", "/drive/v3/files", [&](const Server::Request& r) {
    const QUrlQuery query(QString::fromLatin1(r.query));
    const QString token = query.queryItemValue("pageToken");
    // Fails every time it is asked, so repeating the request cannot rescue the listing.
    if (failOn && token == "p2")
      return Server::Response{500, {}, "{}"};
    QJsonObject trashed = resource("t");
    trashed.insert("trashed", true);
    // The first page names p2 as the next; the second names none, which ends the listing.
    if (token.isEmpty())
      return ok({{"files", QJsonArray{resource("a"), trashed,
                                      resource("sub", "application/vnd.google-apps.folder")}},
                 {"nextPageToken", "p2"}});
    return ok({{"files", QJsonArray{resource("b")}}});
  });
  // The optional keeps two outcomes apart: an empty folder is an empty list, a failure is no list
  // at all.
  Answer<std::optional<QList<CloudDriveItemPtr>>> listed;
  client->listFolderWithId(QString(), listed.callback());
  listed.wait();
  ASSERT_FALSE(listed.error);
  QStringList ids;
  // Folders get a slash, so one comparison covers the order of the pages, the kind of each entry
  // and the missing trashed file.
  for (const CloudDriveItemPtr& item : *listed.result)
    ids << item->id_() + (dynamic_cast<const CloudDriveFolderItem*>(item.get()) ? "/" : "");
  EXPECT_EQ(ids, (QStringList{"a", "sub/", "b"}));
  const QUrlQuery first(QString::fromLatin1(server.requests().first().query));
  // An empty folder id is asked for as root. The query does not exclude trashed files, so the
  // client has to drop them from the answer.
  EXPECT_EQ(first.queryItemValue("q", QUrl::FullyDecoded), "'root' in parents");
  EXPECT_EQ(server.requests().first().headers.value("authorization"), "Bearer token-1");

  failOn = 2;
  Answer<std::optional<QList<CloudDriveItemPtr>>> failed;
  client->listFolderWithId("F", failed.callback());
  failed.wait();
  EXPECT_TRUE(failed.error);
  // The first page had arrived by then, but a partial listing must not be handed over.
  EXPECT_FALSE(failed.result);
}

TEST_F(GoogleTest, UploadsCreateOrUpdateWithTheirTypeAndGoResumableAboveFiveMiB)
{
  QList<Server::Request> uploads;
  QByteArray received;
  // Serves two forms: a small upload sends everything in this request, a resumable one only opens
  // a session and is told where to send its parts.
  server.route("POST", "/upload/drive/v3/files", [&](const Server::Request& r) {
    uploads << r;
    if (QUrlQuery(QString::fromLatin1(r.query)).queryItemValue("uploadType") == "resumable")
      return Server::Response{200, {{"Location", server.url("/session/1").toString().toUtf8()}}};
    return ok(resource("new"));
  });
  server.route("PATCH", "/upload/drive/v3/files/old-id", [&](const Server::Request& r) {
    uploads << r;
    return ok(resource("old-id"));
  });
  server.route("PUT", "/session/1", [&](const Server::Request& r) {
    uploads << r;
    received += r.body;
    // The range ends with the total size. After the first part 5242880 bytes are in and the total
    // is 6291456, so 308 asks for more; after the second part both agree and the file's record is
    // returned.
    const QByteArray range = r.headers.value("content-range");
    if (!range.endsWith(QByteArray::number(received.size())))
      return Server::Response{308, {}, {}};
    return ok(resource("big", "application/pdf", received.size()));
  });

  struct Case {
    const char* name;
    qint64 size;
    QString parent;
    std::optional<CloudItemURL> destination;
    QByteArray method;
    QJsonValue parents;
    QByteArray mediaType;
  };
  const CloudItemURL existing =
      CloudItemURL::URLWithCloud("clouddrive-google", "ann@example.com", "old-id", "kept.pdf");
  // QJsonObject gives Undefined for a key that is not there, so this value demands that parents is
  // absent, which null or an empty array would not satisfy.
  const QJsonValue none(QJsonValue::Undefined);
  // In the third case a destination is given along with a folder: the existing file is updated and
  // the folder is not sent. The last has an extension without a known type and falls back to the
  // general binary one.
  const QList<Case> cases = {
      {"up.pdf", 100, QString(), std::nullopt, "POST", none, "application/pdf"},
      {"up.pdf", 100, "P", std::nullopt, "POST", QJsonArray{"P"}, "application/pdf"},
      {"up.pdf", 100, "P", existing, "PATCH", none, "application/pdf"},
      {"notes.zzqx", 100, QString(), std::nullopt, "POST", none, "binary/octet-stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uploads.clear();
    Answer<CloudDriveFileItemPtr> uploaded;
    client->updloadFileWithURL(localFile(c.name, c.size), QString(), c.parent, c.destination,
                               uploaded.callback(), nullptr);
    uploaded.wait();
    ASSERT_FALSE(uploaded.error) << uploaded.error->errorDesc().toStdString();
    // A small file takes exactly one request, with metadata and content together.
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().method, c.method);
    const auto [metadata, mediaType] = partsOf(uploads.first().body);
    EXPECT_EQ(metadata.value("parents"), c.parents);
    EXPECT_EQ(mediaType, c.mediaType);
    if (c.destination)
      EXPECT_EQ(uploaded.result->id_(), "old-id");
  }

  uploads.clear();
  // 6 MiB is 6291456 bytes. Parts hold 5 MiB, or 5242880 bytes, so the first covers 0 to 5242879
  // and the second the remaining 1048576 bytes.
  const qint64 big = 6 * 1024 * 1024;
  Answer<CloudDriveFileItemPtr> resumable;
  client->updloadFileWithURL(localFile("big.pdf", big), QString(), QString(), std::nullopt,
                             resumable.callback(), nullptr);
  resumable.wait();
  ASSERT_FALSE(resumable.error) << resumable.error->errorDesc().toStdString();
  QStringList ranges;
  for (const auto& r : uploads)
    if (r.method == "PUT")
      ranges << QString::fromLatin1(r.headers.value("content-range"));
  EXPECT_EQ(ranges, (QStringList{"bytes 0-5242879/6291456", "bytes 5242880-6291455/6291456"}));
  EXPECT_EQ(received.size(), big);
  // The first request is the one that opens the session, and it already announces the full size.
  EXPECT_EQ(uploads.first().headers.value("x-upload-content-length"), "6291456");
}

TEST_F(GoogleTest, TransientFailuresAreSentAgainTwiceAndThenAnsweredOnce)
{
  struct Case {
    int failures;
    bool succeeds;
  };
  // Three attempts are the limit. Two failures leave the third to succeed; three use them all up
  // and the error is delivered. Either way the service sees three calls.
  for (const Case& c : QList<Case>{{2, true}, {3, false}}) {
    SCOPED_TRACE(c.failures);
    int calls = 0;
    // The route refers to this round's calls and c, and the next round replaces it before it is
    // used again.
    server.route("POST", "/upload/drive/v3/files", [&](const Server::Request&) {
      return ++calls <= c.failures ? Server::Response{503, {}, "busy"} : ok(resource("up"));
    });
    Answer<CloudDriveFileItemPtr> uploaded;
    client->updloadFileWithURL(localFile("up.pdf", 10), QString(), QString(), std::nullopt,
                               uploaded.callback(), nullptr);
    uploaded.wait();
    EXPECT_EQ(!uploaded.error, c.succeeds);
    EXPECT_EQ(calls, 3);
    // A finished upload must leave the client's list of running queries, whether it succeeded or
    // failed.
    EXPECT_TRUE(client->queryContexts().isEmpty());
  }
}

TEST_F(GoogleTest, DownloadsUseTheCachedVersionAndAMissingFileSaysWhy)
{
  // The same path gives the record or the content, and only alt=media tells them apart.
  server.route("GET", "/drive/v3/files/f1", [](const Server::Request& r) {
    if (r.query.contains("alt=media"))
      return Server::Response{200, {}, QByteArray(10, 'd')};
    return ok(resource("f1"));
  });
  server.route("GET", "/drive/v3/files/gone",
               Server::Response{404, {}, R"({"error":{"message":"File not found: gone."}})"});
  const auto item = std::make_shared<CloudDriveGoogleFileItem>(resource("f1"));
  Answer<CloudDriveFileItemPtr> first;
  client->downloadFile(item, false, QString(), first.callback(), nullptr);
  first.wait();
  ASSERT_FALSE(first.error) << first.error->errorDesc().toStdString();
  // One request for the record and one for the content, which then stays in the cache.
  EXPECT_EQ(server.requests().size(), 2);
  EXPECT_FALSE(manager.getCachedFilePath(*first.result).isEmpty());

  server.clearRequests();
  Answer<CloudDriveFileItemPtr> again;
  client->downloadFile(item, false, dir.filePath("copy.pdf"), again.callback(), nullptr);
  again.wait();
  EXPECT_FALSE(again.error);
  // The record is still requested, to learn whether the cached version is current. The content is
  // not, so the copy at the target must come from the cache.
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_FALSE(server.requests().first().query.contains("alt=media"));
  EXPECT_TRUE(QFile::exists(dir.filePath("copy.pdf")));

  Answer<CloudDriveFileItemPtr> missing;
  client->downloadFile(std::make_shared<CloudDriveGoogleFileItem>(resource("gone")), false,
                       QString(), missing.callback(), nullptr);
  missing.wait();
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->errorType(), 201);
  EXPECT_TRUE(missing.error->errorDesc().contains("\nFile not found") ||
              missing.error->errorDesc().contains("File not found: gone."))
      << missing.error->errorDesc().toStdString();
  // The line break shows that the service's message is joined to a text of the client's own.
  EXPECT_TRUE(missing.error->errorDesc().contains('\n'));
}

TEST_F(GoogleTest, AnUploadWithoutACacheCopyStillAnswersOnce)
{
  // Folders cannot be created under /proc, even by root, so the cache copy is sure to fail.
  manager.setFileCachePath("/proc/no-such-folder");
  Answer<CloudDriveFileItemPtr> uploaded;
  client->updloadFileWithURL(localFile("up.pdf", 10), QString(), QString(), std::nullopt,
                             uploaded.callback(), nullptr);
  uploaded.wait();
  EXPECT_TRUE(uploaded.error);
  // The cache copy comes before the request, so its failure ends the upload with nothing sent.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GoogleTest, ProgressReportsTheDifferenceFromThePreviousReport)
{
  auto context = std::make_shared<GoogleRemoveContext>(client);
  QList<qint64> since;
  // Only the first argument, the step, is recorded. Totals of 100, 250 and 400 give steps of 100,
  // 150 and 150, which add up to 400 again.
  context->progress = [&](qint64 step, qint64, qint64) { since << step; };
  for (qint64 soFar : {100, 250, 400})
    context->callProgress(soFar, 400);
  EXPECT_EQ(since, (QList<qint64>{100, 150, 150}));
}

} // namespace
