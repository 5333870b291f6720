// Save As PDF/A of a 50-page text-and-image document through the handler
// (runtime start, page walk, Ghostscript's PDF/A writer, copying the data
// back) against one raw gsapi PDF/A pdfwrite run over the same file, with
// the peak memory of each; and the time image-only (scanned) pages add per
// page, as each is rendered and recognised.
#include "BenchMemory.h"
#include "BenchPdf.h"
#include "BuildinConversion/PDFAConversion.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/folvane.h>

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 50;
// scannedPages draws pages 0 to count - 1 of the text document, so this must not exceed kPages.
// Finalize also divides by it to get the cost per page.
constexpr int kScannedPages = 3;

// Filled in by main before the benchmarks run. The benchmark lambdas capture nothing and read
// their paths from here when called.
struct Fixture {
  std::string folder;
  std::string textPdf, scanPdf;
  std::string resources; // the program's pdfa/ folder
};
Fixture gFixture;

void writeFile(const std::string& path, const std::string& bytes)
{
  // The temporary stream is closed at the end of this statement, so the file can be opened again
  // as soon as the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The path name is released here once the document is open. The caller owns the document and has
// to close it with DDDocClose.
DDDoc open(const std::string& path)
{
  DUPathName name = ASPathNameFromString(QString::fromStdString(path));
  DDDoc doc = DDDocOpen(name, nullptr, nullptr, 1);
  DUFileSysReleasePath(nullptr, name);
  return doc;
}

// Image-only pages, each the picture of one text page at 150 dpi, as a
// scanner makes them.
std::string scannedPages(DDDoc doc, int count)
{
  // A PDF point is 1/72 inch, so 150 dpi gives about 2.083 pixels per point and a width of 612
  // points becomes about 1275 pixels. The casts below drop any fraction.
  constexpr float kScale = 150.0f / 72;
  const int w = static_cast<int>(kPageWidth * kScale), h = static_cast<int>(kPageHeight * kScale);
  _t_RipDeviceInfo device{};
  device.size = sizeof device;
  device.format = DD_RIP_FORMAT_BGR;
  device.width = w;
  device.height = h;
  const _t_DURealMatrix m = {kScale, 0, 0, kScale, 0, 0};
  // An image is painted into the unit square, so the matrix stretches it to 612 by 792, the same
  // size as the MediaBox written below.
  const std::string draw = "q 612 0 0 792 0 0 cm /Im0 Do Q";
  // The body at index i is object i + 1: the catalog is object 1 and points to object 2, the page
  // tree. That one stays empty until the numbers of its pages are known.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < count; ++i) {
    // The buffer starts out white, so parts the page doesn't paint look like paper. Widening w
    // before multiplying keeps the size out of int arithmetic.
    std::string pixels(static_cast<size_t>(w) * h * 3, '\xff');
    DDPage page = DDDocAcquirePage(doc, i);
    DDPageDrawContentsToMemoryExV3(page, &m, 0, nullptr, 0, &device, pixels.data(), nullptr,
                                   nullptr);
    DDPageRelease(page);
    // The page was drawn as BGR but the image below is declared DeviceRGB, so the first and third
    // byte of each pixel change places.
    for (size_t p = 0; p < pixels.size(); p += 3)
      std::swap(pixels[p], pixels[p + 2]);
    // Each page adds three bodies in a fixed order: page, image, contents. With two bodies
    // present, the first page is object 3, its image 4 and its contents 5; the next page is 6.
    // Reordering the pushes would break the references.
    const int pageObj = static_cast<int>(bodies.size()) + 1;
    kids += std::to_string(pageObj) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
                     "/XObject << /Im0 " +
                     std::to_string(pageObj + 1) + " 0 R >> >> /Contents " +
                     std::to_string(pageObj + 2) + " 0 R >>");
    bodies.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                     std::to_string(h) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " +
                     std::to_string(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream");
    bodies.push_back("<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw +
                     "\nendstream");
  }
  // Only now are the page numbers collected, so the slot held for object 2 can be filled.
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return writeObjects(bodies);
}

bool throughHandler(const std::string& source, const std::string& destination)
{
  // The document is opened and closed within each call, so both count towards the handler's time,
  // as reading the source does for raw Ghostscript.
  DDDoc doc = open(source);
  DUPathName target = ASPathNameFromString(QString::fromStdString(destination));
  const uint16_t ok =
      PDFAConvertFromPDF(nullptr, 0, doc, target, DUGetDefaultFileSys(), nullptr, nullptr);
  DUFileSysReleasePath(nullptr, target);
  DDDocClose(doc);
  return ok == 1;
}

int GSDLLCALL quiet(void*, const char*, int length)
{
  // Returning the full length tells Ghostscript that the text was consumed, while nothing reaches
  // the console or the benchmark table.
  return length;
}

// The same PDF/A output straight from Ghostscript's command line form.
bool rawGhostscript(const std::string& source, const std::string& destination)
{
  const std::string folder = gFixture.resources;
  // Ghostscript runs the files in the order given, so PDFA_def.ps has to come before the source.
  // SAFER restricts file access, hence the explicit read permission for the folder that holds the
  // colour profile.
  std::vector<std::string> args = {"gs",
                                   "-q",
                                   "-dSAFER",
                                   "-dBATCH",
                                   "-dNOPAUSE",
                                   "-sDEVICE=pdfwrite",
                                   "-dPDFA=2",
                                   "-dPDFACompatibilityPolicy=1",
                                   "-sColorConversionStrategy=RGB",
                                   "-dAutoFilterColorImages=false",
                                   "-sColorImageFilter=FlateEncode",
                                   "-sQRSKProfile=" + folder + "/srgb.icc",
                                   "--permit-file-read=" + folder + "/",
                                   "-sOutputFile=" + destination,
                                   folder + "/PDFA_def.ps",
                                   source};
  // These pointers refer to the strings in args, which must stay unchanged until Ghostscript is
  // done with them.
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  void* instance = nullptr;
  if (gsapi_new_instance(&instance, nullptr) < 0)
    return false;
  gsapi_set_stdio(instance, nullptr, quiet, quiet);
  // The encoding has to be set before the arguments are passed, as it decides how the paths in
  // them are read.
  gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
  int code = gsapi_init_with_args(instance, static_cast<int>(argv.size()), argv.data());
  // Exit is called even when the run failed, and has to come before the instance is deleted. A
  // Quit code from the run is a normal end, so it counts as success below.
  const int exitCode = gsapi_exit(instance);
  gsapi_delete_instance(instance);
  return (code == 0 || code == gs_error_Quit) && exitCode == 0;
}

// Keyed by the name given to measure. Finalize looks up "handler" and "raw", so those names must
// stay the same in both places.
std::map<std::string, double> gPeakKb;

template <class Run> void measure(benchmark::State& state, const char* name, Run run)
{
  const std::string destination = gFixture.folder + "/" + name + ".pdf";
  long growth = 0;
  for (auto _ : state) {
    ::unlink(destination.c_str());
    // Resetting the peak and reading it before each run keeps earlier runs out of the difference.
    // The largest growth is kept: 100, 250 and 180 kB give 250.
    resetPeak();
    const long before = peakKb();
    if (!run(destination)) {
      state.SkipWithError("conversion failed");
      return;
    }
    growth = std::max(growth, peakKb() - before);
  }
  state.counters["peak_growth_kb"] = static_cast<double>(growth);
  gPeakKb[name] = static_cast<double>(growth);
}

void BM_Handler(benchmark::State& state)
{
  measure(state, "handler",
          [](const std::string& out) { return throughHandler(gFixture.textPdf, out); });
}

void BM_RawGsapi(benchmark::State& state)
{
  measure(state, "raw",
          [](const std::string& out) { return rawGhostscript(gFixture.textPdf, out); });
}

// The scanned pages through the handler: recognition on top of the writer.
void BM_HandlerScannedPage(benchmark::State& state)
{
  measure(state, "handler-scan",
          [](const std::string& out) { return throughHandler(gFixture.scanPdf, out); });
}

void BM_RawGsapiScannedPage(benchmark::State& state)
{
  measure(state, "raw-scan",
          [](const std::string& out) { return rawGhostscript(gFixture.scanPdf, out); });
}

// The fixed iteration count becomes part of the reported name, as in "BM_Handler/iterations:3".
// Finalize looks the times up by that name, so a changed count must be changed there too.
BENCHMARK(BM_Handler)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGsapi)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandlerScannedPage)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGsapiScannedPage)->Iterations(2)->Unit(benchmark::kMillisecond);

// Prints the ratios against the raw side of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    // The time is per iteration and in the benchmark's own unit, milliseconds here. A later run of
    // the same name replaces the earlier one.
    for (const Run& run : runs)
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    const double handler = times_["BM_Handler/iterations:3"];
    const double raw = times_["BM_RawGsapi/iterations:3"];
    const double scan = times_["BM_HandlerScannedPage/iterations:2"];
    const double rawScan = times_["BM_RawGsapiScannedPage/iterations:2"];
    std::printf("text pages: handler / raw gsapi = %.3f (target <= 1.15)\n", handler / raw);
    std::printf("%d scanned pages: %.0f ms through the handler, %.0f ms raw: %.0f ms of "
                "recognition per page\n",
                kScannedPages, scan, rawScan, (scan - rawScan) / kScannedPages);
    // The peaks are in kB, so dividing by 1024 gives MiB: 71680 against 51200 kB is a difference
    // of 20.0 MiB.
    std::printf("peak growth: handler %.0f kB, raw %.0f kB, difference %.1f MiB (target <= 30)\n",
                gPeakKb["handler"], gPeakKb["raw"], (gPeakKb["handler"] - gPeakKb["raw"]) / 1024);
  }

private:
  std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  // mkdtemp writes the final name over the X characters, so this has to be a writable array.
  char folder[] = "/tmp/pdfa-bench-XXXXXX";
  if (!mkdtemp(folder))
    return 1;
  gFixture.folder = folder;
  // The library has to be up before any document is opened, which the scanned fixture below
  // already needs, and is shut down only after the last benchmark.
  CoreLibInitMac("/nonexistent/", nullptr, folder);
  gFixture.resources = LocalizedString::ResourceFolder().toStdString() + "/pdfa";
  std::vector<std::string> contents;
  for (int i = 0; i < kPages; ++i)
    contents.push_back(pageContent(i, 40, 40));
  gFixture.textPdf = gFixture.folder + "/text.pdf";
  writeFile(gFixture.textPdf, buildPdf(contents));
  DDDoc text = open(gFixture.textPdf);
  gFixture.scanPdf = gFixture.folder + "/scan.pdf";
  writeFile(gFixture.scanPdf, scannedPages(text, kScannedPages));
  DDDocClose(text);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  CoreLibFin();
  std::error_code error;
  // With the error code overload, a folder that can't be removed doesn't throw at the end of the
  // run.
  std::filesystem::remove_all(folder, error);
  return 0;
}
