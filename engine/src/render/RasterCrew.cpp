#include "render/RasterCrew.h"

#include "core/Context.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace folvane::render {
namespace {

struct Call {
  RasterCrew::Work work;
  void* data;
};

struct Crew {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Call> calls;
  std::vector<std::thread> threads;
  bool started = false; // in this engine initialisation
  bool stopping = false;
};

// Never destroyed: helpers may still wait on it when the process exits
// without ending the engine.
Crew& crew()
{
  static Crew* c = new Crew;
  return *c;
}

void helperLoop()
{
  Crew& c = crew();
  // Made before any work comes, so that the first render does not wait.
  bool context = false;
  try {
    DUExceptionMgrCreate(nullptr);
    context = true;
  } catch (const EngineError&) {
  }
  std::unique_lock lock(c.mutex);
  for (;;) {
    c.wake.wait(lock, [&] { return c.stopping || !c.calls.empty(); });
    if (c.stopping)
      break;
    const Call call = c.calls.front();
    c.calls.pop_front();
    lock.unlock();
    // Without a context the call does nothing: the caller draws the rest.
    call.work(call.data, context ? core::threadContextOrNull() : nullptr);
    lock.lock();
  }
  lock.unlock();
  if (context)
    DUExceptionMgrRelease(nullptr);
}

// At the engine's end, before the contexts go.
void stopCrew()
{
  Crew& c = crew();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(c.mutex);
    c.stopping = true;
    threads.swap(c.threads);
  }
  c.wake.notify_all();
  for (std::thread& t : threads)
    t.join();
  std::lock_guard lock(c.mutex);
  c.calls.clear();
  c.stopping = false;
  c.started = false;
}

// A forked child has none of the helpers (nor, perhaps, a usable lock): it
// starts with a new, empty crew. The old one's threads are never joined.
void forgetCrewInChild()
{
  new (&crew()) Crew;
}

// Called with the crew's mutex held.
void startCrew(Crew& c)
{
  if (c.started || !core::isInitialised())
    return;
  c.started = true;
  static const bool forkHandled = pthread_atfork(nullptr, nullptr, forgetCrewInChild) == 0;
  (void)forkHandled;
  // A thread the system refuses is one helper fewer.
  try {
    for (int i = 0; i < RasterCrew::helpers(); ++i)
      c.threads.emplace_back(helperLoop);
  } catch (const std::system_error&) {
  }
  core::addFinaliser(stopCrew);
}

int usableCpus()
{
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return CPU_COUNT(&set);
  return int(std::thread::hardware_concurrency());
}

} // namespace

int RasterCrew::helpers()
{
  static const int count = std::clamp(usableCpus() - 1, 0, 3);
  return count;
}

void RasterCrew::start()
{
  if (helpers() == 0)
    return;
  Crew& c = crew();
  std::lock_guard lock(c.mutex);
  startCrew(c);
}

int RasterCrew::post(Work work, void* data, int count)
{
  Crew& c = crew();
  {
    std::lock_guard lock(c.mutex);
    startCrew(c);
    count = std::clamp(count, 0, int(c.threads.size()));
    for (int i = 0; i < count; ++i)
      c.calls.push_back({work, data});
  }
  if (count > 0)
    c.wake.notify_all();
  return count;
}

int RasterCrew::withdraw(void* data)
{
  Crew& c = crew();
  std::lock_guard lock(c.mutex);
  const size_t before = c.calls.size();
  std::erase_if(c.calls, [&](const Call& call) { return call.data == data; });
  return int(before - c.calls.size());
}

} // namespace folvane::render
