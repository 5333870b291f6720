// Thumbnails of 100 one-page PDF members of a portfolio at the tile size
// (75 x 100 pixels), made the way the portfolio tab makes them (each member
// written to a private file, opened, its first page drawn, the file
// removed), against raw MuPDF loading each member's embedded bytes and
// drawing its first page with fz_new_pixmap_from_page at the same scale,
// in the same run.
//
// Targets: Tessarin <= 1.5 x raw + 2 ms; no single member over 50 ms, so
// one queue step never holds the interface longer than that.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchQtMain.h"

#include "Document/YSDoc.h"
#include "Package/PackageData.h"
#include "Package/PackageEnum.h"
#include "Package/PackageExport.h"
#include "common/PortfolioExportStandIn.h"
#include "common/PortfolioFixture.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 100;
constexpr int kRuns = 5;
constexpr int kWidth = 75;
constexpr int kHeight = 100;

BenchDocument gDoc;
int gOurImages = 0;
int gRawImages = 0;
int gOurRuns = 0;
// Of the timed runs, the warm-up left out.
double gSlowestStepMs = 0;

void writePortfolio()
{
  DDDoc doc = gDoc.open();
  tessarin::test::PortfolioFixture fx(doc);
  fx.root(2);
  for (int m = 0; m < kMembers; ++m) {
    // A text page with some drawing, different on every member.
    const std::string bytes = buildPdf({pageContent(m, 20, 40)});
    fx.addMemberContent(0, ("member " + std::to_string(m) + ".pdf").c_str(), bytes);
  }
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
}

void setUp()
{
  gDoc.create("thumbs", "portfolio.pdf", 1, 0, 0);
  writePortfolio();
  SetPackageExportProc(&tessarin::test::exportMemberContent);
}

void tearDown()
{
  SetPackageExportProc(nullptr);
  gDoc.remove();
}

uint16_t onMember(CAttachItem* item, void* data)
{
  static_cast<std::vector<PackageNode::Ptr>*>(data)->push_back(
      std::make_shared<PackageNode>(std::unique_ptr<CAttachItem>(item)));
  return 1;
}

double tessarinMs()
{
  DDDoc doc = gDoc.open();
  YSDoc container;
  std::vector<PackageNode::Ptr> nodes;
  EnumAllFileAttach(doc, &onMember, &nodes);
  PackageData data(&container, std::weak_ptr<PortfolioCmdDelegate>());
  data.SetThumbnailSize(kWidth, kHeight);
  data.SetAuth(1);
  const bool timed = gOurRuns++ > 0;
  const auto start = Clock::now();
  gOurImages = 0;
  for (const PackageNode::Ptr& node : nodes) {
    const auto step = Clock::now();
    data.BeginPrepareThumbnail(node, false);
    if (timed)
      gSlowestStepMs = std::max(gSlowestStepMs, msSince(step));
    gOurImages += node->GetThumbnailRaw().isNull() ? 0 : 1;
  }
  const double ms = msSince(start);
  DDDocClose(doc);
  return ms;
}

// Draws the first page of one member's embedded bytes; answers whether a
// pixmap came out.
bool rawThumbnail(fz_context* ctx, pdf_obj* spec)
{
  fz_buffer* bytes = nullptr;
  fz_stream* stream = nullptr;
  pdf_document* member = nullptr;
  fz_page* page = nullptr;
  fz_pixmap* pixmap = nullptr;
  fz_var(bytes);
  fz_var(stream);
  fz_var(member);
  fz_var(page);
  fz_var(pixmap);
  bool made = false;
  fz_try(ctx)
  {
    bytes = pdf_load_stream(ctx, pdf_dict_getp(ctx, spec, "EF/F"));
    stream = fz_open_buffer(ctx, bytes);
    member = pdf_open_document_with_stream(ctx, stream);
    page = fz_load_page(ctx, &member->super, 0);
    const fz_rect bounds = fz_bound_page(ctx, page);
    const float scale =
        std::min(kWidth / (bounds.x1 - bounds.x0), kHeight / (bounds.y1 - bounds.y0));
    pixmap = fz_new_pixmap_from_page(ctx, page, fz_scale(scale, scale), fz_device_rgb(ctx), 1);
    made = pixmap != nullptr;
  }
  fz_always(ctx)
  {
    fz_drop_pixmap(ctx, pixmap);
    fz_drop_page(ctx, page);
    pdf_drop_document(ctx, member);
    fz_drop_stream(ctx, stream);
    fz_drop_buffer(ctx, bytes);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to draw a member: %s\n", fz_caught_message(ctx));
  }
  return made;
}

double rawMs(fz_context* ctx)
{
  pdf_document* doc = nullptr;
  fz_var(doc);
  double ms = 0;
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj* names = pdf_dict_getp(ctx, catalog, "Names/EmbeddedFiles/Names");
    const auto start = Clock::now();
    gRawImages = 0;
    for (int i = 1; i < pdf_array_len(ctx, names); i += 2)
      gRawImages += rawThumbnail(ctx, pdf_array_get(ctx, names, i)) ? 1 : 0;
    ms = msSince(start);
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to open: %s\n", fz_caught_message(ctx));
  }
  return ms;
}

void BM_MemberThumbnails(benchmark::State& state)
{
  compareWithRaw(state, "thumbnails of 100 one-page PDF members at 75 x 100", &tessarinMs, &rawMs,
                 kRuns, 1.5, 2);
  state.counters["slowest_step_ms"] = gSlowestStepMs;
  std::printf("slowest member: %.1f ms (target <= 50: %s)\n", gSlowestStepMs,
              gSlowestStepMs <= 50 ? "met" : "missed");
  if (gOurImages != kMembers || gRawImages != kMembers)
    state.SkipWithError("not every member gave a thumbnail");
}
BENCHMARK(BM_MemberThumbnails)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
