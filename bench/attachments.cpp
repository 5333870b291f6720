// Embedding a 50 MB file as an attachment and exporting it again, against
// raw MuPDF doing the same work in the same run, alternating with ours:
// read the file into a new Flate stream under a file specification, then
// read the decoded stream back and write it out. Each side works in its
// own copy of the same document, opened once.
//
// Target: at most 1.5 x the raw calls, and at most one copy of the file in
// memory (the peak growth stays under 1.5 x the file size).
#include "BenchClock.h"
#include "BenchMemory.h"
#include "BenchQtMain.h"
#include "BenchRawEmbed.h"
#include "BuildinPanel/Attachment/AttachFile.h"
#include "Common/StringConv.h"
#include "PDF/DUOwned.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileSize = size_t(50) * 1024 * 1024;

BenchDocument gDoc;
std::string gInput;
std::string gOutput;
std::vector<double> gRaw;
std::vector<double> gOurs;
long gPeakGrowthKb = 0;

// Text-like bytes, so that deflate has work to do.
void writeInput(const std::string& path)
{
  std::ofstream out(path, std::ios::binary);
  std::string line;
  uint32_t s = 12345;
  size_t written = 0;
  while (written < kFileSize) {
    s = s * 1103515245u + 12345u;
    line = "record " + std::to_string(s % 100000) + " value " + std::to_string(s >> 8) + "\n";
    out << line;
    written += line.size();
  }
}

double rawEmbedAndExport(fz_context* ctx, pdf_document* doc)
{
  const auto start = Clock::now();
  pdf_obj* spec = nullptr;
  fz_var(spec);
  fz_try(ctx)
  {
    spec = rawEmbedFile(ctx, doc, gInput.c_str(), "input.txt");
    rawExportFile(ctx, spec, gOutput.c_str());
  }
  fz_always(ctx) pdf_drop_obj(ctx, spec);
  fz_catch(ctx) std::fprintf(stderr, "MuPDF failed: %s\n", fz_caught_message(ctx));
  return msSince(start);
}

void oursEmbedAndExport(DDDoc doc)
{
  DUOwnedPath in(ASPathNameFromString(QString::fromStdString(gInput)));
  DabObj spec = ImportAttachFile(DDDocGetDabDoc(doc), in.get());
  DUOwnedPath out(ASPathNameFromString(QString::fromStdString(gOutput)));
  ExportAttachToFile(spec, out.get());
}

void BM_EmbedAndExport50MB(benchmark::State& state)
{
  DUOwnedPath docPath(ASPathNameFromString(QString::fromStdString(gDoc.path)));
  DDDoc doc = DDDocOpenEx(docPath.get(), nullptr, nullptr, nullptr, 1);
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  pdf_document* rawDoc = pdf_open_document(ctx, gDoc.path.c_str());
  for (auto _ : state) {
    gRaw.push_back(rawEmbedAndExport(ctx, rawDoc));

    resetPeak();
    const long before = peakKb();
    const auto start = Clock::now();
    oursEmbedAndExport(doc);
    gOurs.push_back(msSince(start));
    gPeakGrowthKb = std::max(gPeakGrowthKb, peakKb() - before);
  }
  pdf_drop_document(ctx, rawDoc);
  fz_drop_context(ctx);
  DDDocClose(doc);
  const double t = median(gOurs), r = median(gRaw);
  const double ratio = r > 0 ? t / r : 0;
  const double copies = double(gPeakGrowthKb) * 1024.0 / double(kFileSize);
  state.counters["tessarin_ms"] = t;
  state.counters["raw_mupdf_ms"] = r;
  state.counters["ratio_to_raw"] = ratio;
  state.counters["peak_growth_file_sizes"] = copies;
  std::printf("attachments: embed and export of 50 MB %.0f ms (raw MuPDF %.0f ms, ratio %.2fx, "
              "target 1.5x: %s); peak memory growth %.2f x the file (target under 1.5: %s)\n",
              t, r, ratio, ratio <= 1.5 ? "met" : "missed", copies,
              copies < 1.5 ? "met" : "missed");
}
BENCHMARK(BM_EmbedAndExport50MB)->Iterations(5)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("at", "attachments.pdf", 1, 0, 1);
  gInput = gDoc.folder + "/input.txt";
  gOutput = gDoc.folder + "/output.txt";
  writeInput(gInput);
}

void tearDown()
{
  std::remove(gInput.c_str());
  std::remove(gOutput.c_str());
  gDoc.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
