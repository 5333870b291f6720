/*
 * Prints launch stages to stderr, each timed against a common origin and the stage printed before
 * it. All calls share one Trace, which reads the environment switch once, on first use; mark then
 * updates it until the last stage closes it.
 */
#include "Common/StartupTrace.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

struct Trace {
  bool enabled = false;
  bool finished = false;
  // Negative until begin() has set it.
  double origin = -1;
  double last = 0;
  std::set<std::string> seen;
};

double monotonicMs()
{
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

Trace& trace()
{
  static Trace t = [] {
    Trace made;
    const QByteArray value = qgetenv("TESSARIN_STARTUP_TRACE");
    made.enabled = !value.isEmpty() && value != "0";
    return made;
  }();
  return t;
}

} // namespace

namespace StartupTrace {

void begin()
{
  Trace& t = trace();
  if (t.origin < 0)
    t.last = t.origin = monotonicMs();
}

bool active()
{
  const Trace& t = trace();
  return t.enabled && !t.finished;
}

void mark(const char* stage, const char* detail)
{
  Trace& t = trace();
  // The insert comes last, so a stage is recorded only while the trace prints; it fails for a
  // repeated stage.
  if (!t.enabled || t.finished || !t.seen.insert(stage).second)
    return;
  // Sets the origin if nothing has yet.
  begin();
  const double now = monotonicMs();
  std::fprintf(stderr, "startup %-22s %8.1f +%7.1f mono=%lld%s%s\n", stage, now - t.origin,
               now - t.last, static_cast<long long>(now * 1e6), detail ? " " : "",
               detail ? detail : "");
  std::fflush(stderr);
  t.last = now;
  if (std::strcmp(stage, kFirstSharpPage) == 0)
    t.finished = true;
}

} // namespace StartupTrace
