// A 10,000-item folder in 10 pages through the Google Drive client against
// raw QNetworkAccessManager + QJsonDocument following the same page tokens
// (target 1.5x), and the resident memory a 64 MiB upload adds (target: two
// chunk buffers).
#include "CloudClientRuns.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <benchmark/benchmark.h>

namespace {

using Server = tessarin::test::LoopbackHttpServer;

constexpr int kItems = 10000;
constexpr int kPages = 10;
constexpr double kRatio = 1.5;
constexpr qint64 kUploadBytes = 64ll * 1024 * 1024;
// Shared by the fake server and the raw listing, so both sides use the same path.
const QByteArray kFiles = "/drive/v3/files";
const QByteArray kSession = "/upload/session/s1";

// Page i of the folder; its token names the next page.
QJsonObject page(int index)
{
  QJsonArray files;
  // 10,000 items in 10 pages give 1,000 each, so page 3 holds items 3000 to 3999. The division has
  // to come out even, or the last items would appear on no page.
  const int perPage = kItems / kPages;
  for (int i = index * perPage; i < (index + 1) * perPage; ++i) {
    const bool folder = i % 10 == 0;
    QJsonObject entry{
        {"id", QStringLiteral("ID%1").arg(i)},
        {"name", QStringLiteral("Report %1.pdf").arg(i)},
        {"mimeType", folder ? "application/vnd.google-apps.folder" : "application/pdf"},
        {"modifiedTime", "2026-01-02T03:04:05.123Z"},
        {"trashed", false}};
    // Sizes are sent as decimal strings, so item 1 has "1001"; folders, the items whose number is
    // a multiple of 10, have none.
    if (!folder)
      entry.insert("size", QString::number(1000 + i));
    files.append(entry);
  }
  QJsonObject body{{"kind", "drive#fileList"}, {"files", files}};
  // Page 0 carries "p1" and page 8 carries "p9"; page 9 has no token at all, and that absence is
  // what ends a listing.
  if (index + 1 < kPages)
    body.insert("nextPageToken", QStringLiteral("p%1").arg(index + 1));
  return body;
}

void routes(Server& server)
{
  const QString base = server.baseUrl().toString();
  // Serialized once, before any request, so the timed listings do not include building the pages.
  // The handler's copy of the pointer keeps them alive after this function returns.
  auto pages = std::make_shared<QList<QByteArray>>();
  for (int i = 0; i < kPages; ++i)
    pages->append(QJsonDocument(page(i)).toJson(QJsonDocument::Compact));
  const auto json = [](const QByteArray& body, int status = 200) {
    return Server::Response{status, {{"Content-Type", "application/json"}}, body};
  };
  // One handler tells the requests apart by path alone; the method is not checked, and a path it
  // does not know gets 404.
  server.setFallback([pages, json, base](const Server::Request& r) {
    if (r.path == kFiles) {
      // The token is taken from the query part of the request target: "pageToken=p3" loses its
      // first letter and gives index 3, while no token means the first page. Other parameters,
      // such as the folder filter, have no effect on the answer.
      const QUrlQuery query(QUrl(QString::fromLatin1(r.target)).query());
      const QString token = query.queryItemValue("pageToken");
      return json(pages->value(token.isEmpty() ? 0 : token.mid(1).toInt()));
    }
    // Starting an upload returns no body, only a Location header. The address is absolute and
    // points back at this server, so the chunks arrive at kSession below.
    if (r.path == "/upload/drive/v3/files")
      return Server::Response{200, {{"Location", (base + kSession).toLatin1()}}, {}};
    if (r.path == kSession) {
      // "bytes a-b/total": 308 until the last chunk, which names the file.
      const QList<QByteArray> range = r.headers.value("content-range").mid(6).split('/');
      // For "bytes 0-8388607/67108864", mid(6) drops "bytes " and the splits give last = 8388607
      // and total = 67108864. Since 8388608 is less than the total, the answer is 308 with the
      // range received so far. The closing chunk ends at 67108863, so last + 1 equals the total
      // and the file's metadata is returned.
      const qint64 last = range.value(0).split('-').value(1).toLongLong();
      const qint64 total = range.value(1).toLongLong();
      if (last + 1 < total)
        return Server::Response{308, {{"Range", "bytes=0-" + QByteArray::number(last)}}, {}};
      return json(QJsonDocument(QJsonObject{{"id", "BIG"},
                                            {"name", "big.bin"},
                                            {"mimeType", "application/octet-stream"},
                                            {"modifiedTime", "2026-01-02T03:04:05Z"},
                                            {"size", QString::number(total)}})
                      .toJson(QJsonDocument::Compact));
    }
    return Server::Response{404, {}, {}};
  });
}

// The client is built with a raw pointer to the manager, so it is declared later and released
// first. The temporary folder is declared before both because it holds the manager's cache and
// must be removed last.
struct Setup {
  QUrl base;
  QTemporaryDir dir;
  std::unique_ptr<CloudDriveManager> manager = std::make_unique<CloudDriveManager>();
  std::shared_ptr<CloudDriveGoogleClient> client;
  explicit Setup(const QUrl& base) : base(base)
  {
    manager->setFileCachePath(dir.filePath("cache"));
    CloudDriveGoogleClient::Hosts hosts;
    hosts.authorize = hosts.token = base;
    // These prefixes have to agree with the paths that routes() compares, or requests would end in
    // its 404.
    hosts.api = QUrl(base.toString() + "/drive/v3");
    hosts.upload = QUrl(base.toString() + "/upload/drive/v3");
    // The expiry lies a day ahead, so the token stays valid for the whole run.
    client = std::make_shared<CloudDriveGoogleClient>(
        manager.get(), hosts,
        GoogleAuthorization{"bench@example.com", "token", "refresh",
                            QDateTime::currentDateTimeUtc().addDays(1)});
  }
};

// The benchmarks use this without a null check, so it must be set before they run.
Setup* gSetup = nullptr;

// The same pages read with Qt alone: get, parse, keep each entry's name.
int rawListing(QNetworkAccessManager& network, const QUrl& base)
{
  int count = 0;
  QString token;
  // The body runs at least once because the first request has no token to test. Each later request
  // repeats the query and adds the token from the reply before it.
  do {
    QUrl url = base;
    url.setPath(QString::fromLatin1(kFiles));
    QUrlQuery query{{"q", "'big' in parents"}};
    if (!token.isEmpty())
      query.addQueryItem("pageToken", token);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer token");
    QNetworkReply* reply = network.get(request);
    spinUntil([reply] { return reply->isFinished(); });
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    QStringList names;
    for (const QJsonValue& entry : body.value("files").toArray())
      names.append(entry.toObject().value("name").toString());
    count += int(names.size());
    // A missing token reads as an empty string. That covers the last page and also a failed reply,
    // which then shows up as a short count rather than an endless loop.
    token = body.value("nextPageToken").toString();
  } while (!token.isEmpty());
  return count;
}

void BM_RawQtListing(benchmark::State& state)
{
  // Lives outside the iterations, so connections can be kept open from one listing to the next.
  QNetworkAccessManager network;
  runRawListing(
      state, [&] { return rawListing(network, gSetup->base); }, kItems);
}
// Measured in wall time, since the process mostly waits on the network here.
BENCHMARK(BM_RawQtListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GoogleListing(benchmark::State& state)
{
  runClientListing(state, *gSetup->client, "big", kItems);
}
BENCHMARK(BM_GoogleListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Negative until the upload benchmark has run and stored the growth it measured.
long gUploadGrowthKb = -1;

void BM_GoogleUpload64MiB(benchmark::State& state)
{
  gUploadGrowthKb = runClientUpload(state, *gSetup->client, gSetup->dir.filePath("big.bin"),
                                    kUploadBytes, QString());
}
// Two uploads are enough to report and keep the run short; without a fixed count the library would
// choose its own.
BENCHMARK(BM_GoogleUpload64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
  // The benchmark name in quotes has to stay in step with the listing function registered above.
  return runCloudBenchMain(argc, argv, routes, gSetup,
                           {"cloud_google", "BM_GoogleListing", kItems, kPages, kRatio,
                            CloudDriveGoogleClient::kChunkBytes},
                           gUploadGrowthKb);
}
