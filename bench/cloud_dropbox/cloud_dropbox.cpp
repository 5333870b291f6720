// A 10,000-item folder in five pages through the Dropbox client against
// raw QNetworkAccessManager + QJsonDocument over the same pages (target
// 1.5x), and the resident memory a 64 MiB upload adds (target: two chunk
// buffers).
#include "CloudBenchService.h"
#include "TimesReporter.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/DropBox/CloudDriveDropBoxClient.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using Server = tessarin::test::LoopbackHttpServer;

constexpr int kItems = 10000;
constexpr int kPages = 5;
constexpr double kRatio = 1.5;
constexpr qint64 kUploadBytes = 64ll * 1024 * 1024;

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
      entry.insert("rev", QStringLiteral("%1").arg(i, 9, 16, QLatin1Char('0')));
      entry.insert("size", 1000 + i);
    }
    entries.append(entry);
  }
  const bool more = index + 1 < kPages;
  return QJsonDocument(QJsonObject{{"entries", entries},
                                   {"cursor", QString::number(index + 1)},
                                   {"has_more", more}})
      .toJson(QJsonDocument::Compact);
}

void routes(Server& server)
{
  auto pages = std::make_shared<QList<QByteArray>>();
  for (int i = 0; i < kPages; ++i)
    pages->append(page(i));
  const auto json = [](const QByteArray& body) {
    return Server::Response{200, {{"Content-Type", "application/json"}}, body};
  };
  server.route("POST", "/2/files/list_folder",
               [pages, json](const Server::Request&) { return json(pages->first()); });
  server.route("POST", "/2/files/list_folder/continue", [pages, json](const Server::Request& r) {
    const int index = QJsonDocument::fromJson(r.body).object().value("cursor").toString().toInt();
    return json(pages->value(index));
  });
  server.route("POST", "/2/files/upload_session/start",
               [json](const Server::Request&) { return json(R"({"session_id":"s1"})"); });
  server.route("POST", "/2/files/upload_session/append_v2",
               [json](const Server::Request&) { return json("null"); });
  server.route("POST", "/2/files/upload_session/finish", [json](const Server::Request& r) {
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

struct Setup {
  QUrl base;
  QTemporaryDir dir;
  std::unique_ptr<CloudDriveManager> manager = std::make_unique<CloudDriveManager>();
  std::shared_ptr<CloudDriveDropBoxClient> client;
  explicit Setup(const QUrl& base) : base(base)
  {
    manager->setFileCachePath(dir.filePath("cache"));
    CloudDriveDropBoxClient::Hosts hosts;
    hosts.api = hosts.content = base;
    client = std::make_shared<CloudDriveDropBoxClient>(
        manager.get(), hosts, CloudDriveDropBoxClient::Tokens{"token", "", {}}, "dbid:bench",
        "bench@example.com", "");
  }
};

Setup* gSetup = nullptr;

// The same pages read with Qt alone: post, parse, keep each entry's name.
int rawListing(QNetworkAccessManager& network, const QUrl& base)
{
  int count = 0;
  QString cursor;
  bool more = true;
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
    reply->deleteLater();
    QStringList names;
    for (const QJsonValue& entry : body.value("entries").toArray())
      names.append(entry.toObject().value("name").toString());
    count += int(names.size());
    cursor = body.value("cursor").toString();
    more = body.value("has_more").toBool();
  }
  return count;
}

void BM_RawQtListing(benchmark::State& state)
{
  QNetworkAccessManager network;
  for (auto _ : state) {
    const int count = rawListing(network, gSetup->base);
    if (count != kItems)
      state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_RawQtListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DropboxListing(benchmark::State& state)
{
  for (auto _ : state) {
    int count = -1;
    gSetup->client->listFolderWithId(
        "/big", [&](auto items, CloudDriveErrorPtr) { count = items ? int(items->size()) : 0; });
    spinUntil([&] { return count >= 0; });
    if (count != kItems)
      state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_DropboxListing)->Unit(benchmark::kMillisecond)->UseRealTime();

long gUploadGrowthKb = -1;

void BM_DropboxUpload64MiB(benchmark::State& state)
{
  const QString source = gSetup->dir.filePath("big.bin");
  if (!writePatternFile(source, kUploadBytes))
    return state.SkipWithError("cannot write the file");
  for (auto _ : state) {
    bool answered = false;
    CloudDriveErrorPtr failure;
    gUploadGrowthKb = peakGrowthKb([&] {
      gSetup->client->updloadFileWithURL(
          source, "big.bin", "/", std::nullopt,
          [&](CloudDriveFileItemPtr, CloudDriveErrorPtr error) {
            failure = error;
            answered = true;
          },
          nullptr);
      spinUntil([&] { return answered; });
    });
    if (failure)
      state.SkipWithError("upload failed");
  }
  state.counters["peak_growth_mib"] = double(gUploadGrowthKb) / 1024;
}
BENCHMARK(BM_DropboxUpload64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
  CloudBenchService service(argc, argv, routes);
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication app(argc, argv);
  Setup setup(service.base());
  gSetup = &setup;
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double raw = reporter.time("BM_RawQtListing/real_time");
  if (raw > 0) {
    const double ratio = reporter.time("BM_DropboxListing/real_time") / raw;
    std::printf("cloud_dropbox: listing %d items in %d pages %.2fx raw Qt (target %.1fx): %s\n",
                kItems, kPages, ratio, kRatio, ratio <= kRatio ? "ok" : "over");
  }
  if (gUploadGrowthKb >= 0) {
    const long limitKb = 2 * CloudDriveDropBoxClient::kChunkBytes / 1024;
    std::printf("cloud_dropbox: 64 MiB upload added %.1f MiB resident (target two chunk "
                "buffers, %ld MiB): %s\n",
                double(gUploadGrowthKb) / 1024, limitKb / 1024,
                gUploadGrowthKb <= limitKb ? "ok" : "over");
  }
  benchmark::Shutdown();
  gSetup = nullptr;
  return 0;
}
