// Hit testing a page of 5,000 link annotations as the mouse moves over it:
// the page view's annotation lookup at a device point with the annotation
// services' "Link" handler registered, against raw MuPDF (the page's links
// loaded once, then a scan of their rectangles per point) in the same run.
// Paints of the page while the mouse moves over it are timed as well: the
// page view gets real move events (cursor, tooltip, hover) and repaints
// after each.
//
// Targets: at most 1.5 times raw MuPDF per move; no paint over 16 ms.
#include "BenchClock.h"
#include "BenchQtMain.h"
#include "BenchShownDoc.h"

#include "AnnotsImports.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "LinkHandler.h"
#include "PageView/YSPageDrawCache.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 100;

constexpr int kMoves = 2000;
constexpr int kPaints = 40;

std::string gPath;

// One page whose links fill a grid; every link goes to the page itself.
std::string linkPage()
{
  std::vector<std::string> objects;
  auto add = [&](const std::string& body) {
    objects.push_back(body);
    return int(objects.size());
  };
  add("<< /Type /Catalog /Pages 2 0 R >>");
  add("<< /Type /Pages /Count 1 /Kids [3 0 R] >>");
  add(""); // the page, filled below
  const double w = kPageWidth / kColumns, h = kPageHeight / kRows;
  std::string annots;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      std::ostringstream link;
      link << "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" << c * w + 1 << " "
           << r * h + 1 << " " << (c + 1) * w - 1 << " " << (r + 1) * h - 1
           << "] /Dest [3 0 R /Fit] >>";
      annots += std::to_string(add(link.str())) + " 0 R ";
    }
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// The points of one sweep of the mouse, in page space: a diagonal walk
// that crosses links and the gaps between them.
std::vector<fz_point> sweep()
{
  std::vector<fz_point> points;
  for (int i = 0; i < kMoves; ++i) {
    const float t = float(i) / kMoves;
    points.push_back({float(5 + t * (kPageWidth - 10)),
                      float(kPageHeight - 5 - std::fmod(t * 7, 1.0) * (kPageHeight - 10))});
  }
  return points;
}

void fillImports()
{
#define BENCH_ENGINE(table, selector, name) gAnn.name = &::name;
#define BENCH_VIEWER(list, name) gAnn.name = &::name;
  ANNOTS_ENGINE_IMPORTS(BENCH_ENGINE)
  ANNOTS_VIEWER_IMPORTS(BENCH_VIEWER)
#undef BENCH_ENGINE
#undef BENCH_VIEWER
}

// Microseconds per move through the page view, and how many moves hit.
double viewMoveUs(YSPageView& view, const std::vector<fz_point>& points, int* hits)
{
  YSPageLayout& l = *view.getPageLayout();
  std::vector<std::pair<int32_t, int32_t>> device;
  for (const fz_point& p : points) {
    int32_t x = 0, y = 0;
    const _t_DUFixedPoint fixed{FloatToDUFixed(p.x), FloatToDUFixed(p.y)};
    l.pointToDevice(fixed, &x, &y, 0);
    device.emplace_back(x, y);
  }
  const DVPageView handle = view.handle();
  *hits = 0;
  const auto start = Clock::now();
  for (const auto& [x, y] : device) {
    DDAnnot annot{};
    *hits += DVPageViewIsAnnotAtPoint(handle, x, y, &annot) ? 1 : 0;
  }
  return msSince(start) * 1000 / double(device.size());
}

// Records how long each paint of the view took.
class BenchView : public YSPageView {
public:
  std::vector<double> paintMs;

protected:
  void drawRect(QPainter& painter, const QRectF& dirty) override
  {
    YSPageView::drawRect(painter, dirty);
    paintMs.push_back(lastPaintDuration() * 1000);
  }
};

// Runs the event loop until the page's image is drawn sharp, so that the
// paints timed below show the page and its links, not a placeholder.
bool waitForPage(YSPageView& view)
{
  QTimer keepAwake;
  keepAwake.start(1);
  const auto start = Clock::now();
  for (;;) {
    const YSPageDrawCache* cache = view.findDrawCache(0);
    if (cache && !cache->pageImage.isNull() && !cache->isBlurry && view.dirtyPages().empty())
      break;
    if (msSince(start) > 20000)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QCoreApplication::processEvents();
  return true;
}

// The longest paint of the page among repaints made while the mouse moves
// over its links.
double longestPaintMs(BenchView& view, const std::vector<fz_point>& points)
{
  YSPageLayout& l = *view.getPageLayout();
  QWidget* viewport = view.viewport();
  view.paintMs.clear();
  for (size_t i = 0; i < points.size(); i += points.size() / kPaints) {
    int32_t x = 0, y = 0;
    const _t_DUFixedPoint fixed{FloatToDUFixed(points[i].x), FloatToDUFixed(points[i].y)};
    l.pointToDevice(fixed, &x, &y, 0);
    const QPointF global = view.viewPointToScreen(l.devicePointToView(x, y));
    const QPointF local = viewport->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    viewport->repaint();
  }
  return view.paintMs.empty() ? 0 : *std::max_element(view.paintMs.begin(), view.paintMs.end());
}

double rawMoveUs(const std::vector<fz_point>& points, int* hits)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, gPath.c_str());
  fz_page* page = fz_load_page(ctx, doc, 0);
  // MuPDF's links are in its own space, y downwards from the top.
  const auto start = Clock::now();
  fz_link* links = fz_load_links(ctx, page);
  *hits = 0;
  for (const fz_point& p : points) {
    const fz_point flipped{p.x, float(kPageHeight - p.y)};
    for (fz_link* link = links; link; link = link->next)
      if (fz_is_point_inside_rect(flipped, link->rect)) {
        ++*hits;
        break;
      }
  }
  const double us = msSince(start) * 1000 / double(points.size());
  fz_drop_link(ctx, links);
  fz_drop_page(ctx, page);
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
  return us;
}

void BM_LinkHit(benchmark::State& state)
{
  const std::vector<fz_point> points = sweep();
  DUPathName path = DUPathFromPlatformPath(gPath.c_str());
  DDDoc pd = DDDocOpen(path, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), path);
  BenchDoc viewer(pd);
  BenchShownDoc doc(viewer);
  std::vector<double> view, raw;
  int viewHits = 0, rawHits = 0;
  double paintMs = 0;
  {
    BenchView pageView;
    pageView.resize(800, 1000);
    pageView.show();
    pageView.viewDidLoad(&doc, nullptr);
    YSPageLayout& l = *pageView.getPageLayout();
    l.zoomType = 0;
    l.zoom = 1.0;
    l.calcLayout();
    l.recalcVisiblePage();
    l.setLogicalPageNum(0);
    if (!waitForPage(pageView))
      std::fprintf(stderr, "the page was not drawn in time\n");
    for (auto _ : state) {
      view.push_back(viewMoveUs(pageView, points, &viewHits));
      raw.push_back(rawMoveUs(points, &rawHits));
    }
    paintMs = longestPaintMs(pageView, points);
  }
  DDDocClose(pd);
  const double viewUs = median(view), rawUs = median(raw);
  state.counters["move_us"] = viewUs;
  state.counters["raw_move_us"] = rawUs;
  state.counters["ratio"] = rawUs > 0 ? viewUs / rawUs : 0;
  state.counters["paint_ms"] = paintMs;
  // The first sweep reads the page's annotations once for the rest.
  state.counters["first_move_us"] = view.empty() ? 0 : view.front();
  std::printf("link hit: %.2f us per move through the page view (%d of %d moves on a link), raw "
              "MuPDF %.2f us (%d on a link): %.2fx, target 1.5x: %s; longest paint while moving "
              "%.1f ms (target 16 ms)\n",
              viewUs, viewHits, kMoves, rawUs, rawHits, rawUs > 0 ? viewUs / rawUs : 0,
              viewUs <= 1.5 * rawUs ? "met" : "missed", paintMs);
}
BENCHMARK(BM_LinkHit)->Iterations(5)->Unit(benchmark::kMillisecond);

std::string gFolder;

void setUp()
{
  std::string tmpl = "/tmp/tessarin-bench-links-XXXXXX";
  gFolder = mkdtemp(tmpl.data());
  if (CoreLibInitMac("", nullptr, (gFolder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    std::exit(1);
  }
  gPath = gFolder + "/links.pdf";
  std::ofstream(gPath, std::ios::binary) << linkPage();
  fillImports();
  RegisterLinkHandler();
}

void tearDown()
{
  UnregisterLinkHandler();
  CoreLibFin();
  std::remove(gPath.c_str());
  rmdir((gFolder + "/engine").c_str());
  rmdir(gFolder.c_str());
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
