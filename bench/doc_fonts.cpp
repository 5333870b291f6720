// The Fonts page's gathering of a large document's fonts, against raw
// MuPDF listing the same fonts in the same run: every page's resources,
// the forms and patterns inside them and the annotation appearances walked
// once, each font dictionary read once (name, type, encoding, embedding,
// and the face drawn for a font that is not embedded). The gathering adds
// the reading of each record, dropping duplicates, sorting and handing
// every row to the main thread; the hand-off is measured on its own as a
// raw thread with its engine context posting as many rows to the main
// thread. The engine's own font list is reported beside them.
//
// Targets: the gathering's own work at most 1.1x raw MuPDF's font list;
// start to last row at most 1.1x raw MuPDF's list plus the raw hand-off.
#include "BenchClock.h"
#include "BenchPdf.h"
#include "DocInfo/YDocFontTreeItem.h"
#include "DocInfo/YDocFontsGathering.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kPages = 500;
constexpr int kFonts = 300;
// Calls per timed sample, so that a sample lasts milliseconds.
constexpr int kBatch = 5;
constexpr int kSamples = 21;

std::string gFolder;
std::string gPath;
DDDoc gDoc = nullptr;

std::string subsetTag(int f)
{
  std::string tag(6, 'A');
  for (int i = 5; i >= 0; --i, f /= 26)
    tag[size_t(i)] = char('A' + f % 26);
  return tag;
}

// Fonts as documents mix them: subset TrueType, subset Type 1 (CFF),
// composite fonts over a subset CID font, and every sixth a standard font
// drawn by a substitute. Objects: 1 catalog, 2 pages, 3 font file, 4 CFF
// file, 5 TrueType descriptor, 6 CFF descriptor, 7 CID font descriptor,
// 8 the footer form, then the fonts (a composite font takes its CID font
// as the next object), then the pages, each using three fonts of its own
// resources and the footer's font.
std::string buildDocument()
{
  std::vector<std::string> bodies(8);
  bodies[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  bodies[2] = "<< /Length 4 >>\nstream\nabcd\nendstream";
  bodies[3] = "<< /Subtype /Type1C /Length 4 >>\nstream\nabcd\nendstream";
  bodies[4] = "<< /Type /FontDescriptor /FontName /X /Flags 32 /FontFile2 3 0 R >>";
  bodies[5] = "<< /Type /FontDescriptor /FontName /Y /Flags 32 /FontFile3 4 0 R >>";
  bodies[6] = "<< /Type /FontDescriptor /FontName /Z /Flags 4 /FontFile2 3 0 R >>";
  std::vector<int> fontObjects;
  for (int f = 0; f < kFonts; ++f) {
    const int number = int(bodies.size()) + 1;
    fontObjects.push_back(number);
    const std::string name = subsetTag(f) + "+Face" + std::to_string(f);
    switch (f % 6) {
    case 0:
      bodies.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") +
                       (f % 12 ? "Times-Roman" : "Helvetica") + " /Encoding /WinAnsiEncoding >>");
      break;
    case 1:
    case 3:
      bodies.push_back("<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
                       " /FontDescriptor 5 0 R /Encoding /WinAnsiEncoding >>");
      break;
    case 2:
    case 4:
      bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /" + name +
                       " /FontDescriptor 6 0 R /Encoding /MacRomanEncoding >>");
      break;
    default:
      bodies.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                       " /Encoding /Identity-H /DescendantFonts [" + std::to_string(number + 1) +
                       " 0 R] >>");
      bodies.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                       " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
                       ">> /FontDescriptor 7 0 R >>");
      break;
    }
  }
  const std::string footer = "BT /G 8 Tf 40 20 Td (Page footer) Tj ET";
  bodies[7] = "<< /Type /XObject /Subtype /Form /BBox [0 0 612 40] /Resources << /Font << /G " +
              std::to_string(fontObjects[1]) + " 0 R >> >> /Length " +
              std::to_string(footer.size()) + " >>\nstream\n" + footer + "\nendstream";
  const int firstPage = int(bodies.size()) + 1;
  std::string kids;
  for (int i = 0; i < kPages; ++i)
    kids += std::to_string(firstPage + i) + " 0 R ";
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  for (int p = 0; p < kPages; ++p) {
    std::string fonts;
    for (int k = 0; k < 3; ++k)
      fonts += "/F" + std::to_string(k) + " " +
               std::to_string(fontObjects[size_t((p * 3 + k * 101) % kFonts)]) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                     "<< " +
                     fonts + ">> /XObject << /Footer 8 0 R >> >> >>");
  }
  return writeObjects(bodies);
}

void setUp()
{
  std::string tmpl = "/tmp/tessarin-bench-fonts-XXXXXX";
  gFolder = mkdtemp(tmpl.data());
  if (CoreLibInitMac("", nullptr, (gFolder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    std::exit(1);
  }
  gPath = gFolder + "/fonts.pdf";
  std::ofstream(gPath, std::ios::binary) << buildDocument();
  DUPathName p = DUPathFromPlatformPath(gPath.c_str());
  gDoc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
}

void tearDown()
{
  YDocFontsGathering::waitForAll();
  DDDocClose(gDoc);
  CoreLibFin();
  std::remove(gPath.c_str());
  rmdir((gFolder + "/engine").c_str());
  rmdir(gFolder.c_str());
}

int32_t gFontRefs = 0;
size_t gRows = 0;

double fontList()
{
  const auto start = Clock::now();
  for (int i = 0; i < kBatch; ++i) {
    _t_DDFontRef* refs =
        DDDocGetFontReference(gDoc, &gFontRefs, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(refs);
    DUfree(refs);
  }
  return msSince(start) / kBatch;
}

double collect()
{
  const std::atomic<bool> stop{false};
  const auto start = Clock::now();
  for (int i = 0; i < kBatch; ++i)
    gRows = YDocCollectFonts(gDoc, stop)->size();
  return msSince(start) / kBatch;
}

// From the start of the thread to the last row taken on the main thread.
double gatherToLastRow()
{
  size_t rows = 0;
  bool done = false;
  const auto start = Clock::now();
  YDocFontsGathering::start(
      gDoc, [&rows](const YDocFontTreeItem&, int32_t) { ++rows; }, [&done](bool) { done = true; });
  while (!done)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double ms = msSince(start);
  YDocFontsGathering::waitForDocument(gDoc);
  benchmark::DoNotOptimize(rows);
  return ms;
}

// The hand-off alone: a raw thread with its own engine context, as the
// engine asks of a worker, posting as many rows, one queued call each, to
// the main thread.
double rawHandOff()
{
  const YDocFontTreeItem row{QStringLiteral("Face"),
                             QStringLiteral("TrueType"),
                             QString(),
                             QString(),
                             QStringLiteral("WinAnsiEncoding"),
                             YDocFontTreeItem::kEmbeddedSubset};
  const size_t count = gRows;
  size_t taken = 0;
  const auto start = Clock::now();
  std::thread poster([&] {
    DUExceptionMgrCreate(nullptr);
    for (size_t k = 0; k < count; ++k)
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [&taken, item = row, percent = int32_t((k * 100 + 100) / count)] {
            benchmark::DoNotOptimize(item);
            benchmark::DoNotOptimize(percent);
            ++taken;
          },
          Qt::QueuedConnection);
    DUExceptionMgrRelease(nullptr);
  });
  while (taken < count)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double ms = msSince(start);
  poster.join();
  return ms;
}

// Raw MuPDF's font list: the same walk and the same facts of each font.
class RawFontList {
public:
  explicit RawFontList(fz_context* ctx) : ctx_(ctx) {}

  int list(pdf_document* doc)
  {
    doc_ = doc;
    fonts_.clear();
    streams_.clear();
    count_ = 0;
    const int pages = pdf_count_pages(ctx_, doc);
    for (int i = 0; i < pages; ++i) {
      pdf_obj* page = pdf_lookup_page_obj(ctx_, doc, i);
      resources(pdf_dict_get_inheritable(ctx_, page, PDF_NAME(Resources)));
      pdf_obj* annots = pdf_dict_get(ctx_, page, PDF_NAME(Annots));
      for (int a = 0; a < pdf_array_len(ctx_, annots); ++a) {
        pdf_obj* ap = pdf_dict_get(ctx_, pdf_array_get(ctx_, annots, a), PDF_NAME(AP));
        for (pdf_obj* key : {PDF_NAME(N), PDF_NAME(R), PDF_NAME(D)}) {
          pdf_obj* entry = pdf_dict_get(ctx_, ap, key);
          if (pdf_is_stream(ctx_, entry))
            stream(entry);
          else
            for (int k = 0; k < pdf_dict_len(ctx_, entry); ++k)
              stream(pdf_dict_get_val(ctx_, entry, k));
        }
      }
    }
    return count_;
  }

private:
  void stream(pdf_obj* obj)
  {
    if (pdf_is_stream(ctx_, obj) && streams_.insert(pdf_to_num(ctx_, obj)).second)
      resources(pdf_dict_get(ctx_, obj, PDF_NAME(Resources)));
  }

  void resources(pdf_obj* res)
  {
    std::vector<pdf_obj*> pending{res};
    while (!pending.empty()) {
      pdf_obj* r = pending.back();
      pending.pop_back();
      pdf_obj* fonts = pdf_dict_get(ctx_, r, PDF_NAME(Font));
      for (int i = 0; i < pdf_dict_len(ctx_, fonts); ++i)
        font(r, pdf_dict_get_val(ctx_, fonts, i));
      for (pdf_obj* holder :
           {pdf_dict_get(ctx_, r, PDF_NAME(XObject)), pdf_dict_get(ctx_, r, PDF_NAME(Pattern))})
        for (int i = pdf_dict_len(ctx_, holder); i-- > 0;) {
          pdf_obj* x = pdf_dict_get_val(ctx_, holder, i);
          if (pdf_is_stream(ctx_, x) &&
              !pdf_name_eq(ctx_, pdf_dict_get(ctx_, x, PDF_NAME(Subtype)), PDF_NAME(Image)) &&
              streams_.insert(pdf_to_num(ctx_, x)).second)
            pending.push_back(pdf_dict_get(ctx_, x, PDF_NAME(Resources)));
        }
    }
  }

  void font(pdf_obj* rdb, pdf_obj* f)
  {
    if (!pdf_is_dict(ctx_, f) || !fonts_.insert(pdf_to_num(ctx_, f)).second)
      return;
    ++count_;
    names_ = pdf_to_name(ctx_, pdf_dict_get(ctx_, f, PDF_NAME(BaseFont)));
    pdf_obj* described = f;
    pdf_obj* subtype = pdf_dict_get(ctx_, f, PDF_NAME(Subtype));
    if (pdf_name_eq(ctx_, subtype, PDF_NAME(Type0))) {
      described = pdf_array_get(ctx_, pdf_dict_get(ctx_, f, PDF_NAME(DescendantFonts)), 0);
      subtype = pdf_dict_get(ctx_, described, PDF_NAME(Subtype));
    }
    names_ += pdf_to_name(ctx_, subtype);
    names_ += pdf_to_name(ctx_, pdf_dict_get(ctx_, f, PDF_NAME(Encoding)));
    pdf_obj* descriptor = pdf_dict_get(ctx_, described, PDF_NAME(FontDescriptor));
    const bool embedded =
        pdf_name_eq(ctx_, subtype, PDF_NAME(Type3)) ||
        pdf_is_stream(ctx_, pdf_dict_get(ctx_, descriptor, PDF_NAME(FontFile))) ||
        pdf_is_stream(ctx_, pdf_dict_get(ctx_, descriptor, PDF_NAME(FontFile2))) ||
        pdf_is_stream(ctx_, pdf_dict_get(ctx_, descriptor, PDF_NAME(FontFile3)));
    if (embedded)
      return;
    pdf_font_desc* desc = pdf_load_font(ctx_, doc_, rdb, f);
    names_ += fz_font_name(ctx_, desc->font);
    benchmark::DoNotOptimize(fz_font_ft_face(ctx_, desc->font));
    pdf_drop_font(ctx_, desc);
  }

  fz_context* ctx_;
  pdf_document* doc_ = nullptr;
  std::unordered_set<int> fonts_, streams_;
  std::string names_;
  int count_ = 0;
};

fz_context* gCtx = nullptr;
pdf_document* gRawDoc = nullptr;
int gRawFonts = 0;

double rawFontList()
{
  RawFontList walk(gCtx);
  const auto start = Clock::now();
  fz_try(gCtx)
  {
    for (int i = 0; i < kBatch; ++i)
      gRawFonts = walk.list(gRawDoc);
  }
  fz_catch(gCtx) std::fprintf(stderr, "MuPDF failed: %s\n", fz_caught_message(gCtx));
  return msSince(start) / kBatch;
}

void BM_GatheringAgainstFontList(benchmark::State& state)
{
  gCtx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(gCtx);
  gRawDoc = pdf_open_document(gCtx, gPath.c_str());
  // MuPDF's page map, as the engine keeps its page index: pages are found
  // without walking the tree each time.
  pdf_load_page_tree(gCtx, gRawDoc);
  rawFontList();
  fontList();
  collect();
  gatherToLastRow();
  rawHandOff();
  std::vector<double> raw, engine, own, gathered, handOff;
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) {
      raw.push_back(rawFontList());
      engine.push_back(fontList());
      own.push_back(collect());
      gathered.push_back(gatherToLastRow());
      handOff.push_back(rawHandOff());
    }
  }
  pdf_drop_page_tree(gCtx, gRawDoc);
  pdf_drop_document(gCtx, gRawDoc);
  fz_drop_context(gCtx);
  if (gRawFonts != gFontRefs)
    state.SkipWithError("raw MuPDF and the engine listed different fonts");
  const double r = median(raw), e = median(engine), c = median(own), g = median(gathered),
               h = median(handOff);
  state.counters["raw_mupdf_ms"] = r;
  state.counters["engine_font_list_ms"] = e;
  state.counters["gathering_work_ms"] = c;
  state.counters["to_last_row_ms"] = g;
  state.counters["raw_hand_off_ms"] = h;
  state.counters["work_ratio"] = r > 0 ? c / r : 0;
  std::printf("%d pages, %d fonts (raw MuPDF %d), %zu rows: raw MuPDF font list %.2f ms, "
              "engine's font list %.2f ms, gathering's work %.2f ms, ratio %.2fx (target <= "
              "1.1x: %s)\n",
              kPages, gFontRefs, gRawFonts, gRows, r, e, c, r > 0 ? c / r : 0,
              c <= 1.1 * r ? "met" : "missed");
  std::printf("start to last row %.2f ms; raw hand-off of as many rows %.2f ms; target <= 1.1 x "
              "%.2f + %.2f = %.2f ms: %s\n",
              g, h, r, h, 1.1 * r + h, g <= 1.1 * r + h ? "met" : "missed");
}
BENCHMARK(BM_GatheringAgainstFontList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  benchmark::RunSpecifiedBenchmarks();
  tearDown();
  benchmark::Shutdown();
  return 0;
}
