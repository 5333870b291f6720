// Opening the bookmark panel on an outline whose top two levels hold 1,000
// entries (ten open chapters of 99 closed sections each), against the bare
// engine reading the titles, flags and colours of those 1,000 entries in
// the same run; the panel is opened once with 1,000 and once with 100,000
// entries below the sections.
//
// Targets: opening at most 2x the bare reading, and within 20 % between
// the two documents.
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "DVAPI/DVImageResources.h"

#include <folvane/folvane.h>

#include <QApplication>

#include <benchmark/benchmark.h>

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
constexpr int kTopEntries = kChapters + kChapters * kSections;
const int kBelow[] = {1000, 100000};

BenchDocument gDoc;
DDDoc gPdDocs[2] = {nullptr, nullptr};
std::string gPaths[2];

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
    items.emplace_back("Chapter " + std::to_string(c + 1), c % 4, c % 3 == 0, true, -1);
    const int chapter = static_cast<int>(items.size()) - 1;
    top.push_back(chapter);
    for (int s = 0; s < kSections; ++s, ++sectionIndex) {
      items.emplace_back("Section " + std::to_string(c + 1) + "." + std::to_string(s + 1), s % 4,
                         s % 3 == 0, false, chapter);
      const int at = static_cast<int>(items.size()) - 1;
      items[static_cast<size_t>(chapter)].children.push_back(at);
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
  auto ref = [](int object) { return std::to_string(object) + " 0 R"; };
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
  bodies.push_back("<< /Type /Outlines /First " +
                   ref(items[static_cast<size_t>(top.front())].object) + " /Last " +
                   ref(items[static_cast<size_t>(top.back())].object) + " /Count " +
                   std::to_string(kTopEntries) + " >>");
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const std::vector<int>& siblings =
        item.parent < 0 ? top : items[static_cast<size_t>(item.parent)].children;
    size_t k = 0;
    while (siblings[k] != static_cast<int>(i))
      ++k;
    std::string body = "<< /Title (" + item.title + ") /Parent " +
                       ref(item.parent < 0 ? 4 : items[static_cast<size_t>(item.parent)].object) +
                       links(siblings, k) + " /Dest [3 0 R /Fit] /F " + std::to_string(item.flags);
    if (item.colored)
      body += " /C [0.8 0.1 0.1]";
    if (!item.children.empty()) {
      const int count = static_cast<int>(item.children.size());
      body += " /First " + ref(items[static_cast<size_t>(item.children.front())].object) +
              " /Last " + ref(items[static_cast<size_t>(item.children.back())].object) +
              " /Count " + std::to_string(item.open ? count : -count);
    }
    bodies.push_back(body + " >>");
  }
  return writeObjects(bodies);
}

// The bare engine: titles, flags and colours of the top two levels.
void BM_EngineReadTopEntries(benchmark::State& state)
{
  const DDDoc pd = gPdDocs[0];
  std::vector<char> buffer;
  int64_t sum = 0;
  auto read = [&](DDBookmark b) {
    const int32_t length = DDBookmarkGetTitle(b, nullptr, 0);
    buffer.assign(static_cast<size_t>(length) + 4, 0);
    DDBookmarkGetTitle(b, buffer.data(), length);
    DUText title = DUTextFromSizedDDText(buffer.data(), length);
    _t_DDColorValue color{};
    sum += DDBookmarkGetFlags(b) + DDBookmarkGetColor(b, &color) + DUTextIsEmpty(title);
    DUTextDestroy(title);
  };
  for (auto _ : state) {
    int count = 0;
    for (DDBookmark c = DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(pd)); DDBookmarkIsValid(c);
         c = DDBookmarkGetNext(c)) {
      read(c);
      ++count;
      for (DDBookmark s = DDBookmarkGetFirstChild(c); DDBookmarkIsValid(s);
           s = DDBookmarkGetNext(s)) {
        read(s);
        ++count;
      }
    }
    benchmark::DoNotOptimize(sum);
    if (count != kTopEntries)
      state.SkipWithError("the outline lost entries");
  }
}

// Made, laid out and painted once, as when the panel is first shown;
// closing it again is not part of opening, nor is making the surface it
// paints on (a window's backing store is there already).
void BM_PanelOpen(benchmark::State& state)
{
  BenchDoc doc(gPdDocs[state.range(0)]);
  const QSize size(300, 800);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    auto panel = std::make_unique<YSBookmarkPanel>(DVDocFromImpl(&doc));
    panel->resize(size);
    panel->outline()->doItemsLayout();
    panel->render(&image);
    benchmark::DoNotOptimize(image.bits());
    state.PauseTiming();
    if (panel->outline()->indexBelow(panel->outline()->indexAt(QPoint(0, 0))).data().toString() !=
        QLatin1String("Section 1.1"))
      state.SkipWithError("the panel does not show the outline");
    panel.reset();
    image.fill(Qt::transparent);
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(kBelow[state.range(0)]) + " below");
}

BENCHMARK(BM_EngineReadTopEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  // The rows are drawn with their images, as in the program.
  if (LoadImage("images/expand_16", "png").isNull()) {
    std::fprintf(stderr, "the program's images are missing\n");
    std::exit(1);
  }
  gDoc.create("bookmarks", "unused.pdf", 1, 0, 0);
  for (int i = 0; i < 2; ++i) {
    gPaths[i] = gDoc.folder + "/outline" + std::to_string(i) + ".pdf";
    std::ofstream(gPaths[i], std::ios::binary) << outlinePdf(kBelow[i]);
    DUPathName path = DUPathFromPlatformPath(gPaths[i].c_str());
    gPdDocs[i] = DDDocOpen(path, DUGetDefaultFileSys(), nullptr, 1);
    DUFileSysReleasePath(DUGetDefaultFileSys(), path);
  }
}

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
