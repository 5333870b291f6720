// Opening the bookmark panel on an outline whose top two levels hold 1,000
// entries (ten open chapters of 99 closed sections each), against raw MuPDF
// reading the titles, flags and colours of those 1,000 entries, alternating
// with ours in the same run; the panel is opened once with 1,000 and once
// with 100,000 entries below the sections.
//
// Targets: opening at most 2x the raw reading, and within 20 % between the
// two documents.
#include "BenchClock.h"
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "DVAPI/DVImageResources.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kChapters = 10;
constexpr int kSections = 99;
// 10 chapters plus 10 x 99 sections make 1,000 entries, the number the raw reading must reach.
constexpr int kTopEntries = kChapters + kChapters * kSections;
// The benchmark's argument, 0 or 1, is an index into this array and equally into gPdDocs, gPaths
// and gOpenMs.
const int kBelow[] = {1000, 100000};
constexpr int kRuns = 9;

BenchDocument gDoc;
DDDoc gPdDocs[2] = {nullptr, nullptr};
std::string gPaths[2];

// Items refer to each other by index and not by pointer, because the vector holding them moves its
// elements as it grows. A parent of -1 marks a chapter.
struct Item {
  Item(std::string text, int styleFlags, bool withColor, bool isOpen, int parentIndex)
      : title(std::move(text)), flags(styleFlags), colored(withColor), open(isOpen),
        parent(parentIndex)
  {}
  std::string title;
  int flags;
  bool colored;
  bool open;
  int parent;
  std::vector<int> children; // indexes into the item list
  int object = 0;
};

// Pages, the outline root and the items in pre-order, each item with a
// destination, style flags and every third one a colour.
std::string outlinePdf(int below)
{
  std::vector<Item> items;
  std::vector<int> top;
  int sectionIndex = 0;
  for (int c = 0; c < kChapters; ++c) {
    // The remainder runs through 0 to 3, which are all the combinations of the italic and bold
    // bits of /F.
    items.emplace_back("Chapter " + std::to_string(c + 1), c % 4, c % 3 == 0, true, -1);
    const int chapter = static_cast<int>(items.size()) - 1;
    top.push_back(chapter);
    for (int s = 0; s < kSections; ++s, ++sectionIndex) {
      items.emplace_back("Section " + std::to_string(c + 1) + "." + std::to_string(s + 1), s % 4,
                         s % 3 == 0, false, chapter);
      const int at = static_cast<int>(items.size()) - 1;
      items[static_cast<size_t>(chapter)].children.push_back(at);
      // Shares the lower entries out evenly: each section ends where the next begins, so none is
      // lost to rounding. With 1,000 below, section 0 gets entry 0 alone, and section 98 gets 98
      // and 99; with 100,000 each gets 101 or 102. The largest product, 99,000,000, still fits a
      // 32-bit long.
      const long first = long(below) * sectionIndex / (kChapters * kSections);
      const long last = long(below) * (sectionIndex + 1) / (kChapters * kSections);
      for (long e = first; e < last; ++e) {
        items.emplace_back("Entry " + std::to_string(e + 1), int(e % 4), e % 3 == 0, false, at);
        items[static_cast<size_t>(at)].children.push_back(static_cast<int>(items.size()) - 1);
      }
    }
  }
  // Objects: 1 catalog, 2 pages, 3 page, 4 outline root, then the items.
  for (size_t i = 0; i < items.size(); ++i)
    items[i].object = static_cast<int>(i) + 5;
  // Writes an object number as a PDF reference: 5 becomes "5 0 R".
  auto ref = [](int object) { return std::to_string(object) + " 0 R"; };
  // Gives the /Prev and /Next of the k-th sibling; the first has no /Prev and the last no /Next,
  // so a sole child gets an empty text.
  auto links = [&](const std::vector<int>& siblings, size_t k) {
    std::string text;
    if (k > 0)
      text += " /Prev " + ref(items[static_cast<size_t>(siblings[k - 1])].object);
    if (k + 1 < siblings.size())
      text += " /Next " + ref(items[static_cast<size_t>(siblings[k + 1])].object);
    return text;
  };
  std::vector<std::string> bodies{"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
                                  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};
  // /Count is the number of entries visible when the outline opens: the chapters are open and the
  // sections closed, so it stays at 1,000 whatever lies below.
  bodies.push_back("<< /Type /Outlines /First " +
                   ref(items[static_cast<size_t>(top.front())].object) + " /Last " +
                   ref(items[static_cast<size_t>(top.back())].object) + " /Count " +
                   std::to_string(kTopEntries) + " >>");
  // The bodies are added in item order, which is what makes the numbers given out above come true:
  // item 0 follows four bodies and is object 5.
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const std::vector<int>& siblings =
        item.parent < 0 ? top : items[static_cast<size_t>(item.parent)].children;
    // Finds the item's place among its siblings. The search ends because each item was entered in
    // its parent's list or in top, and it stays short, as no list is longer than 102.
    size_t k = 0;
    while (siblings[k] != static_cast<int>(i))
      ++k;
    std::string body = "<< /Title (" + item.title + ") /Parent " +
                       ref(item.parent < 0 ? 4 : items[static_cast<size_t>(item.parent)].object) +
                       links(siblings, k) + " /Dest [3 0 R /Fit] /F " + std::to_string(item.flags);
    if (item.colored)
      body += " /C [0.8 0.1 0.1]";
    if (!item.children.empty()) {
      // The sign tells open from closed: a chapter writes 99, while a section with two entries
      // writes -2.
      const int count = static_cast<int>(item.children.size());
      body += " /First " + ref(items[static_cast<size_t>(item.children.front())].object) +
              " /Last " + ref(items[static_cast<size_t>(item.children.back())].object) +
              " /Count " + std::to_string(item.open ? count : -count);
    }
    bodies.push_back(body + " >>");
  }
  return writeObjects(bodies);
}

// Raw MuPDF: titles, flags and colours of the top two levels, each title
// taken as text.
double rawReadMs(fz_context* ctx, pdf_document* doc, int& count)
{
  std::string title;
  int64_t sum = 0;
  // Reads one entry and folds the results into sum, so that the reads have a visible use. Without
  // a /C the array length is 0 and the colour stays black.
  auto read = [&](pdf_obj* b) {
    title = pdf_dict_get_text_string(ctx, b, PDF_NAME(Title));
    float color[3] = {0, 0, 0};
    pdf_obj* c = pdf_dict_get(ctx, b, PDF_NAME(C));
    for (int i = 0; i < 3 && pdf_array_len(ctx, c) == 3; ++i)
      color[i] = pdf_array_get_real(ctx, c, i);
    sum += pdf_dict_get_int(ctx, b, PDF_NAME(F)) + int64_t(color[0] > 0) + int64_t(title.empty());
  };
  count = 0;
  const auto start = Clock::now();
  // MuPDF reports errors by jumping to fz_catch. A failure part way leaves count short of
  // kTopEntries, which the benchmark then reports as an error.
  fz_try(ctx)
  {
    // The objects got from dictionaries here are borrowed, so none of them is dropped.
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Outlines");
    // The dictionary test ends the walk at a missing /Next and also at one that is no dictionary.
    for (pdf_obj* c = pdf_dict_get(ctx, root, PDF_NAME(First)); pdf_is_dict(ctx, c);
         c = pdf_dict_get(ctx, c, PDF_NAME(Next))) {
      read(c);
      ++count;
      // Goes one level down and no further, so the raw work is the same for both documents.
      for (pdf_obj* s = pdf_dict_get(ctx, c, PDF_NAME(First)); pdf_is_dict(ctx, s);
           s = pdf_dict_get(ctx, s, PDF_NAME(Next))) {
        read(s);
        ++count;
      }
    }
  }
  fz_catch(ctx) std::fprintf(stderr, "MuPDF failed: %s\n", fz_caught_message(ctx));
  benchmark::DoNotOptimize(sum);
  return msSince(start);
}

// Made, laid out and painted once, as when the panel is first shown;
// closing it again is not part of opening, nor is making the surface it
// paints on (a window's backing store is there already).
double panelOpenMs(BenchDoc& doc, QImage& image, bool& shown)
{
  const auto start = Clock::now();
  auto panel = std::make_unique<YSBookmarkPanel>(DVDocFromImpl(&doc));
  panel->resize(image.size());
  // Lays the rows out at once; otherwise the view could put this off until later, outside the
  // timing.
  panel->outline()->doItemsLayout();
  panel->render(&image);
  benchmark::DoNotOptimize(image.bits());
  // The time is taken before the check, the closing and the clearing of the image, so none of them
  // counts.
  const double ms = msSince(start);
  // The row below the topmost one must be the first section, which shows that the outline was
  // loaded and that chapter 1 stands open.
  shown = panel->outline()->indexBelow(panel->outline()->indexAt(QPoint(0, 0))).data().toString() ==
          QLatin1String("Section 1.1");
  panel.reset();
  image.fill(Qt::transparent);
  return ms;
}

// Carries the median of the first document over to the run on the second, which prints the
// comparison.
double gOpenMs[2] = {0, 0};

void BM_PanelOpen(benchmark::State& state)
{
  const int which = int(state.range(0));
  BenchDoc doc(gPdDocs[which]);
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  pdf_document* raw = pdf_open_document(ctx, gPaths[which].c_str());
  QImage image(QSize(300, 800), QImage::Format_ARGB32_Premultiplied);
  std::vector<double> ours, theirs;
  bool shown = true;
  int count = 0;
  // One unrecorded opening and reading take the first-use costs away from the samples.
  panelOpenMs(doc, image, shown);
  rawReadMs(ctx, raw, count);
  for (auto _ : state)
    for (int i = 0; i < kRuns; ++i) {
      ours.push_back(panelOpenMs(doc, image, shown));
      theirs.push_back(rawReadMs(ctx, raw, count));
    }
  pdf_drop_document(ctx, raw);
  fz_drop_context(ctx);
  if (!shown)
    state.SkipWithError("the panel does not show the outline");
  if (count != kTopEntries)
    state.SkipWithError("the raw reading lost entries");
  const double t = median(ours), r = median(theirs);
  gOpenMs[which] = t;
  state.counters["tessarin_ms"] = t;
  state.counters["raw_mupdf_ms"] = r;
  state.counters["ratio_to_raw"] = r > 0 ? t / r : 0;
  state.SetLabel(std::to_string(kBelow[which]) + " below");
  std::printf("panel open, %d below: Tessarin %.2f ms, raw MuPDF reading %.2f ms, ratio %.2fx "
              "(target <= 2x: %s)\n",
              kBelow[which], t, r, r > 0 ? t / r : 0, t <= 2 * r ? "met" : "missed");
  // Left out if the run on the smaller document was filtered away, as its time is then still 0.
  // The test works in both directions: 1.15 is met, while 1.3 and 0.7 are both missed.
  if (which == 1 && gOpenMs[0] > 0)
    std::printf("100,000 below against 1,000 below: %.2fx (target within 20 %%: %s)\n",
                t / gOpenMs[0], std::abs(t / gOpenMs[0] - 1) <= 0.2 ? "met" : "missed");
}
// The arguments must stay in this order, because the run with 1 needs the median stored by the run
// with 0.
BENCHMARK(BM_PanelOpen)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  // The rows are drawn with their images, as in the program.
  if (LoadImage("images/expand_16", "png").isNull()) {
    // Stops here, since rows drawn without their images would cost less and make the times look
    // better than they are.
    std::fprintf(stderr, "the program's images are missing\n");
    std::exit(1);
  }
  // Made for its folder: the two outline files are written there, and the PDF created by this call
  // is not opened.
  gDoc.create("bookmarks", "unused.pdf", 1, 0, 0);
  for (int i = 0; i < 2; ++i) {
    gPaths[i] = gDoc.folder + "/outline" + std::to_string(i) + ".pdf";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened below. Binary mode keeps line ends from being changed, which would shift
    // byte offsets in the PDF.
    std::ofstream(gPaths[i], std::ios::binary) << outlinePdf(kBelow[i]);
    DUPathName path = DUPathFromPlatformPath(gPaths[i].c_str());
    gPdDocs[i] = DDDocOpen(path, DUGetDefaultFileSys(), nullptr, 1);
    DUFileSysReleasePath(DUGetDefaultFileSys(), path);
  }
}

// The documents are closed before their files are deleted, and the folder goes last, after the
// files placed in it.
void tearDown()
{
  for (int i = 0; i < 2; ++i) {
    DDDocClose(gPdDocs[i]);
    std::remove(gPaths[i].c_str());
  }
  gDoc.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
