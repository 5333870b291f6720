// The Dropbox client against a fake service: paged listing, the upload
// roads by size, downloads through the cache, status codes as error
// types, and one token refresh per request.
#include "common/LoopbackHttpServer.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/DropBox/CloudDriveDropBoxClient.h"
#include "CloudDriveAPI/DropBox/CloudDriveDropBoxItem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin::test;
using Server = LoopbackHttpServer;

namespace {

// The upload cases are sized from the client's own chunk length, so they keep testing the boundary
// if that length changes.
constexpr qint64 kChunk = CloudDriveDropBoxClient::kChunkBytes;

// The compact form has no line breaks. That matters because the download route puts this text in a
// response header, where a line break would end the header.
QByteArray json(const QJsonObject& object)
{
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The argument travels in a header when the body carries file bytes, and in the body otherwise. An
// absent header gives an empty value, which selects the body.
QJsonObject argOf(const Server::Request& request)
{
  const QByteArray header = request.headers.value("dropbox-api-arg");
  return QJsonDocument::fromJson(header.isEmpty() ? request.body : header).object();
}

// The name is the last part of the path, so "/Docs/a.pdf" gives "a.pdf". JSON numbers are doubles
// here, which hold whole numbers exactly up to 2^53, far above the sizes used.
QJsonObject fileMeta(const QString& path, qint64 size)
{
  return {{".tag", "file"},
          {"name", path.section('/', -1)},
          {"path_display", path},
          {"server_modified", "2026-03-04T05:06:07Z"},
          {"size", double(size)}};
}

Server::Response ok(const QJsonObject& body)
{
  return {200, {{"Content-Type", "application/json"}}, json(body)};
}

Server::Response failure(int status, const QByteArray& body = "{}")
{
  return {status, {{"Content-Type", "application/json"}}, body};
}

// Runs the event loop until the flag is set (bounded).
void waitFor(const bool& done)
{
  // The flag is taken by reference because a callback run by processEvents changes it during the
  // loop. After 20 seconds without an answer the assertion fails, but it leaves this helper alone
  // and the calling test goes on.
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(done);
}

// Members are destroyed in reverse order, so the client goes first, while the manager it was given
// a pointer to and the server it talks to still exist. Each test gets a new folder, and so an
// empty cache.
struct DropBoxTest : testing::Test {
  DropBoxTest()
  {
    // EXPECT is used because ASSERT can't stand in a constructor. The server starts listening
    // before makeClient asks it for its address.
    EXPECT_TRUE(server.listen());
    manager.setFileCachePath(dir.filePath("cache"));
    client = makeClient("old-token");
  }

  // Both hosts point at the one fake server, so calls for metadata and for content land in the
  // same request list and their order can be compared. Tests call this again when they need a
  // client that still has its first token.
  std::shared_ptr<CloudDriveDropBoxClient> makeClient(const QString& access)
  {
    CloudDriveDropBoxClient::Hosts hosts;
    hosts.api = server.baseUrl();
    hosts.content = server.baseUrl();
    hosts.appKey = "key";
    return std::make_shared<CloudDriveDropBoxClient>(
        &manager, hosts, CloudDriveDropBoxClient::Tokens{access, "refresh-1", {}}, "dbid:1",
        QString(), QString());
  }

  // Every 4093rd byte is replaced by a counter that wraps at 256: byte 4093 holds 1, byte 8186
  // holds 2. Since 4093 is odd and no power of two, chunks sent twice, left out or swapped would
  // not look alike. Size 0 skips the loop and leaves an empty file.
  QString localFile(const QString& name, qint64 size)
  {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(size, 'x');
    for (qint64 i = 0; i < size; i += 4093)
      bytes[i] = char(i / 4093);
    file.write(bytes);
    return file.fileName();
  }

  // The paths in order of arrival, so one comparison checks which calls were made, how many and in
  // what sequence.
  QStringList routes() const
  {
    QStringList out;
    for (const auto& request : server.requests())
      out << QString::fromLatin1(request.path);
    return out;
  }

  QTemporaryDir dir;
  Server server;
  CloudDriveManager manager;
  std::shared_ptr<CloudDriveDropBoxClient> client;
};

// Three pages; the status of page 2 decides.
TEST_F(DropBoxTest, PagesAnswerOnceInOrderAndErrorsDropTheEntries)
{
  // `status` is the answer to page 2 and `type` the error type the caller should see. Type 0
  // belongs to the case without an error.
  struct Case {
    int status;
    qint64 type;
  };
  // Some statuses share a type, as 500 and 503 both give 101, while an unusual one such as 418
  // gives 105. The -1 is no status: it selects an answer that breaks off, which gives 100.
  for (const Case& c :
       {Case{200, 0}, Case{409, 200}, Case{500, 101}, Case{503, 101}, Case{400, 102},
        Case{401, 103}, Case{429, 104}, Case{418, 105}, Case{-1, 100}}) {
    SCOPED_TRACE(c.status);
    server.clearRequests();
    // Page 1 mixes a file with a deleted entry, which must not turn up among the items.
    server.route("POST", "/2/files/list_folder",
                 ok({{"entries", QJsonArray{fileMeta("/a.pdf", 5),
                                            QJsonObject{{".tag", "deleted"}, {"name", "gone"}}}},
                     {"cursor", "c1"},
                     {"has_more", true}}));
    // The cursor tells the pages apart: c1 asks for page 2, and anything else gets the last page.
    // The last page has no cursor and says that nothing more follows.
    server.route("POST", "/2/files/list_folder/continue", [&](const Server::Request& r) {
      if (argOf(r).value("cursor") == "c1") {
        // The status line says 200, but the body of 500 bytes does not arrive whole. The client
        // must go by the broken transfer and not by the status.
        if (c.status == -1)
          return Server::Response{200, {}, QByteArray(500, ' '), 0, 0, 10};
        if (c.status != 200)
          return failure(c.status, R"({"error_summary":"reset/","error":{".tag":"reset"}})");
        return ok({{"entries", QJsonArray{QJsonObject{
                                   {".tag", "folder"}, {"name", "Sub"}, {"path_display", "/Sub"}}}},
                   {"cursor", "c2"},
                   {"has_more", true}});
      }
      return ok({{"entries", QJsonArray{fileMeta("/z.pdf", 7)}}, {"has_more", false}});
    });
    int answers = 0;
    bool done = false;
    std::optional<QList<CloudDriveItemPtr>> items;
    CloudDriveErrorPtr error;
    client->listFolderWithId("/", [&](auto list, CloudDriveErrorPtr e) {
      ++answers;
      done = true;
      items = list;
      error = e;
    });
    waitFor(done);
    // One more turn gives a second, wrongly queued answer the chance to arrive before the answers
    // are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    // The caller's "/" goes out as an empty path, which is how Dropbox names the root folder.
    EXPECT_EQ(argOf(server.requests().first()).value("path").toString(), "");
    if (c.status == 200) {
      ASSERT_FALSE(error);
      ASSERT_TRUE(items);
      // The three pages hold four entries; without the deleted one, three items remain, in page
      // order.
      ASSERT_EQ(items->size(), 3);
      EXPECT_EQ((*items)[0]->id_(), "/a.pdf");
      EXPECT_EQ((*items)[1]->name(), "Sub");
      EXPECT_TRUE(std::dynamic_pointer_cast<const CloudDriveFolderItem>((*items)[1]));
      auto file = std::dynamic_pointer_cast<const CloudDriveFileItem>((*items)[2]);
      ASSERT_TRUE(file);
      EXPECT_EQ(file->size(), 7);
      EXPECT_EQ(file->modifiedTime(), QDateTime({2026, 3, 4}, {5, 6, 7}, Qt::UTC));
      // One listing request and two continuations, so nothing is asked for after the page that
      // says there is no more.
      EXPECT_EQ(routes().size(), 3);
    } else {
      // Page 1 had arrived in full, but a failure later on must give no list at all, so a caller
      // can't take a part for the whole folder.
      EXPECT_FALSE(items);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->errorType(), c.type);
    }
  }
}

TEST_F(DropBoxTest, UploadChoosesTheRoadBySizeAndSendsOffsetsInOrder)
{
  // For one file size, the calls expected in order and the offsets expected in those that continue
  // a session.
  struct Case {
    qint64 size;
    QStringList routes;
    QList<qint64> offsets;
  };
  const QString start = "/2/files/upload_session/start";
  const QString append = "/2/files/upload_session/append_v2";
  const QString finish = "/2/files/upload_session/finish";
  // A file of exactly one chunk still goes in a single request; one byte more needs a session.
  // With 3.5 chunks, start carries the first, two appends the second and third, and finish the
  // remaining half. Their offsets are 1, 2 and 3 chunks, the bytes already sent before each call.
  const QList<Case> cases = {
      {0, {"/2/files/upload"}, {}},
      {kChunk, {"/2/files/upload"}, {}},
      {kChunk + 1, {start, finish}, {kChunk}},
      {kChunk * 7 / 2, {start, append, append, finish}, {kChunk, 2 * kChunk, 3 * kChunk}},
  };
  QByteArray received;
  auto metaOf = [](qint64 size) { return ok(fileMeta("/Docs/up.pdf", size)); };
  // Upload arguments travel in a header, so the bodies hold file bytes alone and joining them in
  // order of arrival rebuilds the file. The final answer reports the size received so far, which
  // ties the returned item to what was really sent.
  server.setFallback([&](const Server::Request& r) {
    received += r.body;
    if (r.path.endsWith("start"))
      return ok({{"session_id", "s1"}});
    if (r.path.endsWith("append_v2"))
      return ok({});
    return metaOf(received.size());
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    server.clearRequests();
    received.clear();
    const QString local = localFile("up.pdf", c.size);
    bool done = false;
    CloudDriveFileItemPtr item;
    CloudDriveErrorPtr error;
    qint64 last = 0;
    bool overTotal = false;
    // The empty name makes the client take it from the local file: the folder "/Docs" and "up.pdf"
    // give the "/Docs/up.pdf" checked below.
    client->updloadFileWithURL(
        local, QString(), "/Docs", std::nullopt,
        [&](CloudDriveFileItemPtr i, CloudDriveErrorPtr e) {
          item = i;
          error = e;
          done = true;
        },
        [&](qint64, qint64 soFar, qint64 total) {
          // One flag gathers three rules for progress: it never passes the total, never goes back,
          // and names the file's size as the total throughout.
          overTotal |= soFar > total || soFar < last || total != c.size;
          last = soFar;
        });
    waitFor(done);
    ASSERT_FALSE(error) << error->errorDesc().toStdString();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->size(), c.size);
    EXPECT_EQ(routes(), c.routes);
    EXPECT_FALSE(overTotal);
    // Lets progress reports that are still queued arrive before the last one is checked.
    QCoreApplication::processEvents();
    // An empty file has no bytes to report, so no final progress is demanded for it.
    if (c.size > 0)
      EXPECT_EQ(last, c.size);
    QFile original(local);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps a failure from printing several chunks of raw bytes, as
    // EXPECT_EQ would.
    EXPECT_TRUE(received == original.readAll());
    QList<qint64> offsets;
    for (const auto& r : server.requests()) {
      const QJsonObject arg = argOf(r);
      // The start call has no cursor because the session doesn't exist yet, so it adds no offset
      // to the list. Calls that do have one must name the session that start returned.
      if (arg.contains("cursor")) {
        offsets << qint64(arg.value("cursor").toObject().value("offset").toDouble());
        EXPECT_EQ(arg.value("cursor").toObject().value("session_id"), "s1");
      }
      // Start and append don't say where the file goes. A finish call nests that under "commit",
      // while a plain upload has it at the top of its argument.
      if (r.path != start.toLatin1() && r.path != append.toLatin1()) {
        const QJsonObject commit =
            r.path == finish.toLatin1() ? arg.value("commit").toObject() : arg;
        EXPECT_EQ(commit.value("path"), "/Docs/up.pdf");
        EXPECT_EQ(commit.value("mode"), "overwrite");
      }
    }
    EXPECT_EQ(offsets, c.offsets);
    // The copy sent is filed in the cache as that version.
    EXPECT_FALSE(manager.findCache(*item).isEmpty());
    // Each round files the same path with the same modified time, so the cached copy is removed
    // before the next size is tried.
    QFile::remove(manager.findCache(*item));
  }
}

TEST_F(DropBoxTest, ACutConnectionMidUploadAnswersOnceWithNoAnswer)
{
  // Start succeeds, so the failure falls on the first append, when a session is already open.
  server.route("POST", "/2/files/upload_session/start", ok({{"session_id", "s1"}}));
  server.route("POST", "/2/files/upload_session/append_v2",
               Server::Response{200, {}, QByteArray(400, ' '), 0, 0, 5});
  int answers = 0;
  CloudDriveErrorPtr error;
  client->updloadFileWithURL(
      localFile("big.pdf", kChunk * 3), "big.pdf", QString(), std::nullopt,
      [&](CloudDriveFileItemPtr item, CloudDriveErrorPtr e) {
        ++answers;
        EXPECT_FALSE(item);
        error = e;
      },
      nullptr);
  bool done = false;
  QElapsedTimer timer;
  timer.start();
  // This loop waits for the count itself, because a second answer has to be seen as well; the
  // limit is the same 20 seconds as in waitFor.
  while (!answers && timer.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  done = answers > 0;
  ASSERT_TRUE(done);
  QCoreApplication::processEvents();
  EXPECT_EQ(answers, 1);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorType(), 100);
  // Finish is the call that puts the file in its place, so after a failed append it must not be
  // sent.
  EXPECT_EQ(routes().count("/2/files/upload_session/finish"), 0);
}

TEST_F(DropBoxTest, UploadWithoutALocalFileAnswersWithAnError)
{
  bool done = false;
  CloudDriveErrorPtr error;
  client->updloadFileWithURL(
      dir.filePath("missing.pdf"), QString(), QString(), std::nullopt,
      [&](CloudDriveFileItemPtr, CloudDriveErrorPtr e) {
        error = e;
        done = true;
      },
      nullptr);
  waitFor(done);
  ASSERT_TRUE(error);
  // The missing file is noticed before anything is sent: the error is 106 and the server has seen
  // no request.
  EXPECT_EQ(error->errorType(), 106);
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DropBoxTest, DownloadsGoThroughMetadataAndTheCache)
{
  const QByteArray content = "%PDF-1.7 body";
  // The missing path gets a 409 whose error names "not_found" inside "path". That detail makes it
  // type 201, while the 409 with "reset" in the listing test stays at the general 200.
  server.route("POST", "/2/files/get_metadata", [&](const Server::Request& r) {
    if (argOf(r).value("path") == "/missing.pdf")
      return failure(
          409,
          R"({"error_summary":"path/not_found/","error":{".tag":"path","path":{".tag":"not_found"}}})");
    return ok(fileMeta("/Docs/a.pdf", content.size()));
  });
  // The body is taken up by the content, so the description of the file comes in a response
  // header.
  server.route("POST", "/2/files/download", [&](const Server::Request&) {
    return Server::Response{200,
                            {{"Dropbox-API-Result", json(fileMeta("/Docs/a.pdf", content.size()))},
                             {"Content-Type", "application/octet-stream"}},
                            content};
  });
  // Turns the callback into a return value by waiting for it. An empty destination leaves the file
  // in the cache; otherwise a copy is expected at the given path.
  auto download = [&](const QString& path, bool overwrite, const QString& destination) {
    bool done = false;
    std::pair<CloudDriveFileItemPtr, CloudDriveErrorPtr> out;
    client->downloadFileWithURL(
        CloudItemURL::URLWithCloud("clouddrive-dropbox", "dbid:1", path, "a.pdf"), overwrite,
        destination,
        [&](CloudDriveFileItemPtr item, CloudDriveErrorPtr error) {
          out = {item, error};
          done = true;
        },
        nullptr);
    waitFor(done);
    return out;
  };

  auto [missing, notFound] = download("/missing.pdf", false, QString());
  EXPECT_FALSE(missing);
  ASSERT_TRUE(notFound);
  EXPECT_EQ(notFound->errorType(), 201);

  server.clearRequests();
  auto [item, error] = download("/Docs/a.pdf", false, QString());
  ASSERT_TRUE(item) << error->errorDesc().toStdString();
  EXPECT_EQ(routes(), QStringList({"/2/files/get_metadata", "/2/files/download"}));
  // With no destination given, the content must be found under the cache path that belongs to the
  // returned item.
  QFile cached(manager.getCachedFilePath(*item));
  ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
  EXPECT_EQ(cached.readAll(), content);

  // The cached version: only the metadata is asked for.
  server.clearRequests();
  const QString target = dir.filePath("out.pdf");
  auto [copy, copyError] = download("/Docs/a.pdf", false, target);
  ASSERT_TRUE(copy);
  // The metadata request is still needed to learn which version is current. It matches the cached
  // one, so the copy is made without a download.
  EXPECT_EQ(routes(), QStringList({"/2/files/get_metadata"}));
  QFile out(target);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), content);

  // The target exists from the call before, and without leave to overwrite the answer is an error
  // of type 1. The same call with overwrite set then succeeds.
  auto [none, exists] = download("/Docs/a.pdf", false, target);
  EXPECT_FALSE(none);
  ASSERT_TRUE(exists);
  EXPECT_EQ(exists->errorType(), 1);
  auto [again, againError] = download("/Docs/a.pdf", true, target);
  EXPECT_TRUE(again);
  EXPECT_FALSE(againError);
}

TEST_F(DropBoxTest, AnExpiredTokenIsRefreshedOnceAndTheRequestSentAgain)
{
  // The first round lets the refresh succeed and the second refuses it.
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse);
    server.clearRequests();
    // The client of the first round ends up with the new token, so the second round needs one that
    // starts with the old token again.
    client = makeClient("old-token");
    int changes = 0;
    client->setTokensChanged([&](const CloudDriveDropBoxClient&) { ++changes; });
    server.route("POST", "/oauth2/token", [&](const Server::Request& r) {
      EXPECT_TRUE(r.body.contains("refresh_token=refresh-1"));
      if (refuse)
        return failure(400, R"({"error":"invalid_grant"})");
      return ok({{"access_token", "new-token"}, {"expires_in", 14400}});
    });
    server.route("POST", "/2/files/list_folder", [&](const Server::Request& r) {
      // Any token but the new one is turned away with 401, so the list can succeed only after a
      // refresh whose result is really used.
      if (r.headers.value("authorization") != "Bearer new-token")
        return failure(401, R"({"error":{".tag":"expired_access_token"}})");
      return ok({{"entries", QJsonArray{}}, {"has_more", false}});
    });
    bool done = false;
    CloudDriveErrorPtr error;
    client->listFolder(nullptr, [&](auto, CloudDriveErrorPtr e) {
      error = e;
      done = true;
    });
    waitFor(done);
    if (refuse) {
      ASSERT_TRUE(error);
      // A refused refresh reaches the caller as 103, the type a 401 has in the listing test. The
      // list is not sent again, and no token change is reported.
      EXPECT_EQ(error->errorType(), 103);
      EXPECT_EQ(routes(), QStringList({"/2/files/list_folder", "/oauth2/token"}));
      EXPECT_EQ(changes, 0);
    } else {
      EXPECT_FALSE(error);
      // The refused request, one refresh, then the same request with the new token. The listener
      // hears of the change once.
      EXPECT_EQ(routes(),
                QStringList({"/2/files/list_folder", "/oauth2/token", "/2/files/list_folder"}));
      EXPECT_EQ(client->token(), "new-token");
      EXPECT_EQ(changes, 1);
    }
  }
}

TEST(DropBoxClient, ArgumentsAreAsciiAndTokensGoOnlyToTrustedHosts)
{
  EXPECT_EQ(CloudDriveDropBoxClient::apiArg({{"path", QString::fromUtf8("/Ré😀")}}),
            QByteArray(R"({"path":"/R\u00e9\ud83d\ude00"})"));
  struct Case {
    const char* base;
    bool trusted;
  };
  for (const Case& c : {Case{"https://api.example.com", true}, Case{"http://127.0.0.1:8080", true},
                        Case{"http://[::1]:80", true}, Case{"http://api.example.com", false},
                        Case{"ftp://127.0.0.1", false}, Case{"", false}})
    EXPECT_EQ(CloudDriveDropBoxClient::isTrustedBase(QUrl(c.base)), c.trusted) << c.base;
}

} // namespace

namespace {

// A null item is answered through the callback, as other failures are, with type 106 and without a
// request to the server.
TEST_F(DropBoxTest, ADownloadOfNothingAnswersWithAnError)
{
  bool done = false;
  CloudDriveErrorPtr error;
  client->downloadFile(
      nullptr, false, QString(),
      [&](CloudDriveFileItemPtr item, CloudDriveErrorPtr e) {
        EXPECT_FALSE(item);
        error = e;
        done = true;
      },
      nullptr);
  waitFor(done);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorType(), 106);
  EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
