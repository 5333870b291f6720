// Read streams. A file stream is our own fz_stream over a
// duplicated descriptor read with pread, so it has its own position and a
// read failure keeps its errno (MuPDF turns errors inside fz_read into end of
// file with stm->error set; DUStmRead raises them afterwards).
#include "du/Streams.h"

#include "du/Files.h"

#include "core/ErrorMap.h"
#include "core/MuTry.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::du {

// Plain data only: it is used inside MuPDF frames.
struct FileStreamState {
  int fd;
  int err; // errno of a failed read, 0 otherwise
  int64_t offset; // file offset of the next read
  size_t capacity;
  unsigned char* buffer;
};

namespace {

constexpr size_t kDefaultBuffer = 8192;
constexpr size_t kMaxBuffer = 1 << 20;

int fileNext(fz_context* ctx, fz_stream* stm, size_t)
{
  auto* st = static_cast<FileStreamState*>(stm->state);
  ssize_t n;
  do {
    n = ::pread(st->fd, st->buffer, st->capacity, st->offset);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    st->err = errno;
    fz_throw(ctx, FZ_ERROR_GENERIC, "read error");
  }
  if (n == 0)
    return EOF;
  st->offset += n;
  stm->pos += n;
  stm->rp = st->buffer;
  stm->wp = st->buffer + n;
  return *stm->rp++;
}

// fz_seek turns SEEK_CUR into SEEK_SET before calling.
void fileSeek(fz_context* ctx, fz_stream* stm, int64_t offset, int whence)
{
  auto* st = static_cast<FileStreamState*>(stm->state);
  int64_t target = offset;
  if (whence == SEEK_END) {
    struct stat sb;
    if (::fstat(st->fd, &sb) != 0) {
      st->err = errno;
      fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek");
    }
    target = sb.st_size + offset;
  } else if (whence == SEEK_CUR) {
    target = stm->pos + offset;
  }
  if (target < 0)
    target = 0;
  st->offset = target;
  stm->pos = target;
  stm->rp = stm->wp = st->buffer;
}

void fileDrop(fz_context*, void* state)
{
  auto* st = static_cast<FileStreamState*>(state);
  ::close(st->fd);
  std::free(st->buffer);
  std::free(st);
}

DUStm wrap(fz_stream* stm, FileStreamState* file, fz_context* ctx)
{
  _t_DUStmRec* rec = nullptr;
  try {
    rec = new _t_DUStmRec;
  } catch (const std::bad_alloc&) {
    fz_drop_stream(ctx, stm);
    DURaise(DU_ERR_NO_MEMORY);
  }
  rec->stm = stm;
  rec->file = file;
  return rec;
}

_t_DUStmRec* stmRecord(DUStm stm)
{
  if (!stm || stm->magic != _t_DUStmRec::kMagic)
    DURaise(DU_ERR_BAD_PARAMETER);
  return stm;
}

} // namespace

DUStm wrapStream(fz_stream* stm, fz_context* ctx)
{
  return wrap(stm, nullptr, ctx);
}

fz_stream* streamOf(DUStm stm)
{
  return stmRecord(stm)->stm;
}

} // namespace folvane::du

using namespace folvane::du;
using folvane::core::muCatch;
using folvane::core::threadContext;

extern "C" {

// Owned: close with DUStmClose. A read stream from the start of a file opened
// for reading (a document's file is opened by path); bufSize 0 = default
// (8 KB, at most 1 MB). Raises 0x40000002 for a file not open for reading or
// a negative size, the mapped errno code when the file cannot be read, and
// 0x40000004 on a thread without an engine context.
DUStm DUFileStmRdOpen(DUFile file, int32_t bufSize)
{
  const _t_DUFileRec* f = fileRecord(file);
  if (bufSize < 0 || (f->mode & 1) == 0 || (f->fd < 0 && f->path.empty()))
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = threadContext();
  const int fd = f->fd >= 0 ? ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0)
                            : ::open(f->path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    DURaise(folvane::core::errnoToCode(errno));
  const size_t capacity = bufSize == 0 ? kDefaultBuffer : std::min<size_t>(bufSize, kMaxBuffer);
  auto* st = static_cast<FileStreamState*>(std::malloc(sizeof(FileStreamState)));
  auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
  if (!st || !buffer) {
    std::free(st);
    std::free(buffer);
    ::close(fd);
    DURaise(DU_ERR_NO_MEMORY);
  }
  *st = FileStreamState{fd, 0, 0, capacity, buffer};
  fz_stream* stm = nullptr;
  // fz_new_stream drops the state itself when it fails.
  const DUErrorCode code = muCatch(ctx, [&](fz_context* c) {
    stm = fz_new_stream(c, st, fileNext, fileDrop);
    stm->seek = fileSeek;
  });
  if (code != 0)
    DURaise(code);
  return wrap(stm, st, ctx);
}

// Owned: close with DUStmClose. Reads the caller's bytes in place: they must
// stay alive until DUStmClose. Null data with a length raises 0x40000002.
DUStm DUMemStmRdOpen(const char* data, size_t length)
{
  if (!data && length > 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = threadContext();
  static const unsigned char kEmpty[1] = {0};
  const auto* bytes = data ? reinterpret_cast<const unsigned char*>(data) : kEmpty;
  fz_stream* stm = nullptr;
  folvane::core::muTry(ctx, [&](fz_context* c) { stm = fz_open_memory(c, bytes, length); });
  return wrap(stm, nullptr, ctx);
}

// Reads up to `count` items of `itemSize` bytes; answers the number of whole
// items read, 0 at the end. Raises on a read error (the mapped errno code of
// a file), 0x40000002 for bad arguments.
size_t DUStmRead(char* buffer, size_t itemSize, size_t count, DUStm stm)
{
  _t_DUStmRec* rec = stmRecord(stm);
  if (itemSize == 0 || count == 0)
    return 0;
  if (!buffer || count > std::numeric_limits<size_t>::max() / itemSize)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = threadContext();
  const size_t want = itemSize * count;
  size_t got = 0;
  int failed = 0;
  const DUErrorCode code = muCatch(ctx, [&](fz_context* c) {
    got = fz_read(c, rec->stm, reinterpret_cast<unsigned char*>(buffer), want);
    failed = rec->stm->error;
  });
  if (code != 0)
    DURaise(code);
  if (failed) {
    const int err = rec->file ? rec->file->err : 0;
    const DUErrorCode mapped = err ? folvane::core::errnoToCode(err) : DU_ERR_FILE;
    DURaise(mapped ? mapped : DU_ERR_FILE);
  }
  return got / itemSize;
}

// Null is fine.
void DUStmClose(DUStm stm)
{
  if (!stm)
    return;
  _t_DUStmRec* rec = stmRecord(stm);
  fz_context* ctx = threadContext();
  fz_drop_stream(ctx, rec->stm); // never throws
  rec->magic = 0;
  delete rec;
}

} // extern "C"
