// Collecting and re-pointing the bookmarks, links and named destinations of
// a page replacement, against raw MuPDF walking the same outline, links and
// "Dests" name tree to the pages they lead to, in the same run. The file
// has 2,000 pages, 5,000 bookmarks, 10,000 links and 2,000 names; the run is
// three pages in the middle. Each timed run opens the document afresh;
// medians of the runs decide.
//
// Target: Tessarin <= 1.5 x raw + 20 ms.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchQtMain.h"

#include "BuildinPanel/Thumbnail/YSReplaceAction.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Times the engine collecting and re-pointing the actions that lead to a run of three pages, and
// MuPDF walking the same destinations. setUp() starts the engine and writes a generated PDF, whose
// path is kept in gPath. tessarinMs() and rawMs() each open that file anew, do their walk, close
// it and return the milliseconds taken; compareWithRaw() is given both. gCollected carries the
// engine's number of actions out to the benchmark's counter.
constexpr int kPages = 2000;
constexpr int kBookmarks = 5000;
constexpr int kLinksPerPage = 5;
constexpr int kNames = 2000;
constexpr int kRuns = 3;

std::string gFolder;
std::string gPath;
int gCollected = 0;

std::string ref(int object)
{
  return std::to_string(object) + " 0 R";
}

// Objects: 1 catalog, 2 page tree, 3 outline root, 4 name tree, then the
// pages, the bookmarks and the links.
std::string writeFixture()
{
  // References are computed ahead from the counts, so the bodies must be pushed in exactly this
  // order: pages start at object 5, bookmarks at 2005 and links at 7005.
  const int firstPage = 5;
  const int firstBookmark = firstPage + kPages;
  const int firstLink = firstBookmark + kBookmarks;
  // Wraps past the last page: page(2003) is page index 3, which is object 8.
  const auto page = [&](int i) { return ref(firstPage + i % kPages); };
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R /Names << /Dests 4 0 R >> >>");
  std::string kids;
  for (int i = 0; i < kPages; ++i)
    kids += page(i) + " ";
  bodies.push_back("<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + kids + "] >>");
  bodies.push_back("<< /Type /Outlines /First " + ref(firstBookmark) + " /Last " +
                   ref(firstBookmark + kBookmarks - 1) + " /Count " + std::to_string(kBookmarks) +
                   " >>");
  std::string names;
  char key[16];
  for (int i = 0; i < kNames; ++i) {
    // A name tree needs its keys in sorted order. The zero padding makes text order equal number
    // order, so n00010 comes after n00009.
    std::snprintf(key, sizeof key, "n%05d", i);
    names += std::string("(") + key + ") [" + page(i * 3) + " /Fit] ";
  }
  bodies.push_back("<< /Names [" + names + "] >>");
  for (int i = 0; i < kPages; ++i) {
    std::string annots;
    for (int k = 0; k < kLinksPerPage; ++k)
      annots += ref(firstLink + i * kLinksPerPage + k) + " ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [" + annots +
                     "] >>");
  }
  for (int i = 0; i < kBookmarks; ++i) {
    std::string b = "<< /Title (b" + std::to_string(i) + ") /Parent 3 0 R";
    if (i > 0)
      b += " /Prev " + ref(firstBookmark + i - 1);
    if (i + 1 < kBookmarks)
      b += " /Next " + ref(firstBookmark + i + 1);
    // The step of 7 shares no factor with 2,000, so the bookmarks spread over all pages and 7 of
    // them lead to page indexes 1000 to 1002. The links below, with a step of 11, reach each page
    // five times.
    b += " /A << /S /GoTo /D [" + page(i * 7) + " /XYZ 0 200 0] >> >>";
    bodies.push_back(b);
  }
  for (int i = 0; i < kPages * kLinksPerPage; ++i)
    bodies.push_back("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /GoTo /D [" +
                     page(i * 11) + " /Fit] >> >>");
  const std::string path = gFolder + "/outline.pdf";
  std::ofstream(path, std::ios::binary) << writeObjects(bodies);
  return path;
}

double tessarinMs()
{
  const auto start = Clock::now();
  DUPathName p = DUPathFromPlatformPath(gPath.c_str());
  DDDoc doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  {
    // The inner block destroys the actions before the document they were built on is closed.
    YSReplaceAction actions(doc, kPages / 2, 3, 3);
    gCollected = static_cast<int>(actions.actions().size());
    actions.updateActions();
  }
  DDDocClose(doc);
  return msSince(start);
}

// Page numbers by object number, made once per walk.
std::unordered_map<int, int> gPageOf;

// The page number an explicit destination array leads to, or -1.
int destPage(fz_context* ctx, pdf_obj* dest)
{
  // A destination comes either as an array or as a dictionary that holds the array under D. The
  // bookmark and link actions of the fixture are such dictionaries; its names lead straight to
  // arrays.
  if (pdf_is_dict(ctx, dest))
    dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
  if (!pdf_is_array(ctx, dest))
    return -1;
  // The first element is a reference to the page, so its object number alone finds the page in the
  // map.
  const auto it = gPageOf.find(pdf_to_num(ctx, pdf_array_get(ctx, dest, 0)));
  return it == gPageOf.end() ? -1 : it->second;
}

double rawMs(fz_context* ctx)
{
  const auto start = Clock::now();
  pdf_document* doc = nullptr;
  pdf_obj* names = nullptr;
  // fz_try is built on setjmp, so a local assigned inside it may hold a stale value after an error
  // unless fz_var marks it. The cleanup below depends on both pointers.
  fz_var(doc);
  fz_var(names);
  int hits = 0;
  // Counts page indexes 1000 to 1002. The -1 of an unresolved destination falls outside.
  const auto count = [&](int page) {
    if (page >= kPages / 2 && page < kPages / 2 + 3)
      ++hits;
  };
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gPath.c_str());
    // One pass over the pages turns each of the 17,000 destinations into a hash lookup instead of
    // a search through the page tree.
    gPageOf.clear();
    for (int i = 0; i < pdf_count_pages(ctx, doc); ++i)
      gPageOf.emplace(pdf_to_num(ctx, pdf_lookup_page_obj(ctx, doc, i)), i);
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj* outlines = pdf_dict_get(ctx, root, PDF_NAME(Outlines));
    for (pdf_obj* b = pdf_dict_get(ctx, outlines, PDF_NAME(First)); b;
         b = pdf_dict_get(ctx, b, PDF_NAME(Next)))
      count(destPage(ctx, pdf_dict_get(ctx, b, PDF_NAME(A))));
    const int n = pdf_count_pages(ctx, doc);
    for (int i = 0; i < n; ++i) {
      pdf_obj* annots = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, i), PDF_NAME(Annots));
      for (int k = 0; k < pdf_array_len(ctx, annots); ++k) {
        pdf_obj* annot = pdf_array_get(ctx, annots, k);
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Link)))
          count(destPage(ctx, pdf_dict_get(ctx, annot, PDF_NAME(A))));
      }
    }
    // The loaded tree is an object of its own that the caller must drop, unlike the dictionaries
    // fetched above, which are borrowed from the document.
    names = pdf_load_name_tree(ctx, doc, PDF_NAME(Dests));
    for (int i = 0; i < pdf_dict_len(ctx, names); ++i)
      count(destPage(ctx, pdf_dict_get_val(ctx, names, i)));
  }
  fz_always(ctx)
  {
    // Runs after success and after an error alike. Both calls accept null, which is what they get
    // if opening failed.
    pdf_drop_obj(ctx, names);
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to walk: %s\n", fz_caught_message(ctx));
  }
  // The fixture gives 25 hits: 7 bookmarks, 15 links and 3 names. Zero means that the destinations
  // were not followed.
  if (hits == 0)
    std::fprintf(stderr, "the raw walk found nothing in the run\n");
  return msSince(start);
}

void BM_CollectAndRepoint(benchmark::State& state)
{
  compareWithRaw(state, "collect and re-point on 2,000 pages", &tessarinMs, &rawMs, kRuns, 1.5, 20);
  state.counters["collected"] = gCollected;
}
BENCHMARK(BM_CollectAndRepoint)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  std::string tmpl = "/tmp/tessarin-bench-replace-XXXXXX";
  // mkdtemp fills in the X characters in place, so it needs a writable string.
  gFolder = mkdtemp(tmpl.data());
  if (CoreLibInitMac("", nullptr, (gFolder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    std::exit(1);
  }
  gPath = writeFixture();
}

void tearDown()
{
  std::remove(gPath.c_str());
  // rmdir removes only empty directories, so the inner folder has to go before the outer one.
  rmdir((gFolder + "/engine").c_str());
  rmdir(gFolder.c_str());
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
