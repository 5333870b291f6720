/*
 * Takes a fingerprint of an open file and later tells whether the file still matches it. takeStamp
 * stores the status fields and an MD5 digest; stampedBytesHeld reads the bytes again, while
 * pathState compares status fields alone.
 */
#include "dd/FileStamp.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace folvane::dd {
namespace {

// Small files are digested whole; of larger ones the head and tail (header,
// last cross-reference section and trailer) and blocks spread between, so
// that opening and saving a large file stays cheap.
constexpr off_t kWholeUpTo = off_t(1) << 20;
constexpr off_t kEdge = 64 * 1024;
constexpr off_t kBlock = 4096;
constexpr int kBlocks = 62;

// pread leaves the descriptor's own offset where it was. Meeting the end of the file before len
// bytes is a failure, so a file cut short gives no digest.
bool readExactly(int fd, unsigned char* buf, size_t len, off_t offset)
{
  while (len > 0) {
    const ssize_t n = ::pread(fd, buf, len, offset);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    buf += n;
    len -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool digestRange(int fd, off_t from, off_t len, fz_md5* md5, std::vector<unsigned char>& buf)
{
  while (len > 0) {
    const size_t n = static_cast<size_t>(std::min<off_t>(len, off_t(buf.size())));
    if (!readExactly(fd, buf.data(), n, from))
      return false;
    fz_md5_update(md5, buf.data(), n);
    from += off_t(n);
    len -= off_t(n);
  }
  return true;
}

// The digest of the first size bytes of the file.
bool digestOf(int fd, off_t size, unsigned char out[16])
{
  fz_md5 md5;
  fz_md5_init(&md5);
  // The length goes in first, so a digest can match only when taken again with the same size.
  fz_md5_update_int64(&md5, size);
  std::vector<unsigned char> buf(static_cast<size_t>(kEdge));
  bool ok = true;
  if (size <= kWholeUpTo) {
    ok = digestRange(fd, 0, size, &md5, buf);
  } else {
    ok = digestRange(fd, 0, kEdge, &md5, buf);
    // The offsets depend on size alone, so a second digest reads the same blocks. For 2097152
    // bytes span is 1961984 and the step 31142: the first block starts at 96678, the last at
    // 1996340, before the tail at 2031616.
    const off_t span = size - 2 * kEdge - kBlock;
    for (int i = 1; ok && i <= kBlocks; ++i)
      ok = digestRange(fd, kEdge + span / (kBlocks + 1) * i, kBlock, &md5, buf);
    ok = ok && digestRange(fd, size - kEdge, kEdge, &md5, buf);
  }
  fz_md5_final(&md5, out);
  return ok;
}

} // namespace

// The status and the bytes may come from different descriptors: openPdfFile passes the original's
// status with the private copy's fd.
bool takeStamp(int fd, const struct stat& st, FileStamp* stamp)
{
  stamp->dev = st.st_dev;
  stamp->ino = st.st_ino;
  stamp->size = st.st_size;
  stamp->mtime = st.st_mtim;
  return digestOf(fd, st.st_size, stamp->digest);
}

bool stampedBytesHeld(int fd, const FileStamp& stamp)
{
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_dev != stamp.dev || st.st_ino != stamp.ino ||
      st.st_size < stamp.size)
    return false;
  unsigned char now[16];
  // Digests stamp.size bytes, not the present length, so that appended bytes do not matter.
  return digestOf(fd, stamp.size, now) && std::equal(now, now + 16, stamp.digest);
}

PathState pathState(const std::string& path, const FileStamp& stamp)
{
  struct stat st {};
  // Failures other than a missing name, such as a denied folder, count as Changed.
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? PathState::Missing : PathState::Changed;
  const bool same = st.st_dev == stamp.dev && st.st_ino == stamp.ino && st.st_size == stamp.size &&
                    st.st_mtim.tv_sec == stamp.mtime.tv_sec &&
                    st.st_mtim.tv_nsec == stamp.mtime.tv_nsec;
  return same ? PathState::Same : PathState::Changed;
}

} // namespace folvane::dd
