// A page with 100 open notes whose windows are hidden, drawn as their kept
// pictures, against the same page with the notes closed, in the started
// program offscreen: one paint of the page view, and one scroll step with
// its paint; raw MuPDF drawing the page with its annotations is the
// baseline of the same run.
//
// Target: the open page within 1.5 times the closed page, for the paint and
// for the scroll step.
#include "BenchClock.h"
#include "BenchPageView.h"
#include "BenchPdf.h"

#include "AppInit/AppInit.h"
#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kNotes = 100;
constexpr int kRounds = 120;
constexpr int kStep = 40;

std::string gFolder;
std::string gOpenPath, gClosedPath;

// Page 1 holds the notes, each a Text annotation with its pop-up; page 2
// is plain text, so that the view has room to scroll.
std::string notesPdf(bool open)
{
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  bodies.push_back("<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>");
  bodies.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const std::string res = "<< /Font << /F1 3 0 R >> >>";
  std::string text = "BT /F1 10 Tf 0 g 40 760 Td 12 TL\n";
  for (int i = 0; i < 60; ++i)
    text += "(The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs) '\n";
  text += "ET\n";
  const std::string stream =
      "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
  const int first = 8;
  std::string annots;
  for (int i = 0; i < 2 * kNotes; ++i)
    annots += std::to_string(first + i) + " 0 R ";
  bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + res +
                   " /Contents 5 0 R /Annots [" + annots + "] >>");
  bodies.push_back(stream);
  bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + res +
                   " /Contents 7 0 R >>");
  bodies.push_back(stream);
  for (int i = 0; i < kNotes; ++i) {
    const int col = i % 10, row = i / 10;
    const int x = 30 + col * 56, y = 740 - row * 74;
    const int note = first + 2 * i, popup = note + 1;
    char body[512];
    std::snprintf(body, sizeof body,
                  "<< /Type /Annot /Subtype /Text /Rect [%d %d %d %d] /T (Reviewer %d) "
                  "/Contents (Note %d: check this paragraph again) /C [1 0.9 0.3] "
                  "/Popup %d 0 R >>",
                  x, y - 20, x + 20, y, i, i, popup);
    bodies.push_back(body);
    const int px = std::min(x + 24, 612 - 180), py = std::max(y - 110, 10);
    std::snprintf(body, sizeof body,
                  "<< /Type /Annot /Subtype /Popup /Rect [%d %d %d %d] /Open %s "
                  "/Parent %d 0 R >>",
                  px, py, px + 180, py + 110, open ? "true" : "false", note);
    bodies.push_back(body);
  }
  return writeObjects(bodies);
}

// Every alert is answered with its first button, and none is shown.
struct QuietAlerts final : DVAlertSink {
  int16_t runAlert(DVAlertRequest&) override { return 1; }
};

void settle()
{
  for (int i = 0; i < 10; ++i)
    QApplication::processEvents();
}

struct Figures {
  double paintMs = 0;
  double stepMs = 0;
  int windows = 0;
  int hidden = 0;
  bool ok = false;
};

// Every visible page drawn: from its page image, or from tiles none of
// which waits for drawing (invalidating an annotation's area drops the page
// image and marks its tiles).
bool settledPages(YSPageView& view)
{
  if (!view.dirtyPages().empty() || view.drawTimerActive())
    return false;
  const YSPageLayout& l = *view.getPageLayout();
  for (int64_t p = l.firstVisiblePage; p <= l.lastVisiblePage; ++p) {
    const YSPageDrawCache* cache = view.findDrawCache(p);
    if (!cache || cache->isBlurry)
      return false;
    if (!cache->pageImage.isNull())
      continue;
    if (cache->tiles.empty())
      return false;
    for (const YSPageTile& tile : cache->tiles)
      if (tile.dirty)
        return false;
  }
  return true;
}

// Opens the file in the program, shown at 100 %, and times paints and
// scroll steps over its first page once the page is sharp and every note
// window made by drawing is hidden.
Figures measureDocument(const std::string& file)
{
  Figures figures;
  YSPageCacheMgr::shared().clear();
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  YSDoc* doc = YSDocumentController::shared().openDocumentAt(path, fileSys);
  DUFileSysReleasePath(fileSys, path);
  settle();
  if (!doc || !doc->frameWindow())
    return figures;
  QWidget* window = doc->frameWindow();
  window->resize(1000, 700);
  window->show();
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  auto* pageView = dynamic_cast<YSPageView*>(DVPageViewToImpl(view));
  if (!pageView)
    return figures;
  DVPageViewZoomTo(view, 0, FloatToDUFixed(1.0));
  DVPageViewGoTo(view, 0);
  settle();
  figures.ok = runUntil([&] { return settledPages(*pageView); });

  // The windows come with drawing; the mouse is over none of them, so each
  // one's delayed hide keeps its picture and hides it.
  YPageViewPopup* map = nullptr;
  auto windows = [&] {
    std::vector<YPopupAnnotViewController*> found;
    map = YPopupMgr::sharedInstance().mapWithPageView(view);
    if (map)
      for (const auto& entry : map->popupMap())
        if (entry.second)
          found.push_back(entry.second.data());
    return found;
  };
  pageView->viewport()->repaint();
  for (YPopupAnnotViewController* controller : windows())
    controller->delayHideOnMouseExit();
  runUntil([&] {
    for (YPopupAnnotViewController* controller : windows())
      if (controller->view() && !controller->view()->isHidden())
        return false;
    return true;
  });
  settle();
  for (YPopupAnnotViewController* controller : windows()) {
    ++figures.windows;
    if (controller->view() && controller->view()->isHidden() && controller->isDisplayCached())
      ++figures.hidden;
  }

  std::vector<double> paints, steps;
  const QRectF top = pageView->clientRect();
  for (int i = 0; i < kRounds && figures.ok; ++i) {
    auto start = Clock::now();
    pageView->viewport()->repaint();
    paints.push_back(msSince(start));

    start = Clock::now();
    pageView->setClientRect(QRectF(QPointF(top.x(), top.y() + (i % 2 ? 0 : kStep)), top.size()));
    pageView->viewport()->repaint();
    steps.push_back(msSince(start));
    figures.ok = runUntil([&] { return settledPages(*pageView); });
  }
  figures.paintMs = median(paints);
  figures.stepMs = median(steps);
  doc->close(true);
  settle();
  YSPageCacheMgr::shared().clear();
  return figures;
}

// Raw MuPDF: the first page with its annotations drawn over white at 100 %.
double rawPageMs(const std::string& file)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  std::vector<double> times;
  fz_document* doc = nullptr;
  fz_var(doc);
  fz_try(ctx)
  {
    doc = fz_open_document(ctx, file.c_str());
    for (int i = 0; i < kRounds; ++i) {
      const auto start = Clock::now();
      fz_page* page = fz_load_page(ctx, doc, 0);
      fz_pixmap* pix = fz_new_pixmap_from_page(ctx, page, fz_identity, fz_device_rgb(ctx), 0);
      benchmark::DoNotOptimize(fz_pixmap_samples(ctx, pix));
      fz_drop_pixmap(ctx, pix);
      fz_drop_page(ctx, page);
      times.push_back(msSince(start));
    }
  }
  fz_always(ctx)
  {
    fz_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed on %s\n", file.c_str());
  }
  fz_drop_context(ctx);
  return median(times);
}

void BM_HiddenNotes(benchmark::State& state)
{
  Figures open, closed;
  double raw = 0;
  for (auto _ : state) {
    closed = measureDocument(gClosedPath);
    open = measureDocument(gOpenPath);
    raw = rawPageMs(gOpenPath);
  }
  if (!open.ok || !closed.ok) {
    state.SkipWithError("the page view did not get sharp");
    return;
  }
  const double paintRatio = closed.paintMs > 0 ? open.paintMs / closed.paintMs : 0;
  const double stepRatio = closed.stepMs > 0 ? open.stepMs / closed.stepMs : 0;
  state.counters["open_paint_ms"] = open.paintMs;
  state.counters["closed_paint_ms"] = closed.paintMs;
  state.counters["open_step_ms"] = open.stepMs;
  state.counters["closed_step_ms"] = closed.stepMs;
  state.counters["raw_page_ms"] = raw;
  state.counters["paint_ratio"] = paintRatio;
  state.counters["step_ratio"] = stepRatio;
  state.counters["hidden_windows"] = open.hidden;
  std::printf("note windows: %d made, %d hidden with their pictures\n", open.windows, open.hidden);
  std::printf("paint: open %.2f ms, closed %.2f ms, ratio %.2f (%s)\n", open.paintMs,
              closed.paintMs, paintRatio, paintRatio <= 1.5 ? "met" : "missed");
  std::printf("scroll step: open %.2f ms, closed %.2f ms, ratio %.2f (%s)\n", open.stepMs,
              closed.stepMs, stepRatio, stepRatio <= 1.5 ? "met" : "missed");
  std::printf("raw MuPDF page with its annotations: %.2f ms\n", raw);
}
BENCHMARK(BM_HiddenNotes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program's settings, caches and temporary files go to a private
// folder; no plug-ins load.
bool startProgram()
{
  std::string tmpl = "/tmp/tessarin-bench-notes-XXXXXX";
  gFolder = mkdtemp(tmpl.data());
  for (const char* name :
       {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
    setenv(name, gFolder.c_str(), 1);
  const QString plugins = QString::fromStdString(gFolder) + QStringLiteral("/plug_ins");
  QDir().mkpath(plugins);
  AppSetPluginsFolder(plugins);
  gOpenPath = gFolder + "/open.pdf";
  gClosedPath = gFolder + "/closed.pdf";
  std::ofstream(gOpenPath, std::ios::binary) << notesPdf(true);
  std::ofstream(gClosedPath, std::ios::binary) << notesPdf(false);
  return AppInit();
}

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (!startProgram()) {
    std::fprintf(stderr, "start-up failed\n");
    return 1;
  }
  QuietAlerts alerts;
  DVAlertSink* previous = DVInstallAlertSink(&alerts);
  benchmark::RunSpecifiedBenchmarks();
  DVInstallAlertSink(previous);
  YSDocumentController::shared().closeAll();
  settle();
  AppFini();
  benchmark::Shutdown();
  QDir(QString::fromStdString(gFolder)).removeRecursively();
  return 0;
}
