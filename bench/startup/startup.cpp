// Launch to the first sharp page: the application started afresh on a
// generated 113-page and 3,000-page document, timed from the launch to the
// line its own start-up trace prints when page 1 is shown sharp, against a
// bare Qt program (main window, menu bar, an image of page 1's size) and
// raw MuPDF's open and render of page 1 at that size, in the same run.
// Under the offscreen platform, and under Xvfb when it is installed; there
// also against the MuPDF viewer (Debian's mupdf-gl), timed from its launch
// to the first look at its window that shows the page's text drawn.
//
// Targets: 113 pages <= bare + 40 ms; 3,000 pages <= the MuPDF viewer's
// time (without it, bare + raw + 40 ms, bare + raw standing for a viewer of
// raw MuPDF in a Qt window).
// --program=PATH measures another build of the application.
#include "BenchClock.h"
#include "BenchPdf.h"

#include <mupdf/fitz.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLaunches = 12;
constexpr int kShortPages = 113;
constexpr int kLongPages = 3000;
constexpr int kTimeoutMs = 20000;

std::string gProgram = TESSARIN_PROGRAM;
std::string gFolder;
pid_t gXvfb = -1;
std::string gDisplay;

double monotonicMs()
{
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Trace {
  double ms = -1;     // launch to the first sharp page; < 0: not reached
  double toMain = -1; // launch to the program's main: loading and static set-up
  int width = 0, height = 0;
  std::vector<std::pair<std::string, double>> stages; // ms since main
};

std::vector<std::string> environment(const std::map<std::string, std::string>& set)
{
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    if (!set.count(key))
      env.push_back(entry);
  }
  for (const auto& [key, value] : set)
    env.push_back(key + "=" + value);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
  std::vector<char*> out;
  for (std::string& s : strings)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

void parseLine(const std::string& line, double spawned, Trace& trace)
{
  char stage[64] = {};
  double sinceMain = 0;
  if (std::sscanf(line.c_str(), "startup %63s %lf", stage, &sinceMain) != 2)
    return;
  trace.stages.emplace_back(stage, sinceMain);
  const size_t mono = line.find("mono=");
  const double sinceLaunch =
      mono == std::string::npos ? -1 : std::atof(line.c_str() + mono + 5) / 1e6 - spawned;
  if (std::strcmp(stage, "main") == 0)
    trace.toMain = sinceLaunch;
  if (std::strcmp(stage, "page1-sharp") != 0)
    return;
  trace.ms = sinceLaunch;
  const size_t page = line.find("page=");
  if (page != std::string::npos)
    std::sscanf(line.c_str() + page, "page=%dx%d", &trace.width, &trace.height);
}

// One launch with fresh settings, ended as soon as the page is reported.
Trace launch(std::vector<std::string> args, const std::string& platform)
{
  Trace trace;
  std::string tmpl = gFolder + "/launch-XXXXXX";
  const std::string home = mkdtemp(tmpl.data());
  for (const char* sub : {"/config", "/data", "/runtime"})
    mkdir((home + sub).c_str(), 0700);
  std::map<std::string, std::string> set = {{"TESSARIN_STARTUP_TRACE", "1"},
                                            {"QT_QPA_PLATFORM", platform},
                                            {"XDG_CONFIG_HOME", home + "/config"},
                                            {"XDG_DATA_HOME", home + "/data"},
                                            {"XDG_RUNTIME_DIR", home + "/runtime"}};
  if (platform == "xcb")
    set["DISPLAY"] = gDisplay;
  std::vector<std::string> env = environment(set);
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0)
    return trace;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const double spawned = monotonicMs();
  const int spawnError = posix_spawn(&pid, args[0].c_str(), &actions, nullptr,
                                     pointers(args).data(), pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  std::string pending;
  while (spawnError == 0 && trace.ms < 0) {
    pollfd p{err[0], POLLIN, 0};
    const double left = kTimeoutMs - (monotonicMs() - spawned);
    if (left <= 0 || poll(&p, 1, int(left)) <= 0)
      break;
    char buf[4096];
    const ssize_t n = read(err[0], buf, sizeof buf);
    if (n <= 0)
      break;
    pending.append(buf, size_t(n));
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      parseLine(pending.substr(0, eol), spawned, trace);
      pending.erase(0, eol + 1);
    }
  }
  close(err[0]);
  if (spawnError == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::filesystem::remove_all(home);
  return trace;
}

// Raw MuPDF: open, page 1, rendered to a pixmap of the page's size.
double rawOpenRenderMs(const std::string& path, int width)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  const Clock::time_point start = Clock::now();
  fz_document* doc = nullptr;
  fz_page* page = nullptr;
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  fz_var(doc);
  fz_var(page);
  fz_var(pix);
  fz_var(dev);
  fz_try(ctx)
  {
    doc = fz_open_document(ctx, path.c_str());
    fz_count_pages(ctx, doc);
    page = fz_load_page(ctx, doc, 0);
    const fz_rect bounds = fz_bound_page(ctx, page);
    const float scale = float(width) / (bounds.x1 - bounds.x0);
    const fz_matrix ctm = fz_scale(scale, scale);
    const fz_irect box = fz_round_rect(fz_transform_rect(bounds, ctm));
    pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
    fz_clear_pixmap_with_value(ctx, pix, 0xff);
    dev = fz_new_draw_device(ctx, fz_identity, pix);
    fz_run_page(ctx, page, dev, ctm, nullptr);
    fz_close_device(ctx, dev);
  }
  fz_always(ctx)
  {
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
    fz_drop_page(ctx, page);
    fz_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed on %s\n", path.c_str());
  }
  const double ms = msSince(start);
  fz_drop_context(ctx);
  return ms;
}

// Whether the window, or one of its children, shows dark pixels (text)
// beside white ones (the page).
bool showsPage(Display* x, Window w)
{
  XWindowAttributes a{};
  if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable || a.width < 50 || a.height < 50)
    return false;
  // Read from the root: a window reaching past the screen cannot be read
  // itself (its frame starts a pixel off the screen without a window
  // manager).
  const Window root = DefaultRootWindow(x);
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(x, w, root, 0, 0, &left, &top, &child);
  const int right = std::min(left + a.width, DisplayWidth(x, DefaultScreen(x)));
  const int bottom = std::min(top + a.height, DisplayHeight(x, DefaultScreen(x)));
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (right - left < 50 || bottom - top < 50)
    return false;
  XImage* image = XGetImage(x, root, left, top, unsigned(right - left), unsigned(bottom - top),
                            AllPlanes, ZPixmap);
  if (!image)
    return false;
  bool dark = false, white = false;
  for (int y = 0; y < image->height && !(dark && white); y += 2)
    for (int x0 = 0; x0 < image->width; ++x0) {
      const unsigned long px = XGetPixel(image, x0, y);
      const unsigned r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
      dark = dark || (r < 0x60 && g < 0x60 && b < 0x60);
      white = white || (r > 0xf0 && g > 0xf0 && b > 0xf0);
    }
  XDestroyImage(image);
  return dark && white;
}

bool anyShowsPage(Display* x, Window w, int depth = 0)
{
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, w, &root, &parent, &children, &count))
    return false;
  bool shown = false;
  for (unsigned i = 0; i < count && !shown; ++i)
    shown = showsPage(x, children[i]) || (depth < 2 && anyShowsPage(x, children[i], depth + 1));
  if (children)
    XFree(children);
  return shown;
}

int ignoreXErrors(Display*, XErrorEvent*)
{
  return 0; // a window that went between the query and the look
}

// The MuPDF viewer started on the file under Xvfb: ms from its launch to
// the first look at its window showing the page; < 0 when it did not start
// or show it in time.
double mupdfViewerMs(const std::string& path)
{
  Display* x = XOpenDisplay(gDisplay.c_str());
  if (!x)
    return -1;
  XSetErrorHandler(ignoreXErrors);
  std::vector<std::string> args = {"mupdf-gl", path};
  std::vector<std::string> env = environment({{"DISPLAY", gDisplay}});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const double spawned = monotonicMs();
  const int spawnError = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr,
                                      pointers(args).data(), pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  double ms = -1;
  while (spawnError == 0 && monotonicMs() - spawned < kTimeoutMs) {
    if (anyShowsPage(x, DefaultRootWindow(x))) {
      ms = monotonicMs() - spawned;
      break;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      break;
    }
    usleep(1000);
  }
  if (spawnError == 0 && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // Until its window is gone, so that the next look does not see it.
  for (int i = 0; i < 200 && anyShowsPage(x, DefaultRootWindow(x)); ++i)
    usleep(5000);
  XCloseDisplay(x);
  return ms;
}

std::string writeDocument(int pages)
{
  std::vector<std::string> contents;
  for (int i = 0; i < pages; ++i)
    contents.push_back(pageContent(i, 40, 45));
  const std::string path = gFolder + "/pages-" + std::to_string(pages) + ".pdf";
  std::ofstream(path, std::ios::binary) << buildPdf(contents);
  return path;
}

void printStages(const std::vector<Trace>& traces)
{
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> times;
  std::vector<double> toMain;
  for (const Trace& t : traces)
    if (t.toMain >= 0)
      toMain.push_back(t.toMain);
  if (!toMain.empty())
    std::printf("  launch to main (median): %.1f ms\n", median(toMain));
  for (const Trace& t : traces)
    for (const auto& [stage, ms] : t.stages) {
      if (!times.count(stage))
        order.push_back(stage);
      times[stage].push_back(ms);
    }
  std::printf("  stage medians (ms since main):");
  for (const std::string& stage : order)
    std::printf(" %s=%.1f", stage.c_str(), median(times[stage]));
  std::printf("\n");
}

void BM_Launch(benchmark::State& state, const std::string& platform, int pages)
{
  const std::string path = writeDocument(pages);
  const Trace first = launch({gProgram, path}, platform);
  if (first.ms < 0 || first.width <= 0) {
    state.SkipWithError("the application reported no sharp page");
    return;
  }
  const std::string w = std::to_string(first.width), h = std::to_string(first.height);
  launch({BARE_QT_PROGRAM, w, h}, platform);
  rawOpenRenderMs(path, first.width);
  const bool withViewer = platform == "xcb" && mupdfViewerMs(path) >= 0;
  std::vector<double> ours, bare, raw, viewer;
  std::vector<Trace> traces;
  const double load = loadAverage();
  for (auto _ : state) {
    for (int i = 0; i < kLaunches; ++i) {
      traces.push_back(launch({gProgram, path}, platform));
      if (traces.back().ms >= 0)
        ours.push_back(traces.back().ms);
      const Trace b = launch({BARE_QT_PROGRAM, w, h}, platform);
      if (b.ms >= 0)
        bare.push_back(b.ms);
      raw.push_back(rawOpenRenderMs(path, first.width));
      if (withViewer)
        if (const double v = mupdfViewerMs(path); v >= 0)
          viewer.push_back(v);
    }
  }
  std::remove(path.c_str());
  const double t = median(ours), b = median(bare), r = median(raw), v = median(viewer);
  const bool shortDoc = pages == kShortPages;
  const double limit = shortDoc ? b + 40 : !viewer.empty() ? v : b + r + 40;
  state.counters["tessarin_ms"] = t;
  state.counters["bare_qt_ms"] = b;
  state.counters["raw_mupdf_ms"] = r;
  if (!viewer.empty())
    state.counters["mupdf_viewer_ms"] = v;
  char viewerText[96] = "MuPDF viewer not started";
  if (!viewer.empty())
    std::snprintf(viewerText, sizeof viewerText, "MuPDF viewer %.1f ms (%zu/%d launches)", v,
                  viewer.size(), kLaunches);
  std::printf("%s, %d pages (load %.2f; page 1 %dx%d px, %zu/%d launches): Tessarin %.1f ms, "
              "bare Qt %.1f ms, raw MuPDF open+render %.1f ms, %s (target <= %s = %.1f ms: "
              "%s)\n",
              platform.c_str(), pages, load, first.width, first.height, ours.size(), kLaunches, t,
              b, r, viewerText,
              shortDoc          ? "bare + 40 ms"
              : !viewer.empty() ? "the MuPDF viewer"
                                : "bare + raw (viewer) + 40 ms",
              limit, t <= limit ? "met" : "missed");
  printStages(traces);
}

// A private X server for the xcb runs; false when Xvfb is not installed.
bool startXvfb()
{
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                   "-screen",   "0",          "1280x1024x24",
                                   "-nolisten", "tcp"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env = environment({});
  const int spawnError =
      posix_spawnp(&gXvfb, "Xvfb", &actions, nullptr, pointers(args).data(), pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (spawnError == 0 && poll(&p, 1, 5000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (spawnError != 0 || number.empty()) {
    if (spawnError == 0) {
      kill(gXvfb, SIGTERM);
      waitpid(gXvfb, nullptr, 0);
    }
    gXvfb = -1;
    return false;
  }
  gDisplay = ":" + number;
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--program=", 10) == 0)
      gProgram = argv[i] + 10;
  std::string tmpl = "/tmp/tessarin-bench-startup-XXXXXX";
  gFolder = mkdtemp(tmpl.data());
  std::vector<std::string> platforms = {"offscreen"};
  if (startXvfb())
    platforms.push_back("xcb");
  else
    std::printf("Xvfb not found: offscreen only\n");
  for (const std::string& platform : platforms)
    for (int pages : {kShortPages, kLongPages}) {
      const std::string name = "BM_Launch/" + std::string(platform == "xcb" ? "xvfb" : platform) +
                               "/" + std::to_string(pages);
      benchmark::RegisterBenchmark(
          name.c_str(),
          [platform, pages](benchmark::State& state) { BM_Launch(state, platform, pages); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gXvfb > 0) {
    kill(gXvfb, SIGTERM);
    waitpid(gXvfb, nullptr, 0);
  }
  std::filesystem::remove_all(gFolder);
  return 0;
}
