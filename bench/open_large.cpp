// Opening a 3,000-page document of mixed page sizes through the engine
// against raw MuPDF in the same process: open plus the first page rendered,
// and the page sizes a layout needs for every page.
//
// Targets: open + first page <= 1.5 x raw MuPDF; all page sizes <= 20 ms.
#include "BenchPdf.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 60 nodes of 50 pages give 3,000 pages. The page tree's /Count entries and the geometry buffer
// are worked out from these two numbers.
constexpr int kNodes = 60, kPerNode = 50;
constexpr float kScale = 1.0f;

// main sets both before the benchmarks run; the four benchmarks open the file at gPath.
std::string gFolder;
std::string gPath;

// Pages under intermediate nodes that pass down A4, landscape and rotated
// boxes; some pages carry their own box, crop box, rotation or user unit.
std::string buildLargePdf()
{
  // The body at index i is object i + 1, and the references below count on it: 1 is the catalog, 2
  // the root of the page tree, 3 the font, 4 the page content, 5 the graphics state, 6 the image.
  // Inserting a body among these means renumbering the references.
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  bodies.push_back(""); // root
  bodies.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const std::string content = pageContent(0, 60, 55);
  bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                   "\nendstream");
  bodies.push_back("<< /Type /ExtGState /ca 0.4 >>");
  bodies.push_back("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                   "/BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream");
  const std::string res = "<< /Font << /F1 3 0 R >> /ExtGState << /GS1 5 0 R >> /XObject << "
                          "/Im1 6 0 R >> >>";
  std::string rootKids;
  for (int n = 0; n < kNodes; ++n) {
    // The node's number is fixed by reserving an empty body first, since its pages name it as
    // /Parent before its own kids are known. The first node is object 7 with pages 8 to 57, the
    // second is 58.
    const int node = static_cast<int>(bodies.size()) + 1;
    bodies.push_back("");
    rootKids += std::to_string(node) + " 0 R ";
    std::string kids;
    for (int i = 0; i < kPerNode; ++i) {
      const int k = n * kPerNode + i;
      std::string extra;
      // 7, 11 and 13 share no factor, so the three extras also meet in every combination: page
      // index 3 has only its own media box, 38 adds a crop box to one, and 500 carries all three.
      // Index 0 gets none, so the first page drawn is a plain 595 x 842.
      if (k % 7 == 3)
        extra += " /MediaBox [0 0 612 1008]";
      if (k % 11 == 5)
        extra += " /CropBox [36 36 400 500]";
      if (k % 13 == 6)
        extra += " /UserUnit 2 /Rotate 180";
      // The number has to be taken before the push below, while size() + 1 is still the object
      // about to be added.
      kids += std::to_string(bodies.size() + 1) + " 0 R ";
      bodies.push_back("<< /Type /Page /Parent " + std::to_string(node) + " 0 R /Resources " + res +
                       " /Contents 4 0 R" + extra + " >>");
    }
    // Every third node adds nothing, so its pages fall back to the root's 612 x 792 box, two
    // levels up. A page's own /MediaBox or /Rotate overrides what it inherits here.
    const std::string inherited = n % 3 == 0   ? " /MediaBox [0 0 595 842]"
                                  : n % 3 == 1 ? " /MediaBox [0 0 842 595] /Rotate 90"
                                               : "";
    bodies[node - 1] = "<< /Type /Pages /Parent 2 0 R /Kids [" + kids + "] /Count " +
                       std::to_string(kPerNode) + inherited + " >>";
  }
  // The root comes last because its kids are known only after the loop.
  bodies[1] = "<< /Type /Pages /Kids [" + rootKids + "] /Count " +
              std::to_string(kNodes * kPerNode) + " /MediaBox [0 0 612 792] >>";
  return writeObjects(bodies);
}

_t_RipDeviceInfo deviceFor(int w, int h)
{
  _t_RipDeviceInfo d{};
  d.size = DD_RIP_DEVICE_INFO_SIZE;
  d.format = DD_RIP_FORMAT_RGBA;
  d.width = w;
  d.height = h;
  d.antialiasText = d.antialiasGraphics = d.antialiasImages = 1;
  return d;
}

// Open, count, first page drawn at 100 % as a viewer shows it.
void BM_EngineOpenFirstPage(benchmark::State& state)
{
  // Kept outside the loop so that later passes reuse the storage; assign still refills it with
  // opaque white each time.
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    DUPathName p = DUPathFromPlatformPath(gPath.c_str());
    DDDoc doc = DDDocOpenEx(p, DUGetDefaultFileSys(), nullptr, nullptr, 1);
    DUFileSysReleasePath(DUGetDefaultFileSys(), p);
    benchmark::DoNotOptimize(DDDocGetNumPages(doc));
    DDPage page = DDDocAcquirePage(doc, 0);
    _t_DUFixedRect crop{};
    DDPageGetCropBox(page, &crop);
    // Rotation and user unit are left out, which fits page index 0, as it has neither.
    const float w = DUFixedToFloat(crop.right - crop.left),
                h = DUFixedToFloat(crop.top - crop.bottom);
    const _t_RipDeviceInfo d = deviceFor(int(w * kScale), int(h * kScale));
    pixels.assign(size_t(d.width) * d.height * 4, 0xFF);
    // Shifts the crop box's lower left corner to the origin: a box starting at 36, 36 would be
    // moved by -36, -36 at scale 1.
    const _t_DURealMatrix m = {kScale,
                               0,
                               0,
                               kScale,
                               -DUFixedToFloat(crop.left) * kScale,
                               -DUFixedToFloat(crop.bottom) * kScale};
    DDPageDrawContentsToMemoryExV3(page, &m, 0, nullptr, 0, &d, pixels.data(), nullptr, nullptr);
    benchmark::DoNotOptimize(pixels.data());
    DDPageRelease(page);
    DDDocClose(doc);
  }
}

void BM_MuPdfOpenFirstPage(benchmark::State& state)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    // fz_try is built on setjmp, so locals changed inside it can lose their values when an error
    // jumps out. Without fz_var the drops below could see stale pointers.
    fz_var(doc);
    fz_var(page);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx)
    {
      doc = fz_open_document(ctx, gPath.c_str());
      benchmark::DoNotOptimize(fz_count_pages(ctx, doc));
      page = fz_load_page(ctx, doc, 0);
      const fz_matrix ctm = fz_scale(kScale, kScale);
      const fz_irect box = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, page), ctm));
      pixels.assign(size_t(box.x1 - box.x0) * (box.y1 - box.y0) * 4, 0xFF);
      // The pixmap draws straight into pixels without owning it: four bytes a pixel with alpha,
      // rows of width x 4 bytes. The vector must not be resized while pix is alive.
      pix = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), box.x1 - box.x0, box.y1 - box.y0,
                                    nullptr, 1, (box.x1 - box.x0) * 4, pixels.data());
      // Places the pixmap at the page box's corner in device space, for boxes that don't start at
      // 0, 0.
      pix->x = box.x0;
      pix->y = box.y0;
      // The scale goes in through fz_run_page alone; giving it to the device as well would apply
      // it twice.
      dev = fz_new_draw_device(ctx, fz_identity, pix);
      fz_run_page(ctx, page, dev, ctm, nullptr);
      fz_close_device(ctx, dev);
    }
    fz_always(ctx)
    {
      // Runs after success and failure alike; whatever was not reached is still null, which the
      // drop functions accept.
      fz_drop_device(ctx, dev);
      fz_drop_pixmap(ctx, pix);
      fz_drop_page(ctx, page);
      fz_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
      state.SkipWithError("MuPDF failed");
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  fz_drop_context(ctx);
}

// Every page's crop box, rotation and user unit on a freshly opened
// document, as the layout reads them.
void BM_EnginePageSizes(benchmark::State& state)
{
  std::vector<_t_DDPageGeometry> sizes(kNodes * kPerNode);
  for (auto _ : state) {
    // Opening and closing stay off the clock, but each pass needs a new document so that nothing
    // read in an earlier pass is reused.
    state.PauseTiming();
    DUPathName p = DUPathFromPlatformPath(gPath.c_str());
    DDDoc doc = DDDocOpenEx(p, DUGetDefaultFileSys(), nullptr, nullptr, 1);
    DUFileSysReleasePath(DUGetDefaultFileSys(), p);
    state.ResumeTiming();
    DDDocGetPageGeometry(doc, 0, DDDocGetNumPages(doc), sizes.data());
    benchmark::DoNotOptimize(sizes.data());
    state.PauseTiming();
    DDDocClose(doc);
    state.ResumeTiming();
  }
}

// Raw MuPDF's page boxes without loading pages: the page tree, then each
// page object's transform.
void BM_MuPdfPageSizes(benchmark::State& state)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  for (auto _ : state) {
    state.PauseTiming();
    pdf_document* doc = pdf_open_document(ctx, gPath.c_str());
    state.ResumeTiming();
    fz_try(ctx)
    {
      const int n = pdf_count_pages(ctx, doc);
      // Builds the page lookup table once, so that the loop's lookups need not walk the tree for
      // each page.
      pdf_load_page_tree(ctx, doc);
      for (int i = 0; i < n; ++i) {
        fz_rect box;
        fz_matrix ctm;
        // The looked-up object is borrowed from the document, so it is not dropped here.
        pdf_page_obj_transform(ctx, pdf_lookup_page_obj(ctx, doc, i), &box, &ctm);
        benchmark::DoNotOptimize(box);
      }
      pdf_drop_page_tree(ctx, doc);
    }
    fz_catch(ctx)
    {
      state.SkipWithError("MuPDF failed");
    }
    state.PauseTiming();
    pdf_drop_document(ctx, doc);
    state.ResumeTiming();
  }
  fz_drop_context(ctx);
}

BENCHMARK(BM_EngineOpenFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuPdfOpenFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePageSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuPdfPageSizes)->Unit(benchmark::kMillisecond);

void printRatios(const TimesReporter& times)
{
  // The names must match the registered functions. A line is printed only when both times are
  // above zero, which also keeps the ratio from dividing by zero.
  const double open = times.time("BM_EngineOpenFirstPage");
  const double rawOpen = times.time("BM_MuPdfOpenFirstPage");
  if (open > 0 && rawOpen > 0)
    std::printf("open + first page: engine %.2f ms, raw MuPDF %.2f ms, ratio %.2fx (target "
                "1.5x)\n",
                open, rawOpen, open / rawOpen);
  const double sizes = times.time("BM_EnginePageSizes");
  const double rawSizes = times.time("BM_MuPdfPageSizes");
  if (sizes > 0 && rawSizes > 0)
    std::printf("page sizes of %d pages: engine %.2f ms (target 20 ms), raw MuPDF %.2f ms\n",
                kNodes * kPerNode, sizes, rawSizes);
}

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/tessarin-bench-open-XXXXXX";
  gFolder = mkdtemp(tmpl);
  if (CoreLibInitMac("", nullptr, (gFolder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    return 1;
  }
  gPath = gFolder + "/large.pdf";
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // benchmark opens it.
  std::ofstream(gPath, std::ios::binary) << buildLargePdf();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatios(reporter);
  CoreLibFin();
  // rmdir removes only empty folders, so the file and the engine's folder go before their parent.
  std::remove(gPath.c_str());
  rmdir((gFolder + "/engine").c_str());
  rmdir(gFolder.c_str());
  benchmark::Shutdown();
  return 0;
}
