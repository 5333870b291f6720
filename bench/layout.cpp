// Laying out 2,000 pages of mixed sizes in every layout mode: from page
// boxes that are already known (pure geometry), and from a real engine
// document, where the boxes are read without loading page content.
#include "BenchPdf.h"
#include "Document/YSPageSource.h"
#include "PageView/YSEnginePageSource.h"
#include "PageView/YSLayoutPrefs.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageLayoutSink.h"
#include "PageView/YSPageLayoutView.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times calcLayout for layout modes 1 to 7. Each benchmark hands layOut a factory for its page
// source: one builds the in-memory MixedPages, the other an engine source over a generated PDF.
// layOut joins that source to fixed preferences, a silent sink and a windowless view, then runs
// the layout. Both sources take their dimensions from sizeOf, so they present the same page mix
// and their timings can be compared.
constexpr int kPages = 2000;

// Letter, A4, a landscape page, a tall receipt and a small card.
struct Size {
  double w, h;
  int16_t rotate;
};
const Size kSizes[] = {{612, 792, 0}, {595, 842, 0}, {792, 612, 90}, {300, 1400, 0}, {250, 150, 0}};

Size sizeOf(int page)
{
  // Integer division shifts the pattern every three pages, and the whole sequence repeats after
  // 15. Page 3 gives (21 + 1) % 5 = 2, the rotated page; page 5 gives (35 + 1) % 5 = 1, A4.
  return kSizes[(page * 7 + page / 3) % 5];
}

class MixedPages : public YSPageSource {
public:
  int64_t numPages() override { return kPages; }
  // The box stays unrotated and the rotation is reported separately. Letter becomes {0, 792, 612,
  // 0} in fixed point, with the height in the second field.
  void readPageBox(int64_t page, _t_DUFixedRect* crop, int16_t* rotate, float* userUnit) override
  {
    const Size s = sizeOf(static_cast<int>(page));
    *crop = _t_DUFixedRect{0, FloatToDUFixed(s.h), FloatToDUFixed(s.w), 0};
    *rotate = s.rotate;
    *userUnit = 1.0f;
  }
  void pageVisibleSize(int64_t page, float* w, float* h) override
  {
    const Size s = sizeOf(static_cast<int>(page));
    *w = float(s.w);
    *h = float(s.h);
  }
};

class Prefs : public YSLayoutPrefs {
public:
  double dpi() const override { return 96; }
  bool showCoverPage() const override { return false; }
  void setShowCoverPage(bool) override {}
  bool showGapsBetweenPages() const override { return true; }
  int32_t preference(int32_t) const override { return 0; }
};

class Sink : public YSPageLayoutSink {
public:
  void pageViewDidChange(int16_t) override {}
};

// Keeps whatever rectangles the layout writes and returns them on the next read, so no window is
// needed.
class View : public YSPageLayoutView {
public:
  QRectF clientRect() const override { return client; }
  void setClientRect(const QRectF& r) override { client = r; }
  QRectF frame() const override { return frameRect; }
  void setFrame(const QRectF& f) override { frameRect = f; }
  double scaleFactor() const override { return 2.0; }
  QRectF client{0, 0, 1200, 900};
  QRectF frameRect{0, 0, 1200, 900};
};

// Indexed by layout mode; the empty first entry fills index 0, which the benchmarks never request.
const char* const kModeNames[] = {
    "",       "single",       "column",   "two_columns", "two_columns_cover",
    "facing", "facing_cover", "organiser"};

// One fresh layout per iteration, so the page boxes are read every time.
void layOut(benchmark::State& state, const std::function<std::unique_ptr<YSPageSource>()>& make)
{
  const auto mode = static_cast<int16_t>(state.range(0));
  Prefs prefs;
  Sink sink;
  for (auto _ : state) {
    // Declared before the layout, which is given its address, so it is destroyed after it. A new
    // one each time also drops rectangles set by the previous iteration.
    View view;
    YSPageLayout layout(&prefs, &sink);
    layout.initLayout(make(), &view);
    layout.layoutMode = mode;
    layout.zoomType = mode == 7 ? 0 : 1;
    layout.currentPage = kPages / 2;
    layout.calcLayout();
    benchmark::DoNotOptimize(layout.getPageRect(kPages - 1));
  }
  state.SetLabel(kModeNames[mode]);
  // Inverting the rate gives time per page: an iteration of 2 ms over 2,000 pages shows as 1 us.
  state.counters["per_page"] = benchmark::Counter(
      kPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LayoutKnownBoxes(benchmark::State& state)
{
  layOut(state, [] { return std::make_unique<MixedPages>(); });
}
BENCHMARK(BM_LayoutKnownBoxes)->DenseRange(1, 7)->Unit(benchmark::kMicrosecond);

// A 2,000-page PDF of the same mixed sizes, each page with a small content
// stream that layout must not need to parse.
std::string writeMixedPdf(const std::string& path)
{
  std::vector<std::string> objs;
  objs.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  // Object n sits at objs[n - 1], so this reserves number 2 until the page numbers are known.
  objs.push_back(""); // pages, filled below
  std::string kids;
  const std::string content = "BT /F1 12 Tf 72 72 Td (Page) Tj ET";
  objs.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                 "\nendstream");
  for (int i = 0; i < kPages; ++i) {
    const Size s = sizeOf(i);
    char box[128];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", s.w, s.h);
    std::string page =
        "<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) + " /Contents 3 0 R";
    if (s.rotate)
      page += " /Rotate " + std::to_string(s.rotate);
    objs.push_back(page + " >>");
    // The size after the push is the new page's object number, starting at 4.
    kids += std::to_string(objs.size()) + " 0 R ";
  }
  objs[1] = "<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + kids + "] >>";
  std::ofstream(path, std::ios::binary) << writeObjects(objs);
  return path;
}

void BM_LayoutEngineDocument(benchmark::State& state)
{
  // Static, because the function is entered again for every mode: the engine starts and the file
  // is written and opened once, outside the timed loop.
  static DDDoc doc = [] {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("tessarin-bench-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(dir);
    CoreLibInitMac("/nonexistent/resources/", nullptr, dir.c_str());
    const std::string path = writeMixedPdf(dir + "/mixed.pdf");
    DUPathName pn = DUPathFromPlatformPath(path.c_str());
    DDDoc d = DDDocOpen(pn, nullptr, nullptr, 1);
    DUFileSysReleasePath(nullptr, pn);
    return d;
  }();
  layOut(state, [] { return std::make_unique<YSEnginePageSource>(doc); });
}
BENCHMARK(BM_LayoutEngineDocument)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
