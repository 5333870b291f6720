/*
 * Replaces fsync for the whole process with a version that counts calls while a FlushWatch is
 * alive and then forwards to the system's. Watches share one flag and one counter, so they must
 * not overlap.
 */
#include "FileFlushes.h"

#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<bool> gWatching{false};
std::atomic<int> gFlushes{0};

using FsyncProc = int (*)(int);

FsyncProc systemFsync()
{
  // RTLD_NEXT skips this program's own fsync, which would otherwise call itself without end.
  static const FsyncProc proc = reinterpret_cast<FsyncProc>(::dlsym(RTLD_NEXT, "fsync"));
  return proc;
}

} // namespace

// Found before the C library's by the engine's library.
extern "C" int fsync(int fd)
{
  if (gWatching.load())
    gFlushes.fetch_add(1);
  return systemFsync()(fd);
}

namespace tessarin::test {

FlushWatch::FlushWatch()
{
  gFlushes = 0;
  gWatching = true;
}

FlushWatch::~FlushWatch()
{
  gWatching = false;
}

int FlushWatch::count() const
{
  return gFlushes.load();
}

} // namespace tessarin::test
