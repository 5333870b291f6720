// Drawing the marks of a select-all of 1,000 form fields: one highlight
// pass of the "Authoring" selection server over the chain, through an
// authoring handler that reads each field's rectangle as it would to draw
// its handles, against raw MuPDF walking the same widgets' rectangles, in
// the same run.
//
// Targets: at most 1.5 times raw MuPDF per pass, and no pass over 16 ms.
#include "BenchClock.h"
#include "BenchPdf.h"
#include "BenchQtMain.h"
#include "BenchShownDoc.h"

#include "BuildinSelection/AuthoringSelServer.h"
#include "DVAPI/DVAuthHandler.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSAuthSelect.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The grid of 25 by 40 gives 1,000 fields in cells of 612 / 25 = 24.48 by 792 / 40 = 19.8 points.
// fieldPage writes the /MediaBox out as literal numbers, so a change to kWidth or kHeight has to
// be made there too.
constexpr int kColumns = 25;
constexpr int kRows = 40;
constexpr int kFields = kColumns * kRows;
constexpr double kWidth = 612;
constexpr double kHeight = 792;

BenchDocument gDoc;

// What the handler's highlight adds up, so the reads are not dropped.
double gMarks = 0;

// One page whose text fields fill a grid.
std::string fieldPage()
{
  // A body's object number is its index plus one. The third body is left empty here because the
  // page's /Annots needs the field numbers, which are known only after the loop; the fields
  // therefore start at object 4.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] >> >>",
                                     "<< /Type /Pages /Count 1 /Kids [3 0 R] >>", ""};
  const double w = kWidth / kColumns, h = kHeight / kRows;
  std::string annots;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      std::ostringstream field;
      // Each rectangle is drawn in by one point on every side, so neighbours never touch: field f0
      // gets [1 1 23.48 18.8], and f1 starts at 25.48.
      field << "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f" << r * kColumns + c << ") /Rect ["
            << c * w + 1 << " " << r * h + 1 << " " << (c + 1) * w - 1 << " " << (r + 1) * h - 1
            << "] /P 3 0 R >>";
      bodies.push_back(field.str());
      // The size after the push is the number of the field just added, so the first one is listed
      // as "4 0 R".
      annots += std::to_string(bodies.size()) + " 0 R ";
    }
  bodies[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
  return writeObjects(bodies);
}

DUAtom fieldType()
{
  return DUAtomFromString("BenchField");
}

// Every widget of the page in one node.
DVAuthSelect selectAllOnPage(DVDoc doc, int32_t pageNum)
{
  DDPage page = DDDocAcquirePage(DVDocGetDDDoc(doc), pageNum);
  if (!page)
    return nullptr;
  // From here on a node is returned even if no annotation turns out to be a widget; null means
  // only that the page could not be acquired.
  YSAuthSelect* node = YSAuthSelect::create(doc, pageNum);
  // The atom is made once, ahead of the loop, so that each annotation costs one atom comparison
  // and no string work.
  const DUAtom widget = DUAtomFromString("Widget");
  for (int32_t i = 0; i < DDPageGetNumAnnots(page); ++i) {
    const DDAnnot annot = DDPageGetAnnot(page, i);
    if (DDAnnotGetSubtype(annot) == widget)
      node->addData(fieldType(), annot, nullptr);
  }
  DDPageRelease(page);
  return node;
}

void registerHandler()
{
  // Zero-initialising the struct leaves each callback that is not set below null. The lambdas
  // capture nothing, which is what lets them convert to plain function pointers, and is why the
  // highlight adds to a global.
  _t_DVAuthHandler h{};
  h.GetType = fieldType;
  h.AcceptAnnot = [](DVDoc, DDAnnot, DUBool) -> DUBool { return 1; };
  h.SelectAllOnPage = selectAllOnPage;
  h.HighlightObj = [](DVPageView, DVAuthObj obj, DUBool isCurrent, int32_t) {
    // The rectangle starts at zero, so a read that fills in nothing adds no width to the sum.
    _t_DUFixedRect r{};
    DDAnnotGetRect(obj->annot, &r);
    gMarks += double(r.right - r.left) + (isCurrent ? 1 : 0);
  };
  DVAppRegisterAuthHandler(&h);
}

// Milliseconds of one highlight pass through the server.
double serverPassMs(_t_DVDocSelectionServer* server, DVDoc doc, DVPageView view, void* chain)
{
  // Only the server call lies between the two clock readings; the chain was built by the caller
  // beforehand.
  const auto start = Clock::now();
  server->HighlightSelectionEx(doc, view, chain);
  return msSince(start);
}

// Milliseconds of one pass over the page's widgets' rectangles in MuPDF.
double rawPassMs(fz_context* ctx, pdf_page* page, int* count)
{
  const auto start = Clock::now();
  *count = 0;
  for (pdf_annot* w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
    const fz_rect r = pdf_annot_rect(ctx, w);
    gMarks += double(r.x1 - r.x0);
    // The count starts again at zero in each pass, so the printed number is the widgets of one
    // pass and can be compared with the number selected.
    ++*count;
  }
  return msSince(start);
}

void BM_AuthoringHighlight(benchmark::State& state)
{
  DDDoc pd = gDoc.open();
  BenchDoc viewer(pd);
  BenchShownDoc doc(viewer);
  _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(DUAtomFromString("Authoring"));

  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  pdf_document* raw = pdf_open_document(ctx, gDoc.path.c_str());
  pdf_page* rawPage = pdf_load_page(ctx, raw, 0);

  std::vector<double> ours, theirs;
  int selected = 0, rawCount = 0;
  {
    // This block ends the view's life before the document is closed below, and the chain is
    // destroyed inside it, while the view still exists.
    YSPageView view;
    view.resize(800, 1000);
    view.show();
    view.viewDidLoad(&doc, nullptr);
    view.getPageLayout()->calcLayout();
    view.getPageLayout()->setLogicalPageNum(0);
    DVAuthSelect chain = DVAuthSelectAll(doc.dvDoc());
    selected = DVAuthSelectGetNumAnnot(chain);
    const DVPageView handle = view.handle();
    // One pass of each kind is run and thrown away, so that first-use costs do not land in the
    // first sample.
    serverPassMs(server, doc.dvDoc(), handle, chain);
    rawPassMs(ctx, rawPage, &rawCount);
    // The two passes take turns, so a slow spell of the machine falls on both sides of the ratio.
    for (auto _ : state) {
      ours.push_back(serverPassMs(server, doc.dvDoc(), handle, chain));
      theirs.push_back(rawPassMs(ctx, rawPage, &rawCount));
    }
    DVAuthSelectDestroy(chain);
  }
  // MuPDF's objects are dropped from the inside out: the page before its document, and the context
  // last, since the other drops need it.
  fz_drop_page(ctx, reinterpret_cast<fz_page*>(rawPage));
  pdf_drop_document(ctx, raw);
  fz_drop_context(ctx);
  DDDocClose(pd);

  const double t = median(ours), r = median(theirs);
  // max_element of an empty vector returns its end, which must not be read, hence the zero.
  const double worst = ours.empty() ? 0 : *std::max_element(ours.begin(), ours.end());
  state.counters["tessarin_ms"] = t;
  state.counters["raw_mupdf_ms"] = r;
  // With a raw time of zero the ratio is reported as 0. The verdict below multiplies instead of
  // dividing: a raw median of 0.2 ms allows up to 0.3 ms.
  state.counters["ratio_to_raw"] = r > 0 ? t / r : 0;
  state.counters["longest_ms"] = worst;
  std::printf("authoring highlight of %d selected fields: Tessarin %.3f ms, raw MuPDF %.3f ms over "
              "%d widgets, ratio %.2fx (target 1.5x: %s); longest pass %.3f ms (target 16 ms: "
              "%s)\n",
              selected, t, r, rawCount, r > 0 ? t / r : 0, t <= 1.5 * r ? "met" : "missed", worst,
              worst <= 16 ? "met" : "missed");
}
// The fixed count gives 50 samples of each kind for the medians, and 50 passes among which the
// longest is sought.
BENCHMARK(BM_AuthoringHighlight)->Iterations(50)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("authoring", "fields.pdf", fieldPage());
  RegisterAuthoringSelServer();
  registerHandler();
}

void tearDown()
{
  gDoc.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
