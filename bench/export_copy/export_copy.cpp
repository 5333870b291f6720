// The private copy an export hands to its conversion handler: a 200-page
// document with one unsaved change is copied with its changes, opened,
// given to a handler that writes nothing, closed and removed, through the
// document model's export; against raw MuPDF writing the same changed
// document whole to a new file (its bytes, then the change appended) and
// opening it, in the same run.
//
// Target: the export's copy at most 1.3 x raw MuPDF.
#include "BenchQtMain.h"
#include "BenchRawSave.h"
#include "Common/StringConv.h"
#include "DVAPI/DVConversion.h"
#include "Document/YSSaveAsOther.h"
#include "PDF/DUOwned.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kPages = 200;
constexpr char kTitle[] = "Changed";

BenchDocument gDocument;

uint16_t acceptCopy(DUCab, uint32_t, DDDoc copy, DUPathName, DUFileSys, void*, void*)
{
  benchmark::DoNotOptimize(DDDocGetNumPages(copy));
  return 1;
}

void registerHandler()
{
  static const _t_DVConversionFileFilter filter[] = {{"txt"}};
  _t_DVConversionFromPDFHandler handler{};
  handler.common.size = sizeof handler;
  std::strcpy(handler.common.uniqueID, "com.bench.export");
  handler.common.fileFilters = filter;
  handler.common.numFileFilters = 1;
  handler.common.Convert = reinterpret_cast<void*>(&acceptCopy);
  DVAppRegisterFromPDFHandler(&handler);
}

void BM_ExportPrivateCopy(benchmark::State& state)
{
  const DUOwnedPath source(ASPathNameFromString(QString::fromStdString(gDocument.path)));
  DDDoc doc = DDDocOpen(source.get(), DUGetDefaultFileSys(), nullptr, 1);
  DDDocSetInfo(doc, "Title", kTitle, int32_t(std::strlen(kTitle)));
  const DUOwnedPath target(
      ASPathNameFromString(QString::fromStdString(gDocument.folder + "/out.txt")));
  for (auto _ : state) {
    if (!SaveAsOther(doc, target.get(), DUGetDefaultFileSys(), 0, 0, 0))
      state.SkipWithError("export failed");
  }
  DDDocClose(doc);
}

void BM_MuPdfSaveAndOpen(benchmark::State& state)
{
  RawSaveAndOpen(state, gDocument.path, gDocument.folder + "/raw-copy.pdf", kTitle);
}

BENCHMARK(BM_ExportPrivateCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuPdfSaveAndOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gDocument.create("export", "source.pdf", kPages, 40, 40);
  registerHandler();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double copy = reporter.time("BM_ExportPrivateCopy");
  const double raw = reporter.time("BM_MuPdfSaveAndOpen");
  if (copy > 0 && raw > 0)
    std::printf("private copy of %d pages: export %.2f ms, raw MuPDF %.2f ms, ratio %.2fx "
                "(target 1.3x)\n",
                kPages, copy, raw, copy / raw);
  gDocument.remove();
  benchmark::Shutdown();
  return 0;
}
