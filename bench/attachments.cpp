// Embedding a 50 MB file as an attachment and exporting it again, against
// the engine's own stream calls doing the same work in the same run: read
// the file into a new Flate stream, then read the decoded stream back and
// write it out. Both sides run over the same engine document.
//
// Target: at most 1.5 x the raw calls, and at most one copy of the file in
// memory (the peak growth stays under 1.5 x the file size).
#include "BenchMemory.h"
#include "BenchQtMain.h"
#include "BuildinPanel/Attachment/AttachFile.h"
#include "Common/StringConv.h"
#include "PDF/DUOwned.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <chrono>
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

double seconds(std::chrono::steady_clock::duration d)
{
  return std::chrono::duration<double>(d).count();
}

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

void rawEmbedAndExport(DDDoc doc)
{
  DabDoc dab = DDDocGetDabDoc(doc);
  DUOwnedPath in(ASPathNameFromString(QString::fromStdString(gInput)));
  DUFile file = nullptr;
  DUFileSysOpenFile(DUGetDefaultFileSys(), in.get(), 1, &file);
  DUStm source = DUFileStmRdOpen(file, 0);
  DabObj attributes = DabNewDict(dab, 0, 1);
  DabDictPut(attributes, DUAtomFromString("Filter"),
             DabNewName(dab, 0, DUAtomFromString("FlateDecode")));
  DabObj stream = DabNewStream(dab, 1, source, 0, 1, attributes, DabNewNull(), -1);
  DUStmClose(source);
  DUFileClose(file);
  DUOwnedPath out(ASPathNameFromString(QString::fromStdString(gOutput)));
  DUFile target = nullptr;
  DUFileSysOpenFile(DUGetDefaultFileSys(), out.get(), 6, &target);
  DUStm data = DabStreamOpenStm(stream, DAB_STM_DECODED);
  char block[4096];
  size_t got = 0;
  while ((got = DUStmRead(block, 1, sizeof block, data)) > 0)
    DUFileWrite(target, block, int32_t(got));
  DUStmClose(data);
  DUFileClose(target);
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
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    rawEmbedAndExport(doc);
    gRaw.push_back(seconds(std::chrono::steady_clock::now() - start));

    resetPeak();
    const long before = peakKb();
    start = std::chrono::steady_clock::now();
    oursEmbedAndExport(doc);
    gOurs.push_back(seconds(std::chrono::steady_clock::now() - start));
    gPeakGrowthKb = std::max(gPeakGrowthKb, peakKb() - before);
  }
  DDDocClose(doc);
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
      sum += x;
    return v.empty() ? 0 : sum / double(v.size());
  };
  const double ratio = mean(gRaw) > 0 ? mean(gOurs) / mean(gRaw) : 0;
  const double copies = double(gPeakGrowthKb) * 1024.0 / double(kFileSize);
  state.counters["ratio_to_raw"] = ratio;
  state.counters["peak_growth_file_sizes"] = copies;
  std::printf("attachments: embed and export of 50 MB %.0f ms (raw engine calls %.0f ms, ratio "
              "%.2fx, target 1.5x: %s); peak memory growth %.2f x the file (target under 1.5: "
              "%s)\n",
              mean(gOurs) * 1000, mean(gRaw) * 1000, ratio, ratio <= 1.5 ? "met" : "missed", copies,
              copies < 1.5 ? "met" : "missed");
}
BENCHMARK(BM_EmbedAndExport50MB)->Iterations(3)->Unit(benchmark::kMillisecond);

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
