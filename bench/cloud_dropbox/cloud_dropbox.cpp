// A 10,000-item folder in five pages through the Dropbox client against
// raw QNetworkAccessManager + QJsonDocument over the same pages (target
// 1.5x), and the resident memory a 64 MiB upload adds (target: two chunk
// buffers).
#include "CloudClientRuns.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/DropBox/CloudDriveDropBoxClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using Server = tessarin::test::LoopbackHttpServer;

// Must divide evenly by the page count: page() uses integer division, so a remainder would leave
// the last items out of the listing.
constexpr int kItems = 10000;
constexpr int kPages = 5;
constexpr double kRatio = 1.5;
constexpr qint64 kUploadBytes = 64ll * 1024 * 1024;

// Entry numbers run on across pages: with 10,000 items in five pages each holds 2,000, so page 1
// covers items 2000 to 3999. Items whose number is a multiple of 10 are folders and carry no
// dates, revision or size.
QByteArray page(int index)
{
  QJsonArray entries;
  const int perPage = kItems / kPages;
  for (int i = index * perPage; i < (index + 1) * perPage; ++i) {
    const QString name =
        i % 10 == 0 ? QStringLiteral("Folder %1").arg(i) : QStringLiteral("Report %1.pdf").arg(i);
    QJsonObject entry{{".tag", i % 10 == 0 ? "folder" : "file"},
                      {"name", name},
                      {"path_lower", "/big/" + name.toLower()},
                      {"path_display", "/big/" + name},
                      {"id", QStringLiteral("id:%1").arg(i)}};
    if (i % 10 != 0) {
      entry.insert("client_modified", "2026-01-02T03:04:05Z");
      entry.insert("server_modified", "2026-01-02T03:04:05Z");
      // The item number in hexadecimal, padded to nine digits, so item 255 gets "0000000ff" and
      // each file has its own revision.
      entry.insert("rev", QStringLiteral("%1").arg(i, 9, 16, QLatin1Char('0')));
      entry.insert("size", 1000 + i);
    }
    entries.append(entry);
  }
  // The cursor holds the index of the following page and is sent even on the last one, where it
  // reads "5"; what ends the listing is has_more, false once index + 1 reaches 5.
  const bool more = index + 1 < kPages;
  return QJsonDocument(QJsonObject{{"entries", entries},
                                   {"cursor", QString::number(index + 1)},
                                   {"has_more", more}})
      .toJson(QJsonDocument::Compact);
}

void routes(Server& server)
{
  // The page bodies are built once here, so serving a request costs no JSON building. Both listing
  // handlers hold the shared pointer, which keeps the list alive after this function returns.
  auto pages = std::make_shared<QList<QByteArray>>();
  for (int i = 0; i < kPages; ++i)
    pages->append(page(i));
  const auto json = [](const QByteArray& body) {
    return Server::Response{200, {{"Content-Type", "application/json"}}, body};
  };
  server.route("POST", "/2/files/list_folder",
               [pages, json](const Server::Request&) { return json(pages->first()); });
  server.route("POST", "/2/files/list_folder/continue", [pages, json](const Server::Request& r) {
    // Cursor "1" selects the second page. A cursor that does not parse becomes 0 and gets the
    // first page again; one past the end gets an empty body, because value() does not fail on a
    // bad index.
    const int index = QJsonDocument::fromJson(r.body).object().value("cursor").toString().toInt();
    return json(pages->value(index));
  });
  server.route("POST", "/2/files/upload_session/start",
               [json](const Server::Request&) { return json(R"({"session_id":"s1"})"); });
  server.route("POST", "/2/files/upload_session/append_v2",
               [json](const Server::Request&) { return json("null"); });
  server.route("POST", "/2/files/upload_session/finish", [json](const Server::Request& r) {
    // The body of this call is file data, so its JSON arguments are read from a header. The
    // cursor's offset counts the bytes sent before this call; adding the body gives the full size,
    // for example 60 MiB + 4 MiB = 64 MiB. The reported size therefore follows from the request
    // and not from a constant.
    const QJsonObject arg = QJsonDocument::fromJson(r.headers.value("dropbox-api-arg")).object();
    const qint64 size =
        qint64(arg.value("cursor").toObject().value("offset").toDouble()) + r.body.size();
    return json(QJsonDocument(QJsonObject{{".tag", "file"},
                                          {"name", "big.bin"},
                                          {"path_display", "/big.bin"},
                                          {"id", "id:big"},
                                          {"server_modified", "2026-01-02T03:04:05Z"},
                                          {"rev", "0123456789"},
                                          {"size", double(size)}})
                    .toJson(QJsonDocument::Compact));
  });
}

// Member order matters: the client is built with a raw pointer to the manager, so it is declared
// after it and released before it. The temporary folder outlives both, since the manager's cache
// lies inside it.
struct Setup {
  QUrl base;
  QTemporaryDir dir;
  std::unique_ptr<CloudDriveManager> manager = std::make_unique<CloudDriveManager>();
  std::shared_ptr<CloudDriveDropBoxClient> client;
  explicit Setup(const QUrl& base) : base(base)
  {
    manager->setFileCachePath(dir.filePath("cache"));
    CloudDriveDropBoxClient::Hosts hosts;
    // API calls and content transfers both go to the one loopback server, whose routes cover the
    // two kinds.
    hosts.api = hosts.content = base;
    client = std::make_shared<CloudDriveDropBoxClient>(
        manager.get(), hosts, CloudDriveDropBoxClient::Tokens{"token", "", {}}, "dbid:bench",
        "bench@example.com", "");
  }
};

// Null at start and used without a check by the benchmarks below, so it has to be set before any
// of them runs.
Setup* gSetup = nullptr;

// The same pages read with Qt alone: post, parse, keep each entry's name.
int rawListing(QNetworkAccessManager& network, const QUrl& base)
{
  int count = 0;
  QString cursor;
  bool more = true;
  // An empty cursor marks the first request, which names the folder; later ones send only the
  // cursor from the previous reply. Requests go out one after another, because each needs the
  // cursor of the one before.
  while (more) {
    QUrl url = base;
    url.setPath(cursor.isEmpty() ? "/2/files/list_folder" : "/2/files/list_folder/continue");
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer token");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const QJsonObject arg =
        cursor.isEmpty() ? QJsonObject{{"path", "/big"}} : QJsonObject{{"cursor", cursor}};
    QNetworkReply* reply = network.post(request, QJsonDocument(arg).toJson(QJsonDocument::Compact));
    spinUntil([reply] { return reply->isFinished(); });
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    // Deletion waits for the event loop, and the body has already been read out by now.
    reply->deleteLater();
    QStringList names;
    for (const QJsonValue& entry : body.value("entries").toArray())
      names.append(entry.toObject().value("name").toString());
    count += int(names.size());
    cursor = body.value("cursor").toString();
    // A failed or unreadable reply has no has_more, which reads as false, so the loop ends with a
    // count below kItems instead of spinning.
    more = body.value("has_more").toBool();
  }
  return count;
}

void BM_RawQtListing(benchmark::State& state)
{
  // One manager serves all iterations, so its connections can be reused between requests.
  QNetworkAccessManager network;
  runRawListing(
      state, [&] { return rawListing(network, gSetup->base); }, kItems);
}
// Wall time is what counts here: much of a listing is spent waiting for the server, which CPU time
// would not show.
BENCHMARK(BM_RawQtListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DropboxListing(benchmark::State& state)
{
  runClientListing(state, *gSetup->client, "/big", kItems);
}
BENCHMARK(BM_DropboxListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stays at -1 until the upload benchmark has stored its result, so a run that filters that
// benchmark out leaves it negative.
long gUploadGrowthKb = -1;

void BM_DropboxUpload64MiB(benchmark::State& state)
{
  gUploadGrowthKb =
      runClientUpload(state, *gSetup->client, gSetup->dir.filePath("big.bin"), kUploadBytes, "/");
}
// The fixed count keeps the library from repeating the 64 MiB upload until its timing settles.
BENCHMARK(BM_DropboxUpload64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
  // The quoted benchmark name repeats the function registered above, so renaming one means
  // changing the other. The chunk size comes from the client itself, so the memory target follows
  // it if it changes.
  return runCloudBenchMain(argc, argv, routes, gSetup,
                           {"cloud_dropbox", "BM_DropboxListing", kItems, kPages, kRatio,
                            CloudDriveDropBoxClient::kChunkBytes},
                           gUploadGrowthKb);
}
