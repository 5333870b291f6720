// Engine lifetime and per-thread MuPDF contexts.
#include "core/Context.h"

#include "hft/Registry.h"
#include "notify/Registry.h"

#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>
#include <mupdf/fitz.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace folvane::core {
namespace {

// MuPDF holds its locks for a few instructions at a time (a glyph cache
// lookup, a reference count) but takes them per glyph: threads drawing
// side by side spin a moment before they sleep.
class BriefLock {
public:
  // Tries up to 200 times to take the lock from 0 to 1; after that the thread marks it contended
  // and sleeps. It is not recursive: a thread that locks twice waits on itself.
  void lock()
  {
    for (int spin = 0; spin < 200; ++spin) {
      int expected = 0;
      if (state_.load(std::memory_order_relaxed) == 0 &&
          state_.compare_exchange_weak(expected, 1, std::memory_order_acquire))
        return;
      pause();
    }
    // A thread that gets this far takes the lock as 2, not 1, because others may still sleep and
    // unlock wakes only one. Traced: A holds 1, B stores 2 and sleeps; A's unlock finds 2, stores
    // 0 and notifies; B's exchange returns 0 and B owns the lock.
    while (state_.exchange(2, std::memory_order_acquire) != 0)
      state_.wait(2, std::memory_order_relaxed);
  }
  void unlock()
  {
    if (state_.exchange(0, std::memory_order_release) == 2)
      state_.notify_one();
  }

private:
  static void pause()
  {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  std::atomic<int> state_{0}; // 0 free, 1 held, 2 held with sleepers
};

BriefLock gLocks[FZ_LOCK_MAX];

void lockProc(void*, int lock)
{
  gLocks[lock].lock();
}
void unlockProc(void*, int lock)
{
  gLocks[lock].unlock();
}

fz_locks_context gLocksContext = {nullptr, lockProc, unlockProc};

struct Engine {
  std::mutex mutex;
  fz_context* base = nullptr;
  std::atomic<bool> initialised{false};
  // Raised by each successful init, so a thread can tell that its cached context belongs to an
  // earlier one whose clones are already dropped.
  std::atomic<uint32_t> generation{0};
  std::atomic<std::thread::id> mainThread{};
  std::unordered_set<fz_context*> clones; // every live per-thread clone
  std::string tempFolder;
  std::string resourceFolder;
  std::vector<void (*)()> finalisers;
};

Engine& engine()
{
  static Engine* e = new Engine; // never destroyed: threads may outlive statics
  return *e;
}

// count holds the nested DUExceptionMgrCreate calls; init gives the main thread 1 of its own, so
// balanced calls there keep its clone.
struct ThreadContext {
  fz_context* ctx = nullptr;
  int count = 0;
  uint32_t generation = 0;
};
thread_local ThreadContext tContext;

char gExtensionToken;

void quietMessage(void*, const char* message)
{
  // MuPDF's own messages are diagnostics, never error texts.
  static const bool verbose = std::getenv("FOLVANE_DEBUG") != nullptr;
  if (verbose)
    std::fprintf(stderr, "mupdf: %s\n", message);
}

fz_context* cloneForThread()
{
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  // Tested under the mutex that CoreLibFin holds while it drops the contexts, so no clone is made
  // from a base already gone.
  if (!e.initialised.load())
    return nullptr;
  fz_context* clone = fz_clone_context(e.base);
  if (!clone)
    return nullptr;
  e.clones.insert(clone);
  return clone;
}

void dropClone(fz_context* clone)
{
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  // CoreLibFin may have dropped this clone already and emptied the set; dropping only what erase
  // finds avoids a second drop.
  if (e.clones.erase(clone))
    fz_drop_context(clone);
}

// 0 when the folder is ours (made when missing), 1 otherwise.
int preparePrivateFolder(const std::string& path)
{
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT)
      return 1;
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
      const std::string parent = path.substr(0, slash);
      struct stat pst {};
      if (::stat(parent.c_str(), &pst) != 0 || !S_ISDIR(pst.st_mode))
        return 1;
    }
    // Another process may create the folder between the two calls; EEXIST is therefore let through
    // and the second lstat judges whatever is there.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
      return 1;
    if (::lstat(path.c_str(), &st) != 0)
      return 1;
  }
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return 1;
  // Covers an existing folder with a wider mode, such as 0755, and a umask that took bits from the
  // 0700 asked for.
  if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
    return 1;
  return 0;
}

std::string withoutTrailingSlash(std::string path)
{
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

} // namespace

fz_context* threadContextOrNull()
{
  Engine& e = engine();
  if (!e.initialised.load(std::memory_order_acquire))
    return nullptr;
  if (tContext.ctx && tContext.generation != e.generation.load())
    tContext = {}; // a context of an earlier initialisation
  return tContext.ctx;
}

fz_context* threadContext()
{
  fz_context* ctx = threadContextOrNull();
  if (!ctx)
    DURaise(DU_ERR_NOT_INITIALISED);
  return ctx;
}

bool isInitialised()
{
  return engine().initialised.load(std::memory_order_acquire);
}

bool onMainThread()
{
  return engine().mainThread.load() == std::this_thread::get_id();
}

const std::string& tempFolder()
{
  return engine().tempFolder;
}

const std::string& resourceFolder()
{
  return engine().resourceFolder;
}

void addFinaliser(void (*fn)())
{
  Engine& e = engine();
  std::lock_guard lock(e.mutex);
  e.finalisers.push_back(fn);
}

} // namespace folvane::core

using namespace folvane::core;

DUExtension gExtensionID = nullptr;

// Returns 0 on success, -1 when already initialised, 1 when the temporary folder can't be prepared
// and 2 when MuPDF can't be set up; these failures leave the Engine fields unchanged.
int32_t CoreLibInitMac(const char* resourceFolder, const char* /*reserved*/, const char* tempFolder)
{
  Engine& e = engine();
  {
    std::lock_guard lock(e.mutex);
    if (e.initialised.load())
      return -1;
    std::string temp = tempFolder && *tempFolder ? withoutTrailingSlash(tempFolder)
                                                 : "/tmp/Tessarin-" + std::to_string(::getuid());
    if (preparePrivateFolder(temp) != 0)
      return 1;
    fz_context* base = fz_new_context(nullptr, &gLocksContext, FZ_STORE_DEFAULT);
    if (!base)
      return 2;
    fz_set_error_callback(base, quietMessage, nullptr);
    fz_set_warning_callback(base, quietMessage, nullptr);
    int failed = 0;
    fz_try(base)
    {
      fz_register_document_handlers(base);
    }
    fz_catch(base)
    {
      failed = 1;
    }
    if (failed) {
      fz_drop_context(base);
      return 2;
    }
    e.base = base;
    e.tempFolder = temp;
    e.resourceFolder = resourceFolder ? resourceFolder : "";
    e.generation.fetch_add(1);
    // Stored last: the release pairs with the acquire in threadContextOrNull, so a thread that
    // sees true also sees the new base and generation.
    e.initialised.store(true, std::memory_order_release);
  }
  gExtensionID = &gExtensionToken;
  e.mainThread.store(std::this_thread::get_id());
  // cloneForThread locks the same non-recursive mutex, so the block above has to end first.
  fz_context* mainCtx = cloneForThread();
  tContext = {mainCtx, 1, e.generation.load()};
  folvane::hft::initServedTables();
  return 0;
}

void CoreLibFin(void)
{
  Engine& e = engine();
  if (!e.initialised.load())
    return;
  std::vector<void (*)()> finalisers;
  {
    std::lock_guard lock(e.mutex);
    // Taken out under the lock but run without it, so a finaliser may itself call addFinaliser or
    // anything else that locks the mutex.
    finalisers.swap(e.finalisers);
  }
  for (auto it = finalisers.rbegin(); it != finalisers.rend(); ++it)
    (*it)();
  folvane::hft::finishRegistry();
  folvane::notify::clearRegistry();
  std::lock_guard lock(e.mutex);
  e.initialised.store(false, std::memory_order_release);
  // These include other threads' clones, so those threads must have left MuPDF by now; their stale
  // tContext is discarded by the generation test after the next init.
  for (fz_context* clone : e.clones)
    fz_drop_context(clone);
  e.clones.clear();
  fz_drop_context(e.base);
  e.base = nullptr;
  tContext = {};
}

void DUExceptionMgrCreate(void* /*threadId*/)
{
  // Nested calls share one clone: create, create, release, release gives counts 1, 2, 1, 0, and
  // only the last drops it.
  if (threadContextOrNull()) {
    ++tContext.count;
    return;
  }
  fz_context* ctx = cloneForThread();
  if (!ctx)
    DURaise(DU_ERR_NOT_INITIALISED);
  tContext = {ctx, 1, engine().generation.load()};
}

void DUExceptionMgrRelease(void* /*threadId*/)
{
  if (!threadContextOrNull())
    return;
  if (--tContext.count > 0)
    return;
  dropClone(tContext.ctx);
  tContext = {};
}
