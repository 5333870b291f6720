// Opening a 20 MB cloud item: the document registry's cloud open (the
// download into the cache under the progress window, the private copy and
// the open) against a raw QNetworkAccessManager download of the same bytes
// to a file and a raw MuPDF open of it, in the same run, from the same
// fake Graph in a child process.
//
// Target: the cloud open at most 1.3 x the raw download and open.
#include "BenchPdf.h"
#include "CloudBenchService.h"
#include "TimesReporter.h"

#include "AppInit/AppCloudTransfer.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODClient.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "UIStartView/YCloudDrive.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

constexpr qint64 kBytes = 20 * 1024 * 1024;
constexpr double kRatio = 1.3;
const QByteArray kItem = "/v1.0/me/drive/items/big";

// One page, and an unused stream that brings the file to kBytes.
QByteArray bigPdf()
{
  const std::string content = pageContent(0, 50, 20);
  // The 1,000 bytes held back leave room for the PDF's own syntax, so the file comes out close to
  // kBytes and not exactly on it. Code that needs the true length uses gBytes.size().
  std::string filler(size_t(kBytes) - content.size() - 1000, 'x');
  // Changes every 997th byte so that the filler is not one repeated letter. The letters run from
  // 'a' to 'w' and start with a, i, q, b, as 997 leaves 8 when divided by 23.
  for (size_t i = 0; i < filler.size(); i += 997)
    filler[i] = char('a' + i % 23);
  // Length counts the data alone; the line break before "endstream" is not part of it.
  const auto stream = [](const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  // The references rely on list order: the catalog is object 1, the page tree 2, the page 3 and
  // its content 4. The filler comes fifth and nothing refers to it, so it adds bytes to download
  // without adding anything to draw.
  return QByteArray::fromStdString(writeObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>", stream(content),
       stream(filler)}));
}

// Has to be filled before the service is created: the child process serves its own copy, taken at
// the fork, and meta() reads the size from here.
QByteArray gBytes;
QString gFolder;
std::shared_ptr<CloudDriveODClient> gClient;
QUrl gContentURL;

QJsonObject meta()
{
  return {{"id", "big"},
          {"name", "Big.pdf"},
          {"eTag", "\"v1\""},
          {"lastModifiedDateTime", "2026-05-06T07:08:09Z"},
          {"size", double(gBytes.size())},
          {"file", QJsonObject{{"mimeType", "application/pdf"}}}};
}

// Both answers are fixed when the routes are set up. The metadata and the content come from the
// same gBytes, so the announced size agrees with what is sent.
void routes(tessarin::test::LoopbackHttpServer& server)
{
  server.route("GET", kItem,
               tessarin::test::LoopbackHttpServer::Response{
                   200, {{"Content-Type", "application/json"}}, QJsonDocument(meta()).toJson()});
  server.route("GET", kItem + "/content",
               tessarin::test::LoopbackHttpServer::Response{200, {}, gBytes});
}

// Without this, an iteration could find the copy the previous one downloaded and measure no
// download. Only plain files directly in the type's folder are removed; subfolders stay.
void clearCache()
{
  QDir cache(YCloudDrive::manager().fileCachePathForType("clouddrive-onedrive"));
  for (const QString& name : cache.entryList(QDir::Files))
    cache.remove(name);
}

void BM_CloudOpen(benchmark::State& state)
{
  // The type, account and item ids must match the client registered in main() and the item path
  // the service answers.
  const CloudItemURL url =
      CloudItemURL::URLWithCloud("clouddrive-onedrive", "acc-1", "big", "Big.pdf");
  for (auto _ : state) {
    // Emptying the cache is preparation, so the clock is stopped for it.
    state.PauseTiming();
    clearCache();
    state.ResumeTiming();
    if (!AppCloudTransfer::openDocumentFromCloud(url, {}, gBytes.size())) {
      // After reporting an error the loop has to be left by hand; the library allows leaving early
      // only once the error has been set.
      state.SkipWithError("the cloud open failed");
      break;
    }
    state.PauseTiming();
    // Looks up the document the open has just registered and checks that it has the single page
    // bigPdf() wrote, so a wrong or damaged file cannot pass as a fast result. This is outside the
    // measured time.
    YSDoc* doc = YSDocumentController::shared().cloudDocumentWith(url);
    if (!doc || DDDocGetNumPages(doc->getPDDoc()) != 1) {
      state.SkipWithError("no document");
      break;
    }
    YSDocumentController::shared().closeWithDocument(doc, true);
    // No event loop runs between iterations, so objects marked for later deletion would pile up.
    // Sending those events here frees them while the clock is stopped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}

void BM_RawDownloadAndOpen(benchmark::State& state)
{
  QNetworkAccessManager network;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  // MuPDF can open a file only after its document handlers are registered with the context.
  fz_register_document_handlers(ctx);
  const QString path = gFolder + "/raw.pdf";
  for (auto _ : state) {
    QNetworkReply* reply = network.get(QNetworkRequest(gContentURL));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Data is written as it arrives instead of being held in memory until the end. The handler
    // refers to this iteration's reply and file, so the wait below must finish before either goes
    // out of scope.
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { file.write(reply->readAll()); });
    spinUntil([&] { return reply->isFinished(); });
    // Picks up whatever was still buffered when the reply finished; after this the size on disk
    // can be compared.
    file.write(reply->readAll());
    file.close();
    reply->deleteLater();
    if (file.size() != gBytes.size()) {
      state.SkipWithError("short download");
      break;
    }
    fz_document* doc = nullptr;
    // MuPDF's try is built on setjmp, so a local changed inside it needs fz_var to have a
    // dependable value in the always block. If opening fails, doc is still null, and dropping null
    // does nothing.
    fz_var(doc);
    fz_try(ctx)
    {
      doc = fz_open_document(ctx, path.toUtf8().constData());
      benchmark::DoNotOptimize(fz_count_pages(ctx, doc));
    }
    fz_always(ctx)
    {
      fz_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
      state.SkipWithError("MuPDF failed");
    }
  }
  fz_drop_context(ctx);
}

// The count becomes part of the reported name, "BM_CloudOpen/iterations:15", which main() looks
// up; change both together.
BENCHMARK(BM_CloudOpen)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_RawDownloadAndOpen)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
  gBytes = bigPdf();
  // The service forks before Qt starts.
  CloudBenchService service(argc, argv, routes);
  // Applies only when the caller has not picked a platform, and has to come before QApplication,
  // which reads it. Offscreen lets the run work without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir folder;
  gFolder = folder.path();
  // Only a result above zero counts as failure here. The engine's files go into the temporary
  // folder, which is removed when main() returns.
  if (CoreLibInitMac("", nullptr, (gFolder + "/engine").toUtf8().constData()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    return 1;
  }
  // Set before the benchmarks, because clearCache() deletes the files it finds under this path.
  YCloudDrive::manager().setFileCachePath(gFolder + "/cache");
  CloudDriveODClient::Hosts hosts;
  hosts.identity = hosts.graph = service.base();
  gClient = std::make_shared<CloudDriveODClient>(
      &YCloudDrive::manager(), hosts,
      ODAccountSession{"acc-1", "bench@example.com", "token", "refresh", {}, {}});
  // The account id "acc-1" is the one in the benchmark's URL, which ties that URL to this client.
  YCloudDrive::manager().addAuthorizedClient(gClient);
  gContentURL = service.base().resolved(QUrl(QString::fromLatin1(kItem + "/content")));
  // Documents open without windows.
  YSDoc::lockShow();

  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cloud = reporter.time("BM_CloudOpen/iterations:15");
  const double raw = reporter.time("BM_RawDownloadAndOpen/iterations:15");
  // Guards the division and leaves the summary out when either benchmark gave no time, for example
  // because it was filtered out.
  if (cloud > 0 && raw > 0)
    std::printf("cloud open of %lld MB: %.2f ms, raw download and MuPDF open %.2f ms, "
                "ratio %.2fx (target %.1fx)\n",
                kBytes >> 20, cloud, raw, cloud / raw, kRatio);
  // Lets go of this file's reference while the application and engine still exist; as a global it
  // would otherwise be released only after main() had ended.
  gClient.reset();
  CoreLibFin();
  benchmark::Shutdown();
  return 0;
}
