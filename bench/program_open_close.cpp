// Opening and closing a 100-page manual 50 times in the running program, as
// a user does: the program's own start-up makes and shows its first frame;
// each cycle opens the file through the document controller (as Open does),
// waits until page 1 is sharp, pages down nine times with keys sent to the
// focused page view until each page is sharp, and closes the document with
// Ctrl+W sent to the focused widget. Resident memory (/proc/self/statm) is
// read after start-up with no document (the start screen shown, the
// deferred start-up work done) and after every close, once the event loop
// has run the deferred deletions and the memory given back.
//
// Resident memory is given whole and split into its anonymous part (heap,
// stacks: what closing can give back) and the files mapped (code and fonts
// read on first use, shared with the system's file cache).
//
// The settings, caches and recent list live in a fresh home folder.
// PROGRAM_OPEN_CLOSE_EACH=1 prints the memory after every cycle, with the
// heap's own figures; PROGRAM_OPEN_CLOSE_CYCLES=N runs N cycles instead (two
// heap profiles of different N, compared, show what a cycle keeps).
//
// Targets: growth <= 5 kB a cycle after the first; after the last close,
// resident memory within 10 % of that after start-up.
#include "BenchMemory.h"
#include "BenchOpenClose.h"
#include "BenchPageView.h"
#include "BenchPdf.h"

#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "Common/FontSetup.h"
#include "Common/YSImageFile.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "UIFrame/YSFrameController.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kDocPages = 100;
int gCycles = 50;
constexpr int kPagesSeen = 10;
constexpr int kTimeoutMs = 20000;
// What start-up leaves for later (plug-ins, the start screen's lists) is
// done within this.
constexpr int kStartSettleMs = 3000;

std::string gFolder;
std::string gPath;

// Laid out, with its visible pages sharp.
bool shownSharp(YSPageView& view)
{
  return view.getPageLayout()->firstVisiblePage >= 0 && visibleSharp(view);
}

YSPageView* pageViewOf(YSDoc* doc)
{
  DVPageView view = doc ? DVDocGetPageView(doc->dvDoc()) : nullptr;
  return view ? dynamic_cast<YSPageView*>(DVPageViewToImpl(view)) : nullptr;
}

void sendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(to, &press);
  if (QWidget* now = QApplication::focusWidget()) {
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(now, &release);
  }
}

bool cycle()
{
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(gPath.c_str());
  YSDoc* doc = YSDocumentController::shared().openDocumentAt(path, fileSys);
  DUFileSysReleasePath(fileSys, path);
  YSPageView* view = nullptr;
  if (!doc || !runUntil([&] { return (view = pageViewOf(doc)) && view->isVisible(); }, kTimeoutMs))
    return false;
  view->setFocus(Qt::OtherFocusReason);
  if (!runUntil([&] { return shownSharp(*view); }, kTimeoutMs))
    return false;
  for (int i = 1; i < kPagesSeen; ++i) {
    sendKey(QApplication::focusWidget(), Qt::Key_PageDown, Qt::NoModifier);
    if (!runUntil([&] { return shownSharp(*view); }, kTimeoutMs))
      return false;
  }
  sendKey(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17"));
  if (!runUntil([] { return YSDocumentController::shared().documents().isEmpty(); }, kTimeoutMs))
    return false;
  runDeferredDeletions();
  runUntil([] { return false; }, 50);
  runDeferredDeletions();
  return true;
}

void BM_ProgramOpenClose(benchmark::State& state)
{
  const double load = loadAverage();
  double startKb = 0, firstKb = 0, lastKb = 0, steadyKb = 0;
  double startAnonKb = 0, lastAnonKb = 0, startFileKb = 0, lastFileKb = 0;
  constexpr int kSteadyFrom = 20;
  for (auto _ : state) {
    AppDelegate delegate;
    YSFrameController* frame = AppLaunchFirstFrame();
    if (!frame) {
      state.SkipWithError("the program did not start");
      return;
    }
    DVInstallAlertSink(nullptr);
    frame->window()->resize(1100, 750);
    frame->showWindow();
    QApplication::setActiveWindow(frame->window());
    delegate.applicationDidFinishLaunching();
    runUntil([] { return false; }, kStartSettleMs);
    runDeferredDeletions();
    startKb = rssKb();
    startAnonKb = statusKb("RssAnon");
    startFileKb = statusKb("RssFile");
    const bool each = getenv("PROGRAM_OPEN_CLOSE_EACH") != nullptr;
    if (each)
      std::printf("start-up: %.0f kB resident (%.0f anonymous, %.0f files)\n", startKb, startAnonKb,
                  startFileKb);
    for (int i = 0; i < gCycles; ++i) {
      if (!cycle()) {
        state.SkipWithError("a cycle did not open, get sharp or close");
        return;
      }
      if (i == 0)
        firstKb = rssKb();
      if (i == kSteadyFrom - 1)
        steadyKb = rssKb();
      if (each)
        std::printf("cycle %d: %.0f kB resident (%.0f anonymous, %.0f files), heap %.0f kB in use, "
                    "%.0f threads\n",
                    i, rssKb(), statusKb("RssAnon"), statusKb("RssFile"), heapInUseKb(),
                    statusKb("Threads"));
    }
    lastKb = rssKb();
    lastAnonKb = statusKb("RssAnon");
    lastFileKb = statusKb("RssFile");
  }
  const OpenCloseGrowth growth = openCloseCounters(
      state, {startKb, firstKb, steadyKb, lastKb, startAnonKb, lastAnonKb, startFileKb, lastFileKb},
      gCycles, kSteadyFrom);
  std::printf("open and close %d times in the program (load %.2f): %.1f MB after start-up, %.1f MB "
              "after the first close, %.1f MB after the last (%.2f x start-up, target 1.10: %s); "
              "growth %.1f kB a cycle after the first (target 5: %s; %.1f kB a cycle from cycle %d "
              "on); anonymous %.1f MB after start-up, %.1f MB after the last close, files mapped "
              "%.1f MB and %.1f MB\n",
              gCycles, load, startKb / 1024, firstKb / 1024, lastKb / 1024, growth.ratio,
              growth.ratio <= 1.10 ? "met" : "missed", growth.perCycle,
              growth.perCycle <= 5 ? "met" : "missed", growth.steadyPerCycle, kSteadyFrom + 1,
              startAnonKb / 1024, lastAnonKb / 1024, startFileKb / 1024, lastFileKb / 1024);
  std::fflush(stdout);
}
BENCHMARK(BM_ProgramOpenClose)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (const char* cycles = getenv("PROGRAM_OPEN_CLOSE_CYCLES"))
    gCycles = std::max(2, std::atoi(cycles));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string tmpl = "/tmp/tessarin-bench-program-XXXXXX";
  gFolder = mkdtemp(tmpl.data());
  for (const char* sub : {"/home", "/runtime"})
    std::filesystem::create_directories(gFolder + sub);
  std::filesystem::permissions(gFolder + "/runtime", std::filesystem::perms::owner_all);
  setenv("HOME", (gFolder + "/home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (gFolder + "/runtime").c_str(), 1);
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    unsetenv(var);
  std::vector<std::string> contents;
  for (int i = 0; i < kDocPages; ++i)
    contents.push_back(pageContent(i, 4, 60));
  gPath = gFolder + "/manual.pdf";
  std::ofstream(gPath, std::ios::binary) << buildPdf(contents);

  QApplication app(argc, argv);
  FontSetup fonts;
  QApplication::setApplicationName(QStringLiteral("Tessarin"));
  QApplication::setQuitOnLastWindowClosed(false);
  YSPrefetchImages();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(gFolder);
  std::fflush(nullptr);
  // The frame and the engine stay up; the program's own quit would ask
  // and tear them down, which this does not measure.
  _exit(0);
}
