// A 10,000-item folder in 50 pages through the OneDrive client against raw
// QNetworkAccessManager + QJsonDocument following the same next links
// (target 1.5x), and the resident memory a 64 MiB upload adds (target: two
// chunk buffers).
#include "CloudClientRuns.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODClient.h"
#include "CloudDriveAPI/OneDrive/ODRequestContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using Server = tessarin::test::LoopbackHttpServer;

constexpr int kItems = 10000;
constexpr int kPages = 50;
constexpr double kRatio = 1.5;
constexpr qint64 kUploadBytes = 64ll * 1024 * 1024;
// The "big" in this path is the folder id the client benchmark lists; the two must match, since
// another id would get 404.
const QByteArray kChildren = "/v1.0/me/drive/items/big/children";

// Page i of the folder; its next link is relative to the service's base.
QJsonObject page(int index)
{
  QJsonArray value;
  // 10,000 items in 50 pages give 200 each, so page 2 holds items 400 to 599. An uneven division
  // would drop the last items.
  const int perPage = kItems / kPages;
  for (int i = index * perPage; i < (index + 1) * perPage; ++i) {
    // The eTag's value contains its own quotes, so item 7 is sent as "{7},1" with the quotation
    // marks included.
    QJsonObject entry{{"id", QStringLiteral("ID%1").arg(i)},
                      {"name", QStringLiteral("Report %1.pdf").arg(i)},
                      {"eTag", QStringLiteral("\"{%1},1\"").arg(i)},
                      {"lastModifiedDateTime", "2026-01-02T03:04:05Z"},
                      {"size", 1000 + i}};
    // The kind of an item is told by which object it carries, "folder" or "file", not by a type
    // field. Multiples of 10 are folders, which makes 1,000 of the 10,000.
    if (i % 10 == 0)
      entry.insert("folder", QJsonObject{{"childCount", 3}});
    else
      entry.insert("file", QJsonObject{{"mimeType", "application/pdf"}});
    value.append(entry);
  }
  return {{"value", value}};
}

void routes(Server& server)
{
  const QString base = server.baseUrl().toString();
  auto pages = std::make_shared<QList<QByteArray>>();
  for (int i = 0; i < kPages; ++i) {
    QJsonObject body = page(i);
    // The link is added here because page() does not know the server's address. Page 0 points to
    // /page/1 and page 48 to /page/49; page 49 has no link, which ends the listing.
    if (i + 1 < kPages)
      body.insert("@odata.nextLink", base + QStringLiteral("/page/%1").arg(i + 1));
    // Kept as finished bytes, so answering a request involves no JSON work that would count
    // against either listing.
    pages->append(QJsonDocument(body).toJson(QJsonDocument::Compact));
  }
  const auto json = [](const QByteArray& body, int status = 200) {
    return Server::Response{status, {{"Content-Type", "application/json"}}, body};
  };
  server.setFallback([pages, json, base](const Server::Request& r) {
    if (r.path == kChildren)
      return json(pages->first());
    // "/page/12" without its first six characters is "12", the index of the page. An index past
    // the end yields an empty body.
    if (r.path.startsWith("/page/"))
      return json(pages->value(r.path.mid(6).toInt()));
    // Matches on the ending only, so an upload session opens whatever item or name comes before
    // it. The returned address is absolute and leads to the next branch.
    if (r.path.endsWith("/createUploadSession"))
      return json(QJsonDocument(QJsonObject{{"uploadUrl", base + "/upload/s1"}})
                      .toJson(QJsonDocument::Compact));
    if (r.path == "/upload/s1") {
      // "bytes a-b/total": the last chunk names the file.
      const QList<QByteArray> range = r.headers.value("content-range").mid(6).split('/');
      // With "bytes 0-9/30" the first six characters go, leaving last = 9 and total = 30; 10 is
      // less than 30, so the reply is 202 and the upload goes on. "bytes 20-29/30" gives 30, equal
      // to the total, and is answered with 201 and the finished item. The item's size is the total
      // the header declared; the bytes themselves are not counted.
      const qint64 last = range.value(0).split('-').value(1).toLongLong();
      const qint64 total = range.value(1).toLongLong();
      if (last + 1 < total)
        return json(R"({"nextExpectedRanges":[]})", 202);
      return json(QJsonDocument(QJsonObject{{"id", "BIG"},
                                            {"name", "big.bin"},
                                            {"lastModifiedDateTime", "2026-01-02T03:04:05Z"},
                                            {"size", double(total)},
                                            {"file", QJsonObject()}})
                      .toJson(QJsonDocument::Compact),
                  201);
    }
    return Server::Response{404, {}, {}};
  });
}

// Destruction runs backwards through the members: the client's reference goes first, then the
// manager it was given a raw pointer to, then the folder that holds the manager's cache.
struct Setup {
  QUrl base;
  QTemporaryDir dir;
  std::unique_ptr<CloudDriveManager> manager = std::make_unique<CloudDriveManager>();
  std::shared_ptr<CloudDriveODClient> client;
  explicit Setup(const QUrl& base) : base(base)
  {
    manager->setFileCachePath(dir.filePath("cache"));
    CloudDriveODClient::Hosts hosts;
    // Both services resolve to the one loopback server.
    hosts.identity = hosts.graph = base;
    client = std::make_shared<CloudDriveODClient>(
        manager.get(), hosts,
        ODAccountSession{"bench", "bench@example.com", "token", "", {}, {"NoThumbnails"}});
  }
};

// Must point to a live Setup before a benchmark body runs, as none of them checks for null.
Setup* gSetup = nullptr;

// The same pages read with Qt alone: get, parse, keep each entry's name.
int rawListing(QNetworkAccessManager& network, const QUrl& base)
{
  int count = 0;
  QUrl next = base;
  next.setPath(QString::fromLatin1(kChildren));
  // Only the first address is put together here; after that the server's links are followed as
  // they come, so the loop needs no page numbers.
  while (!next.isEmpty()) {
    QNetworkRequest request(next);
    request.setRawHeader("Authorization", "Bearer token");
    QNetworkReply* reply = network.get(request);
    spinUntil([reply] { return reply->isFinished(); });
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    // The reply is deleted later by the event loop, after its body has been parsed.
    reply->deleteLater();
    QStringList names;
    for (const QJsonValue& entry : body.value("value").toArray())
      names.append(entry.toObject().value("name").toString());
    count += int(names.size());
    // A reply without a link gives an empty address and stops the loop. An error reply does the
    // same, so trouble shows as a count below kItems.
    next = QUrl(body.value("@odata.nextLink").toString());
  }
  return count;
}

void BM_RawQtListing(benchmark::State& state)
{
  // Shared by all iterations, so the connection set-up need not be paid for on each page.
  QNetworkAccessManager network;
  runRawListing(
      state, [&] { return rawListing(network, gSetup->base); }, kItems);
}
// Wall time includes the waits for the server, which CPU time would leave out.
BENCHMARK(BM_RawQtListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneDriveListing(benchmark::State& state)
{
  runClientListing(state, *gSetup->client, "big", kItems);
}
BENCHMARK(BM_OneDriveListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Remains -1 if the upload benchmark is filtered out of the run.
long gUploadGrowthKb = -1;

void BM_OneDriveUpload64MiB(benchmark::State& state)
{
  gUploadGrowthKb = runClientUpload(state, *gSetup->client, gSetup->dir.filePath("big.bin"),
                                    kUploadBytes, QString());
}
// A fixed count of two stops the library from adding more 64 MiB uploads to steady its timing.
BENCHMARK(BM_OneDriveUpload64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
  // The name in quotes must follow the listing function's name if that changes; the chunk size is
  // read from the client's upload code, so the memory target moves with it.
  return runCloudBenchMain(argc, argv, routes, gSetup,
                           {"cloud_onedrive", "BM_OneDriveListing", kItems, kPages, kRatio,
                            ODUploadContext::kChunkBytes},
                           gUploadGrowthKb);
}
