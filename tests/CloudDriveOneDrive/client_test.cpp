// The OneDrive client against a fake Graph: paging through next links,
// the upload roads by size with their byte ranges, downloads through the
// cache and the destination rules, conditional deletes, and where the
// bearer token may go.
#include "common/CloudAnswer.h"
#include "common/LoopbackHttpServer.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODClient.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODItem.h"

#include <QCoreApplication>
#include <QDir>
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

// 4 * 1024 * 1024 bytes, the largest size that still goes up in a single PUT. The upload cases sit
// on both sides of it: 4194304 bytes take one request, 4194305 need an upload session.
constexpr qint64 kSingle = 4194304;
const QByteArray kDrive = "/v1.0/me/drive/";

// Builds the JSON of one file as Graph lists it. The name follows from the id, so "f1" is called
// "f1.pdf", and the "file" member is what makes the entry a file. Calls that leave out eTag
// describe the same version "e1", quotes included.
QJsonObject fileItem(const QString& id, qint64 size, const QString& eTag = "\"e1\"")
{
  return {{"id", id},
          {"name", id + ".pdf"},
          {"eTag", eTag},
          {"lastModifiedDateTime", "2026-03-04T05:06:07Z"},
          {"size", double(size)},
          {"file", QJsonObject{{"mimeType", "application/pdf"}}}};
}

// The status is a parameter because upload answers carry a JSON body with 201 or 202 as well as
// 200.
Server::Response ok(const QJsonObject& body, int status = 200)
{
  return {status, {{"Content-Type", "application/json"}}, QJsonDocument(body).toJson()};
}

Server::Response failure(int status)
{
  return ok({{"error", QJsonObject{{"code", "x"}, {"message", "refused"}}}}, status);
}

template <typename Result> using Answer = CloudAnswer<Result>;

// Each test gets its own server, cache folder and signed-in client, so neither requests nor cached
// versions carry over from one test to the next.
struct OneDriveTest : testing::Test {
  OneDriveTest()
  {
    EXPECT_TRUE(server.listen());
    manager.setFileCachePath(dir.filePath("cache"));
    client = makeClient({});
  }

  // Identity and Graph share one address, so token requests and drive requests land in the same
  // log and their order can be checked. The flags become part of the account session, which is why
  // a test of other flags makes another client.
  std::shared_ptr<CloudDriveODClient> makeClient(const QStringList& flags)
  {
    CloudDriveODClient::Hosts hosts;
    hosts.identity = hosts.graph = server.baseUrl();
    hosts.clientId = "client-1";
    ODAccountSession session{"acc-1", "ann@example.com", "old-token", "refresh-1", {}, flags};
    return std::make_shared<CloudDriveODClient>(&manager, hosts, session);
  }

  // Writes a file of exactly size bytes and returns its path, replacing any earlier file of that
  // name. The file is closed when the function returns, so the client finds it complete.
  QString localFile(const QString& name, qint64 size)
  {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(size, 'x');
    // Every 4093rd byte holds a running number instead of 'x'. 4093 does not divide the chunk size
    // of 5242880 (remainder 3840), so the marks fall elsewhere in each chunk, and chunks that are
    // swapped or sent twice show up in the comparison.
    for (qint64 i = 0; i < size; i += 4093)
      bytes[i] = char(i / 4093);
    file.write(bytes);
    return file.fileName();
  }

  // Members are destroyed in reverse order: the client goes first, while the manager it points to
  // and the server still exist, and the folder with the cache goes last.
  QTemporaryDir dir;
  Server server;
  CloudDriveManager manager;
  std::shared_ptr<CloudDriveODClient> client;
};

TEST_F(OneDriveTest, PagesFollowNextLinksInOrderAndAFailedPageAnswersWithTheErrorOnly)
{
  // Each page holds a file, a folder and an entry "odd" that is neither. The expected ids leave
  // out "odd", so an entry without a "file" or "folder" member has to be skipped and must not fail
  // the page.
  const auto page = [&](int first, const QString& next) {
    QJsonObject body{{"value", QJsonArray{fileItem(QString("f%1").arg(first), 1),
                                          QJsonObject{{"id", QString("d%1").arg(first)},
                                                      {"name", "sub"},
                                                      {"folder", QJsonObject()}},
                                          QJsonObject{{"id", "odd"}, {"name", "x"}}}}};
    // The link is a complete address, followed as it stands. The last page has none, and that is
    // what ends the paging.
    if (!next.isEmpty())
      body.insert("@odata.nextLink", server.url(next).toString());
    return ok(body);
  };
  server.route("GET", kDrive + "items/F/children", page(1, "/next/2"));
  server.route("GET", "/next/2", page(2, "/next/3"));
  server.route("GET", "/next/3", page(3, QString()));

  Answer<std::optional<QList<CloudDriveItemPtr>>> listed;
  client->listFolderWithId("F", listed.callback());
  listed.wait();
  ASSERT_FALSE(listed.error);
  // Folders get a trailing slash, so the one list checks order and item type together: page 1
  // gives "f1", "d1/".
  QStringList ids;
  for (const CloudDriveItemPtr& item : *listed.result)
    ids << item->id_() + (dynamic_cast<const CloudDriveFolderItem*>(item.get()) ? "/" : "");
  EXPECT_EQ(ids, (QStringList{"f1", "d1/", "f2", "d2/", "f3", "d3/"}));
  ASSERT_EQ(server.requests().size(), 3);
  for (const auto& request : server.requests())
    EXPECT_EQ(request.headers.value("authorization"), "Bearer old-token");

  // Takes the place of the second page's answer. Page 1 still succeeds, so the client already
  // holds items when the 503 arrives; the answer must carry the error and no partial list.
  server.route("GET", "/next/2", failure(503));
  Answer<std::optional<QList<CloudDriveItemPtr>>> failed;
  client->listFolderWithId("F", failed.callback());
  failed.wait();
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->errorType(), 1);
  EXPECT_FALSE(failed.result);
  // A request that ended in an error must not leave its context behind in the client.
  EXPECT_TRUE(client->requestContexts().isEmpty());
}

TEST_F(OneDriveTest, ListingAsksForThumbnailsUnlessTheAccountSaysNotAndDefaultsToTheRoot)
{
  // No route is set, so whatever address the client asks for gets an empty listing, and the check
  // below can compare the address itself.
  server.setFallback([](const Server::Request&) { return ok({{"value", QJsonArray()}}); });
  struct Case {
    QStringList flags;
    QString folder;
    QByteArray target;
  };
  // A null folder id stands for "root". With the NoThumbnails flag the whole query is left out,
  // not just its value. The comparison uses target because that includes the query.
  for (const Case& c : QList<Case>{
           {{}, QString(), kDrive + "items/root/children?$expand=thumbnails"},
           {{"NoThumbnails"}, "abc", kDrive + "items/abc/children"},
       }) {
    server.clearRequests();
    auto account = makeClient(c.flags);
    Answer<std::optional<QList<CloudDriveItemPtr>>> listed;
    account->listFolderWithId(c.folder, listed.callback());
    listed.wait();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, c.target);
  }
}

TEST_F(OneDriveTest, UploadsGoInOneRequestUpToFourMiBElseInFiveMiBChunksWithTheirRanges)
{
  struct Case {
    qint64 size;
    QStringList ranges; // empty: one request
  };
  // Ranges count from 0 and include their last byte, so 4194305 bytes end at 4194304. 12000000
  // bytes make two full chunks of 5242880 and a last one of 12000000 - 10485760 = 1514240. An
  // empty file also takes the single request.
  const QList<Case> cases = {
      {0, {}},
      {kSingle, {}},
      {kSingle + 1, {"bytes 0-4194304/4194305"}},
      {12000000,
       {"bytes 0-5242879/12000000", "bytes 5242880-10485759/12000000",
        "bytes 10485760-11999999/12000000"}},
  };
  QByteArray received;
  qint64 expected = 0;
  // The upload passes no name, so "up.pdf" in this address comes from the local file. Both roads
  // append to received, which lets one comparison at the end serve them all.
  server.route("PUT", kDrive + "items/P:/up.pdf:/content", [&](const Server::Request& r) {
    received += r.body;
    return ok(fileItem("up", r.body.size()), 201);
  });
  server.route("POST", kDrive + "items/P:/up.pdf:/createUploadSession", [&](const auto&) {
    return ok({{"uploadUrl", server.url("/upload/s1").toString()}});
  });
  // Plays the session: until all bytes are in, it answers 202 with the next offset, "5242880-"
  // after the first full chunk. The chunk that completes the file gets 201 and the item.
  server.route("PUT", "/upload/s1", [&](const Server::Request& r) {
    received += r.body;
    if (received.size() < expected)
      return ok({{"nextExpectedRanges", QJsonArray{QString::number(received.size()) + "-"}}}, 202);
    return ok(fileItem("up", received.size()), 201);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    server.clearRequests();
    received.clear();
    // The routes hold received and expected by reference, so both have to be set for this case
    // before the upload starts.
    expected = c.size;
    const QString local = localFile("up.pdf", c.size);
    Answer<CloudDriveFileItemPtr> uploaded;
    qint64 last = 0;
    bool wrong = false;
    // Progress must never fall, never pass the total and always name the full file size. The flag
    // gathers violations over all calls, since a later good call must not hide an earlier bad one.
    client->updloadFileWithURL(local, QString(), "P", std::nullopt, uploaded.callback(),
                               [&](qint64 since, qint64 soFar, qint64 total) {
                                 wrong |=
                                     since <= 0 || soFar > total || soFar < last || total != c.size;
                                 last = soFar;
                               });
    uploaded.wait();
    ASSERT_FALSE(uploaded.error) << uploaded.error->errorDesc().toStdString();
    EXPECT_EQ(uploaded.result->size(), c.size);
    EXPECT_FALSE(wrong);
    // An empty file has no bytes to report, so progress is not required there.
    if (c.size > 0)
      EXPECT_EQ(last, c.size);
    QStringList ranges;
    for (const auto& r : server.requests()) {
      if (r.path != "/upload/s1")
        continue;
      ranges << QString::fromLatin1(r.headers.value("content-range"));
      EXPECT_EQ(r.headers.value("content-length").toLongLong(), r.body.size());
      EXPECT_FALSE(r.headers.contains("authorization")) << "the session address is its own key";
    }
    EXPECT_EQ(ranges, c.ranges);
    // The session road costs one request more than its chunks, the POST that opens the session: 3
    // ranges make 4 requests.
    EXPECT_EQ(server.requests().size(), c.ranges.isEmpty() ? 1 : c.ranges.size() + 1);
    QFile original(local);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_TRUE(received == original.readAll());
    // The copy sent is filed in the cache as that version.
    EXPECT_FALSE(manager.findCache(*uploaded.result).isEmpty());
    // Each case uploads the same id and eTag, so a copy left here could satisfy the next case's
    // cache check without that upload having filed anything.
    QFile::remove(manager.findCache(*uploaded.result));
  }
}

TEST_F(OneDriveTest, AFailedChunkEndsTheUploadOnceWithoutRetry)
{
  server.route("POST", kDrive + "items/root:/big.pdf:/createUploadSession",
               ok({{"uploadUrl", server.url("/upload/s2").toString()}}));
  int chunks = 0;
  // 12000000 bytes need three chunks. The first is accepted and the second gets 500, so a count of
  // 2 shows both that the failed chunk was not repeated and that the third was never sent.
  server.route("PUT", "/upload/s2", [&](const auto&) {
    return ++chunks == 1 ? ok({{"nextExpectedRanges", QJsonArray{"5242880-"}}}, 202) : failure(500);
  });
  Answer<CloudDriveFileItemPtr> uploaded;
  client->updloadFileWithURL(localFile("big.pdf", 12000000), QString(), QString(), std::nullopt,
                             uploaded.callback(), nullptr);
  uploaded.wait();
  ASSERT_TRUE(uploaded.error);
  EXPECT_FALSE(uploaded.result);
  EXPECT_EQ(chunks, 2);
}

TEST_F(OneDriveTest, AnUploadWithoutALocalFileStillAnswersOnce)
{
  Answer<CloudDriveFileItemPtr> uploaded;
  // The file was never created. The failure has to arrive through the callback like any other, and
  // before a request goes out.
  client->updloadFileWithURL(dir.filePath("missing.pdf"), QString(), QString(), std::nullopt,
                             uploaded.callback(), nullptr);
  uploaded.wait();
  EXPECT_TRUE(uploaded.error);
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(OneDriveTest, DownloadsUseTheCachedVersionAndKeepTheDestinationRules)
{
  const QByteArray content(3000, 'c');
  server.route("GET", kDrive + "items/f1", ok(fileItem("f1", content.size())));
  // Graph hands the content out at a pre-authenticated address.
  server.route("GET", kDrive + "items/f1/content",
               Server::Response{302, {{"Location", server.url("/blob/f1").toString().toUtf8()}}});
  server.route("GET", "/blob/f1", Server::Response{200, {}, content});
  const auto item = std::make_shared<CloudDriveODFileItem>(fileItem("f1", content.size()));

  // Into the cache: metadata, then the content without the token.
  Answer<CloudDriveFileItemPtr> first;
  qint64 last = 0;
  // A null destination means the download ends in the cache, where the cases below find it again.
  client->downloadFile(item, false, QString(), first.callback(),
                       [&](qint64, qint64 soFar, qint64) { last = soFar; });
  first.wait();
  ASSERT_FALSE(first.error) << first.error->errorDesc().toStdString();
  EXPECT_EQ(last, content.size());
  // The three are the metadata, the content address that answers 302, and the address it points
  // to. Index 2 is that last one, which must not see the bearer token.
  ASSERT_EQ(server.requests().size(), 3);
  EXPECT_FALSE(server.requests()[2].headers.contains("authorization"));
  const QString cached = manager.findCache(*first.result);
  ASSERT_FALSE(cached.isEmpty());

  struct Case {
    bool exists;
    bool overwrite;
    bool succeeds;
  };
  // Only an existing file without permission to overwrite is refused. The existing file has 10
  // bytes and the content 3000, so the size afterwards tells whether the old file was left alone
  // or replaced.
  for (const Case& c : QList<Case>{
           {false, false, true}, {false, true, true}, {true, true, true}, {true, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.exists << c.overwrite);
    server.clearRequests();
    const QString destination = dir.filePath("out.pdf");
    QFile::remove(destination);
    if (c.exists)
      localFile("out.pdf", 10);
    Answer<CloudDriveFileItemPtr> copied;
    client->downloadFile(item, c.overwrite, destination, copied.callback(), nullptr);
    copied.wait();
    EXPECT_EQ(!copied.error, c.succeeds);
    QFile out(destination);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.size(), c.succeeds ? content.size() : 10);
    // A cached version needs only its metadata.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().path, kDrive + "items/f1");
  }
}

TEST_F(OneDriveTest, ADownloadCutHalfwayLeavesNoFileAtTheDestination)
{
  server.route("GET", kDrive + "items/f2", ok(fileItem("f2", 100000)));
  // The last value, 50000, is half of the 100000-byte body, so the client has received real
  // content by the time the transfer breaks off.
  server.route("GET", kDrive + "items/f2/content",
               Server::Response{200, {}, QByteArray(100000, 'z'), 0, 0, 50000});
  Answer<CloudDriveFileItemPtr> cut;
  client->downloadFile(std::make_shared<CloudDriveODFileItem>(fileItem("f2", 100000)), true,
                       dir.filePath("cut.pdf"), cut.callback(), nullptr);
  cut.wait();
  EXPECT_TRUE(cut.error);
  EXPECT_FALSE(QFile::exists(dir.filePath("cut.pdf")));
  // Counts hidden files too, so a partial file under a temporary name would also be caught. The
  // cache is a subfolder and does not count.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(OneDriveTest, ADeleteNamesTheListedVersionAndAChangedFileIsKept)
{
  int status = 204;
  // status is held by reference, so the same route accepts the first delete and refuses the
  // second.
  server.route("DELETE", kDrive + "items/f1", [&](const auto&) {
    return Server::Response{status, {}, {}};
  });
  const auto item = std::make_shared<CloudDriveODFileItem>(fileItem("f1", 1, "\"v7\""));
  Answer<CloudDriveItemPtr> removed;
  client->removeItem(item, removed.callback());
  removed.wait();
  EXPECT_FALSE(removed.error);
  // The eTag goes into If-Match exactly as listed, with its quotes. That lets the server answer
  // 412 when the file has changed since, and the client reports this as an error instead of
  // deleting anyway.
  EXPECT_EQ(server.requests().first().headers.value("if-match"), "\"v7\"");

  status = 412;
  Answer<CloudDriveItemPtr> refused;
  client->removeItem(item, refused.callback());
  refused.wait();
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->errorType(), 1);
}

TEST_F(OneDriveTest, AnExpiredTokenIsRefreshedOnceAndTheRequestSentAgain)
{
  // The old token gets 401 and the new one 404, so the final error shows which attempt it came
  // from: only the repeated request can end in "not found".
  server.route("GET", kDrive + "items/gone", [](const Server::Request& r) {
    return r.headers.value("authorization") == "Bearer new-token" ? failure(404) : failure(401);
  });
  // The answer names no new refresh token. The session has to keep "refresh-1", or the next
  // refresh would have nothing to send.
  server.route("POST", "/common/oauth2/v2.0/token",
               ok({{"access_token", "new-token"}, {"expires_in", 3600}}));
  QList<ODAccountSession> stored;
  client->setSessionChanged([&](const ODAccountSession& s) { stored << s; });
  Answer<CloudDriveFileItemPtr> missing;
  // An empty item address fails without a request. The full list of paths below confirms it, since
  // it starts with the later download.
  client->downloadFileWithURL(CloudItemURL(), false, QString(), missing.callback(), nullptr);
  missing.wait();
  EXPECT_TRUE(missing.error) << "nothing to download";

  const auto gone = std::make_shared<CloudDriveODFileItem>(fileItem("gone", 1));
  Answer<CloudDriveFileItemPtr> download;
  client->downloadFile(gone, false, QString(), download.callback(), nullptr);
  download.wait();
  ASSERT_TRUE(download.error);
  // 404 has an error type of its own, 201, while the 503 and 412 in the tests above come back as
  // type 1.
  EXPECT_EQ(download.error->errorType(), 201);
  QStringList paths;
  for (const auto& r : server.requests())
    paths << QString::fromLatin1(r.path);
  EXPECT_EQ(paths, (QStringList{kDrive + "items/gone", "/common/oauth2/v2.0/token",
                                kDrive + "items/gone"}));
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored.first().accessToken, "new-token");
  EXPECT_EQ(stored.first().refreshToken, "refresh-1");
}

} // namespace
