// A 50 MiB PDF sent as an e-signature envelope (the multipart body built
// around the file, one POST) against a raw QNetworkAccessManager POST of
// the file's bytes, both to the same fake service in a child process.
// Targets: at most 1.3x the raw time, and a peak growth of at most the
// file's size plus 8 MiB.
#include "CloudBenchService.h"

#include "CommandUI/YDocuSignEnvelope.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using Server = tessarin::test::LoopbackHttpServer;

// Two benchmarks share one path: each upload function builds its request, post() sends it and
// waits for the status, and run() times the whole call and measures its memory growth. Results go
// into globals, because main compares the two sides only after both benchmarks have finished. main
// must therefore set gNetwork, gBase and gPath before it runs them.
constexpr qint64 kFileBytes = 50ll * 1024 * 1024;
constexpr double kRatio = 1.3;
constexpr long kSlackKb = 8 * 1024;

QNetworkAccessManager* gNetwork = nullptr;
QUrl gBase;
QString gPath;
double gRawMs = 0;
double gEnvelopeMs = 0;
long gRawGrowthKb = -1;
long gEnvelopeGrowthKb = -1;

// Blocks until the reply finishes and returns its HTTP status, or 0 if no response arrived.
// Redirects are not followed, so a 3xx status comes back as it is and run() rejects it.
int post(QNetworkRequest request, const QByteArray& body)
{
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = gNetwork->post(request, body);
  spinUntil([reply] { return reply->isFinished(); });
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  delete reply;
  return status;
}

int rawUpload()
{
  QFile file(gPath);
  if (!file.open(QIODevice::ReadOnly))
    return 0;
  QNetworkRequest request(gBase.resolved(QUrl("/raw")));
  request.setRawHeader("Content-Type", "application/pdf");
  // The file is read inside the timed call, as the envelope's body is built inside its own, so
  // both times include preparing the data.
  return post(request, file.readAll());
}

int envelopeUpload()
{
  YDocuSignEnvelope::Body body;
  if (!YDocuSignEnvelope::makeBody(gPath, QStringLiteral("ann@example.com"), body))
    return 0;
  QNetworkRequest request(YDocuSignEnvelope::envelopesUrl(gBase.toString(), "acc"));
  request.setRawHeader("Authorization", "Bearer token");
  request.setRawHeader("Accept", "application/json");
  // The header must name the same boundary that makeBody put between the parts, or the receiver
  // cannot split the body.
  request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + body.boundary);
  return post(request, body.bytes);
}

void run(benchmark::State& state, int (*upload)(), double& ms, long& growthKb)
{
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    const long growth = peakGrowthKb([&] { status = upload(); });
    total += double(timer.nsecsElapsed()) / 1e6;
    // Running mean over the iterations: 100, 110 and 120 ms leave 110. Growth keeps the largest
    // value instead, so one bad iteration counts in full.
    ms = total / ++runs;
    growthKb = std::max(growthKb, growth);
    if (status != 201)
      state.SkipWithError("the fake service did not take the upload");
  }
}

void BM_RawQtPost50MiB(benchmark::State& state)
{
  run(state, &rawUpload, gRawMs, gRawGrowthKb);
}
BENCHMARK(BM_RawQtPost50MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EnvelopeUpload50MiB(benchmark::State& state)
{
  run(state, &envelopeUpload, gEnvelopeMs, gEnvelopeGrowthKb);
}
BENCHMARK(BM_EnvelopeUpload50MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
  CloudBenchService service(argc, argv, [](Server& server) {
    server.setFallback([](const Server::Request&) {
      // Both uploads get this same answer, and 201 is the one status run() accepts.
      return Server::Response{201, {{"Content-Type", "application/json"}}, R"({"envelopeId":"e"})"};
    });
  });
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  gPath = dir.filePath("big.pdf");
  if (!writePatternFile(gPath, kFileBytes))
    return 1;
  QNetworkAccessManager network;
  gNetwork = &network;
  gBase = service.base();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double ratio = gRawMs > 0 ? gEnvelopeMs / gRawMs : 0;
  // In kB: 51200 for the file plus 8192 of slack gives 59392.
  const long limitKb = long(kFileBytes / 1024) + kSlackKb;
  std::printf("esign_upload: envelope %.1f ms, raw %.1f ms, ratio %.2f (target %.2f)\n",
              gEnvelopeMs, gRawMs, ratio, kRatio);
  std::printf("esign_upload: peak growth envelope %ld kB, raw %ld kB (limit %ld kB)\n",
              gEnvelopeGrowthKb, gRawGrowthKb, limitKb);
  // The exit code is 0 only if both the time ratio and the envelope's growth are within their
  // limits; raw growth is just printed.
  return ratio <= kRatio && gEnvelopeGrowthKb <= limitKb ? 0 : 1;
}
