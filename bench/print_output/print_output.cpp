// A print job's sheets: 300 text-and-image pages through the sheet writer
// against MuPDF's PDF writer running the same pages (targets: 1.3x time,
// 1.2x size), 100 pages one to a sheet against MuPDF copying the same
// pages into a new file as mutool's merge does (target: 1.5x time), the peak memory of 30 and 300
// sheets of each (target: the sheet writer's equal at both), and PostScript sheets at 300 dpi
// through the generator against the engine's band call alone (target: 1.1x), and a PostScript
// file of 100 pages as a print job writes it (sheets, then ps2write) against Ghostscript's
// ps2write of the printed PDF alone (target: 3x).
#include "BenchMemory.h"
#include "BenchPdf.h"
#include "BenchSheets.h"
#include "Print/PSContext.h"
#include "Print/PostScriptConverter.h"

#include <folvane/ddsheet.h>
#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// One generated document is opened twice, through the engine with its pages acquired and through
// MuPDF, and the benchmarks share both handles in gFixture. Most comparisons pair two benchmarks
// that write the same pages to separate files, one for each side. RatioReporter collects times and
// counters under the full benchmark names, and printRatios() divides them once the run is over.
// setUp() must come before the run and tearDown() after it, because the engine's pages stay
// acquired for the whole time.
constexpr int kPages = 300;
constexpr int kPsPages = 4;
constexpr int kPsDpi = 300;

// Filled by setUp() and released by tearDown(); the benchmarks only borrow these handles. rawDoc
// belongs to ctx and has to be dropped before it.
struct Fixture {
  std::string folder;
  std::string docPath;
  DDDoc doc = nullptr;
  std::vector<DDPage> pages;
  fz_context* ctx = nullptr;
  fz_document* rawDoc = nullptr;
};
Fixture gFixture;

// Gives -1 when the file cannot be examined, so a missing output shows as a negative size and not
// as an empty file.
long fileSize(const std::string& path)
{
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The scale is device pixels per point: 1 for PDF sheets, 300 / 72 for PostScript, where the
// resolution comes out as 72 x 4.1667 = 300. The output stream stays null here, and callers that
// print to a file set it in their own copy.
_t_DDPrintParams sheetParams(float scale)
{
  _t_DDPrintParams p{};
  p.size = DD_PRINT_PARAMS_SIZE;
  p.matrix[0] = p.matrix[3] = scale;
  p.flags = DD_DRAW_PRINT;
  p.paperWidth = static_cast<int32_t>(kPageWidth * scale);
  p.paperHeight = static_cast<int32_t>(kPageHeight * scale);
  p.xRes = p.yRes = static_cast<int32_t>(72 * scale);
  p.psLevel = 2;
  return p;
}

// Places pages that setUp() has already acquired, so loading them is not part of the time. The
// count indexes gFixture.pages and must not exceed kPages.
void writeSheets(const std::string& path, int pages)
{
  const _t_DDPrintParams p = sheetParams(1);
  DDSheetWriter w = DDSheetWriterOpen(path.c_str());
  for (int i = 0; i < pages; ++i) {
    DDSheetWriterBeginSheet(w, kPageWidth, kPageHeight, nullptr);
    DDSheetWriterPlacePage(w, gFixture.pages[static_cast<size_t>(i)], &p);
    DDSheetWriterEndSheet(w);
  }
  DDSheetWriterClose(w);
}

// Loads each page afresh and runs its contents through the writer's device, so the page is
// interpreted and written anew, unlike in writeGrafted(), which copies its objects.
void writeRaw(const std::string& path, int pages)
{
  fz_context* ctx = gFixture.ctx;
  // The sheet writer's options: compressed, equal objects merged.
  fz_document_writer* w = fz_new_pdf_writer(ctx, path.c_str(), "compress,garbage=4");
  for (int i = 0; i < pages; ++i) {
    fz_page* page = fz_load_page(ctx, gFixture.rawDoc, i);
    // The device belongs to the writer: fz_end_page() finishes it, so it is not dropped here.
    fz_device* dev = fz_begin_page(ctx, w, fz_bound_page(ctx, page));
    fz_run_page(ctx, page, dev, fz_identity, nullptr);
    fz_end_page(ctx, w);
    fz_drop_page(ctx, page);
  }
  // Closing writes the end of the file, while dropping only frees the writer, so both are needed
  // and in this order.
  fz_close_document_writer(ctx, w);
  fz_drop_document_writer(ctx, w);
}

// The pages grafted into a new document and saved, as mutool merge does,
// with the sheet writer's stream compression.
void writeGrafted(const std::string& path, int pages)
{
  fz_context* ctx = gFixture.ctx;
  // This is the same document seen as a PDF, not a new reference, so only dst is dropped below.
  pdf_document* src = pdf_specifics(ctx, gFixture.rawDoc);
  pdf_document* dst = pdf_create_document(ctx);
  // One map for the whole copy remembers which objects were already grafted, so a font or image
  // shared by several pages is copied once.
  pdf_graft_map* map = pdf_new_graft_map(ctx, dst);
  for (int i = 0; i < pages; ++i)
    pdf_graft_mapped_page(ctx, map, -1, src, i);
  pdf_drop_graft_map(ctx, map);
  pdf_write_options opts = pdf_default_write_options;
  opts.do_compress = 1;
  pdf_save_document(ctx, dst, path.c_str(), &opts);
  pdf_drop_document(ctx, dst);
}

void setUp()
{
  gFixture.folder = startEngineWithPages(kPages, gFixture.docPath);
  DUPathName p = DUPathFromPlatformPath(gFixture.docPath.c_str());
  gFixture.doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  for (int i = 0; i < kPages; ++i)
    gFixture.pages.push_back(DDDocAcquirePage(gFixture.doc, i));
  gFixture.ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  // Without the handlers MuPDF would not recognise the file's type and could not open it.
  fz_register_document_handlers(gFixture.ctx);
  gFixture.rawDoc = fz_open_document(gFixture.ctx, gFixture.docPath.c_str());
}

void tearDown()
{
  fz_drop_document(gFixture.ctx, gFixture.rawDoc);
  fz_drop_context(gFixture.ctx);
  // Pages are released before their document, and the engine is shut down only after both.
  for (DDPage page : gFixture.pages)
    DDPageRelease(page);
  DDDocClose(gFixture.doc);
  CoreLibFin();
  std::remove(gFixture.docPath.c_str());
}

void BM_SheetWriter(benchmark::State& state)
{
  const std::string path = gFixture.folder + "/sheets.pdf";
  for (auto _ : state)
    writeSheets(path, kPages);
  // Each iteration overwrites the same file, so the size read after the loop is that of the last
  // one.
  state.counters["bytes"] = static_cast<double>(fileSize(path));
}

// Shared by the page-copy pair and by both PostScript file benchmarks, so a change here alters all
// four.
constexpr int kCopiedPages = 100;

void BM_SheetWriterCopy(benchmark::State& state)
{
  const std::string path = gFixture.folder + "/copy-sheets.pdf";
  for (auto _ : state)
    writeSheets(path, kCopiedPages);
  state.counters["bytes"] = static_cast<double>(fileSize(path));
}

void BM_RawGraftedPages(benchmark::State& state)
{
  const std::string path = gFixture.folder + "/copy-raw.pdf";
  for (auto _ : state)
    writeGrafted(path, kCopiedPages);
  state.counters["bytes"] = static_cast<double>(fileSize(path));
}

void BM_RawPdfWriter(benchmark::State& state)
{
  const std::string path = gFixture.folder + "/raw.pdf";
  for (auto _ : state)
    writeRaw(path, kPages);
  state.counters["bytes"] = static_cast<double>(fileSize(path));
}

// Peak memory above the start of a job of range(0) sheets: of a first job,
// which also fills the engine's display-list cache (bounded by its own
// budget), and of the same job again, which shows the writer alone.
template <void (*Write)(const std::string&, int)> void peakOf(benchmark::State& state)
{
  const std::string path = gFixture.folder + "/peak.pdf";
  long growth[2] = {0, 0};
  for (auto _ : state)
    for (long& g : growth) {
      // The peak is reset before each of the two jobs; otherwise the second would be measured
      // against the peak the first one reached.
      resetPeak();
      const long before = peakKb();
      Write(path, static_cast<int>(state.range(0)));
      g = peakKb() - before;
    }
  state.counters["first_growth_kb"] = static_cast<double>(growth[0]);
  state.counters["peak_growth_kb"] = static_cast<double>(growth[1]);
}

// The wrapper gives the template a plain registered name, which printRatios() looks up.
void BM_SheetWriterPeak(benchmark::State& state)
{
  peakOf<writeSheets>(state);
}

void BM_RawPdfWriterPeak(benchmark::State& state)
{
  peakOf<writeRaw>(state);
}

void BM_PostScriptSheets(benchmark::State& state)
{
  const _t_DDPrintParams base = sheetParams(kPsDpi / 72.0f);
  for (auto _ : state) {
    FILE* f = std::fopen((gFixture.folder + "/sheets.ps").c_str(), "w");
    PSContext ps;
    // The generator and the engine write to the same stream, so the page calls have to enclose the
    // band call for the output to come out in order.
    ps.StartDocument(f, nullptr, kPsDpi);
    for (int i = 0; i < kPsPages; ++i) {
      ps.StartPage();
      // A fresh copy for each page keeps anything the call might change in the parameters from
      // reaching the next page.
      _t_DDPrintParams p = base;
      p.output = f;
      DDPagePrintContentsWithParams(gFixture.pages[static_cast<size_t>(i)], &p);
      ps.EndPage();
    }
    ps.EndDocument();
    std::fclose(f);
  }
}

// Makes the same band calls with the same parameters as BM_PostScriptSheets but without PSContext,
// so the difference between the two is the generator's own work.
void BM_RawPostScriptBands(benchmark::State& state)
{
  const _t_DDPrintParams base = sheetParams(kPsDpi / 72.0f);
  for (auto _ : state) {
    FILE* f = std::fopen((gFixture.folder + "/raw.ps").c_str(), "w");
    for (int i = 0; i < kPsPages; ++i) {
      _t_DDPrintParams p = base;
      p.output = f;
      DDPagePrintContentsWithParams(gFixture.pages[static_cast<size_t>(i)], &p);
    }
    std::fclose(f);
  }
}

// A PostScript file as the print job writes one: the sheets as a PDF, then
// that PDF through ps2write.
void BM_PostScriptFile(benchmark::State& state)
{
  const std::string pdf = gFixture.folder + "/ps-sheets.pdf", ps = gFixture.folder + "/job.ps";
  for (auto _ : state) {
    writeSheets(pdf, kCopiedPages);
    // After an error is set, the benchmark loop ends at its next step, so a failed conversion is
    // not repeated.
    if (!PostScriptConverter::Convert(QString::fromStdString(pdf), QString::fromStdString(ps), 3))
      state.SkipWithError("ps2write failed");
  }
  state.counters["bytes"] = static_cast<double>(fileSize(ps));
}

// Ghostscript's own program turning the same printed PDF into PostScript.
void BM_RawGhostscriptPs2write(benchmark::State& state)
{
  const std::string pdf = gFixture.folder + "/gs-sheets.pdf", ps = gFixture.folder + "/gs.ps";
  // Written once before the loop, so making the PDF stays out of the timing here, whereas
  // BM_PostScriptFile includes it.
  writeSheets(pdf, kCopiedPages);
  // Batch mode without pauses makes the program exit by itself instead of waiting for input. Its
  // messages are discarded, leaving the exit status as the sign of failure.
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ps2write -sOutputFile='" +
                              ps + "' '" + pdf + "' >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("gs failed");
  state.counters["bytes"] = static_cast<double>(fileSize(ps));
}

// Benchmarks run in the order they are registered, so the peak ones come before the others have
// filled the display-list cache. A single iteration also means each growth value is measured once
// and not overwritten.
BENCHMARK(BM_SheetWriterPeak)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPdfWriterPeak)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetWriter)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPdfWriter)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetWriterCopy)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGraftedPages)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostScriptSheets)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPostScriptBands)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostScriptFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGhostscriptPs2write)->Iterations(3)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) {
        // The key is the full name with its iteration suffix, as in "BM_SheetWriter/iterations:3",
        // and a counter adds its own name, as in "BM_SheetWriter/iterations:3.bytes". Changing an
        // iteration count at registration therefore means changing the names in printRatios() too.
        times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        for (const auto& [name, counter] : run.counters)
          counters_[run.benchmark_name() + "." + name] = counter.value;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios()
  {
    // Gives 0 when either entry is absent or the divisor is not positive, so a filtered run prints
    // 0.000x. For example, 26 ms against 20 ms gives 1.300. The same lambda serves both the times
    // and the counters.
    auto ratio = [&](const std::string& a, const std::string& b, auto& table) {
      return table.count(a) && table.count(b) && table[b] > 0 ? table[a] / table[b] : 0.0;
    };
    std::printf("sheet writer / raw PDF writer: time %.3fx (target 1.3x), size %.3fx "
                "(target 1.2x)\n",
                ratio("BM_SheetWriter/iterations:3", "BM_RawPdfWriter/iterations:3", times_),
                ratio("BM_SheetWriter/iterations:3.bytes", "BM_RawPdfWriter/iterations:3.bytes",
                      counters_));
    std::printf("sheet writer / raw grafted pages (100): time %.3fx (target 1.5x), size %.3fx\n",
                ratio("BM_SheetWriterCopy/iterations:5", "BM_RawGraftedPages/iterations:5", times_),
                ratio("BM_SheetWriterCopy/iterations:5.bytes",
                      "BM_RawGraftedPages/iterations:5.bytes", counters_));
    // Builds keys such as "BM_SheetWriterPeak/30/iterations:1.peak_growth_kb". A key that was not
    // recorded is created by the lookup and prints as 0 kB.
    for (const char* name : {"BM_SheetWriterPeak", "BM_RawPdfWriterPeak"})
      for (const char* counter : {"first_growth_kb", "peak_growth_kb"})
        std::printf("%s %s: 30 sheets %.0f kB, 300 sheets %.0f kB\n", name, counter,
                    counters_[std::string(name) + "/30/iterations:1." + counter],
                    counters_[std::string(name) + "/300/iterations:1." + counter]);
    std::printf(
        "PostScript generator / raw bands: %.3fx (target 1.1x)\n",
        ratio("BM_PostScriptSheets/iterations:3", "BM_RawPostScriptBands/iterations:3", times_));
  }

private:
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;
};

} // namespace

int main(int argc, char** argv)
{
  // Takes the benchmark library's own flags out of the arguments before the documents are opened.
  benchmark::Initialize(&argc, argv);
  setUp();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  tearDown();
  benchmark::Shutdown();
  return 0;
}
