#include "dd/DeferredCopy.h"

#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "dd/FileOpen.h"
#include "dd/FileStamp.h"

#include <folvane/ddsave.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace folvane::dd {
namespace {

std::atomic<bool> gDeferred{false};

bool sameAsRead(const struct stat& st, const FileStamp& stamp)
{
  return st.st_dev == stamp.dev && st.st_ino == stamp.ino && st.st_size == stamp.size &&
         st.st_mtim.tv_sec == stamp.mtime.tv_sec && st.st_mtim.tv_nsec == stamp.mtime.tv_nsec;
}

} // namespace

bool copiesDeferred()
{
  return gDeferred.load();
}

void makeDeferredCopy(_t_DDDocRec& doc)
{
  auto& m = modelOf(doc);
  if (!m.stamp.copyDeferred || !m.fp)
    return;
  m.stamp.copyDeferred = false;
  const int fd = ::fileno(m.fp);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !sameAsRead(st, m.stamp))
    return;
  const int copy = privateCopyOf(fd, st.st_size);
  if (copy < 0)
    return;
  // Times move in clock ticks: a file rewritten within the tick it was read
  // in keeps them, and its bytes tell.
  FileStamp copied;
  struct stat after {};
  const bool same = takeStamp(copy, st, &copied) &&
                    std::memcmp(copied.digest, m.stamp.digest, sizeof copied.digest) == 0 &&
                    ::fstat(fd, &after) == 0 && sameAsRead(after, m.stamp);
  // The same descriptor number reads the copy from now on: the stream over
  // it, and whoever borrowed it, read the same bytes at the same offset.
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (same && at >= 0 && ::lseek(copy, at, SEEK_SET) == at && ::dup3(copy, fd, O_CLOEXEC) == fd)
    m.stamp.privateCopy = true;
  ::close(copy);
}

} // namespace folvane::dd

void DDSetPrivateCopiesDeferred(DUBool deferred)
{
  using namespace folvane::dd;
  gDeferred = deferred != 0;
  if (deferred)
    return;
  for (_t_DDDocRec* doc : liveDocs()) {
    if (!isLiveDoc(doc))
      continue;
    DocLock lock = lockDoc(*doc);
    makeDeferredCopy(*doc);
  }
}
