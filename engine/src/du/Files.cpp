// Files: open, write, size, URL, remove. Functions that
// answer codes never raise; errno values map through core::errnoToCode.
#include "du/Files.h"

#include "du/FileGuard.h"
#include "du/Paths.h"

#include "core/ErrorMap.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::du {
namespace {

constexpr int32_t kRead = 1;
constexpr int32_t kWrite = 2;
constexpr int32_t kCreate = 4;

// open(2) flags for a mode, or -1 for a bad mode. 4 (create and truncate)
// implies writing (engine's choice), so 4 and 6 both write a new file.
int openFlags(int32_t mode, bool forReopen)
{
  if (mode <= 0 || (mode & ~(kRead | kWrite | kCreate)) != 0)
    return -1;
  const bool write = (mode & (kWrite | kCreate)) != 0;
  const bool read = (mode & kRead) != 0;
  int flags = O_CLOEXEC | (read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY));
  if (write)
    flags |= O_NOFOLLOW;
  if ((mode & kCreate) && !forReopen)
    flags |= O_CREAT | O_TRUNC;
  return flags;
}

// Opens like open(2) and accepts regular files only; answers the descriptor
// or -1 with errno set (EISDIR for a folder, EINVAL for other kinds). Read
// opens use O_NONBLOCK until the check so that a FIFO cannot block.
int openRegular(const std::string& path, int flags)
{
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666); // the umask applies
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return -1;
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  else if (!S_ISREG(st.st_mode))
    err = EINVAL;
  if (err != 0) {
    ::close(fd);
    errno = err;
    return -1;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl != -1)
    ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

DUErrorCode codeOf(int err)
{
  const DUErrorCode code = core::errnoToCode(err);
  return code != 0 ? code : DU_ERR_FILE;
}

} // namespace

_t_DUFileRec* fileRecordOrNull(DUFile file)
{
  return file && file->magic == _t_DUFileRec::kMagic ? file : nullptr;
}

_t_DUFileRec* fileRecord(DUFile file)
{
  _t_DUFileRec* f = fileRecordOrNull(file);
  if (!f)
    DURaise(DU_ERR_BAD_PARAMETER);
  return f;
}

DUFile newDocumentFile(std::string absolutePath)
{
  try {
    auto* f = new _t_DUFileRec;
    f->path = std::move(absolutePath);
    f->mode = kRead;
    f->documentFile = true;
    return f;
  } catch (const std::bad_alloc&) {
    DURaise(DU_ERR_NO_MEMORY);
  }
}

void setDocumentFilePath(DUFile file, std::string absolutePath)
{
  fileRecord(file)->path = std::move(absolutePath);
}

void destroyDocumentFile(DUFile file)
{
  if (!file)
    return;
  _t_DUFileRec* f = fileRecord(file);
  if (f->fd >= 0)
    ::close(f->fd);
  f->magic = 0;
  delete f;
}

} // namespace folvane::du

using namespace folvane::du;

extern "C" {

// unlink; 0 or the engine code of the failure. Never raises (a bad handle
// answers 0x40000002).
int32_t DUFileSysRemoveFile(DUFileSys fs, DUPathName path)
{
  const _t_DUPathNameRec* p = pathRecordOrNull(path);
  if (!p || !isDefaultFileSys(fs))
    return DU_ERR_BAD_PARAMETER;
  if (::unlink(p->path.c_str()) != 0)
    return codeOf(errno);
  return 0;
}

// Opens a regular file; 0 and the file (owned: DUFileClose), or an engine
// code (never raises). Mode bits: 1 read, 2 write, 4 create and truncate
// (implies write). Writing uses O_NOFOLLOW|O_CLOEXEC and mode 0666 minus the
// umask; a file an open document is bound to answers 0x400A000E; a folder
// answers 0x400A0001 (EISDIR).
int32_t DUFileSysOpenFile(DUFileSys fs, DUPathName path, int32_t mode, DUFile* fileOut)
{
  if (!fileOut)
    return DU_ERR_BAD_PARAMETER;
  *fileOut = nullptr;
  const _t_DUPathNameRec* p = pathRecordOrNull(path);
  const int flags = openFlags(mode, false);
  if (!p || !isDefaultFileSys(fs) || flags < 0)
    return DU_ERR_BAD_PARAMETER;
  if ((flags & O_ACCMODE) != O_RDONLY && isDocumentFile(p->path.c_str()))
    return DU_ERR_FILE_ALREADY_OPEN;
  _t_DUFileRec* f = nullptr;
  try {
    f = new _t_DUFileRec;
    f->path = p->path;
  } catch (const std::bad_alloc&) {
    delete f;
    return DU_ERR_NO_MEMORY;
  }
  f->fd = openRegular(f->path, flags);
  if (f->fd < 0) {
    const int err = errno;
    f->magic = 0;
    delete f;
    return codeOf(err);
  }
  f->mode = mode;
  *fileOut = f;
  return 0;
}

// Closes a file opened by DUFileSysOpenFile; 0 or an error code. Null answers
// 0; a document's file answers 0x40000002 and stays open.
int32_t DUFileClose(DUFile file)
{
  if (!file)
    return 0;
  _t_DUFileRec* f = fileRecordOrNull(file);
  if (!f || f->documentFile)
    return DU_ERR_BAD_PARAMETER;
  int rc = 0;
  if (f->fd >= 0 && ::close(f->fd) != 0 && errno != EINTR)
    rc = codeOf(errno);
  f->magic = 0;
  delete f;
  return rc;
}

// Writes all bytes and answers the count; raises the mapped errno code on
// failure (0x400A0004 when the disk is full); 0x40000002 for a file not open
// for writing, a negative count or null data.
int32_t DUFileWrite(DUFile file, const char* data, int32_t count)
{
  _t_DUFileRec* f = fileRecord(file);
  if (count < 0 || (count > 0 && !data) || f->fd < 0 || (f->mode & (kWrite | kCreate)) == 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  size_t done = 0;
  while (done < static_cast<size_t>(count)) {
    const ssize_t n = ::write(f->fd, data + done, static_cast<size_t>(count) - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      DURaise(codeOf(errno));
    }
    if (n == 0)
      DURaise(DU_ERR_DISK_FULL);
    done += static_cast<size_t>(n);
  }
  return count;
}

// The size in bytes (fstat, or stat of the path for a document's file);
// raises the mapped errno code when it cannot be read.
int64_t DUFileGetEOF(DUFile file)
{
  const _t_DUFileRec* f = fileRecord(file);
  struct stat st {};
  const int rc = f->fd >= 0 ? ::fstat(f->fd, &st) : ::stat(f->path.c_str(), &st);
  if (rc != 0)
    DURaise(codeOf(errno));
  return static_cast<int64_t>(st.st_size);
}

// The default file system.
DUFileSys DUFileGetFileSys(DUFile file)
{
  fileRecord(file);
  return DUGetDefaultFileSys();
}

// Owned: release with DUFileSysReleasePath. The file's current path.
DUPathName DUFileAcquirePathName(DUFile file)
{
  const _t_DUFileRec* f = fileRecord(file);
  if (f->path.empty())
    DURaise(DU_ERR_BAD_PARAMETER);
  return newPathName(f->path);
}

// Owned: free with DUfree. "file://" + the path, percent-encoded (everything
// but A-Z a-z 0-9 - . _ ~ /); null when the file has no path.
char* DUFileGetURL(DUFile file)
{
  const _t_DUFileRec* f = fileRecord(file);
  if (f->path.empty())
    return nullptr;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  try {
    url = "file://";
    for (const char ch : f->path) {
      const auto c = static_cast<unsigned char>(ch);
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
        url.push_back(ch);
      } else {
        url.push_back('%');
        url.push_back(kHex[c >> 4]);
        url.push_back(kHex[c & 0xF]);
      }
    }
  } catch (const std::bad_alloc&) {
    DURaise(DU_ERR_NO_MEMORY);
  }
  auto* out = static_cast<char*>(DUmalloc(url.size() + 1));
  if (!out)
    DURaise(DU_ERR_NO_MEMORY);
  std::memcpy(out, url.c_str(), url.size() + 1);
  return out;
}

// Checks that the file can be opened again in `mode` (1 = read) without
// changing it (no create, no truncation); 0 or an error code, never raises.
int32_t DUFileReopen(DUFile file, int32_t mode)
{
  const _t_DUFileRec* f = fileRecordOrNull(file);
  const int flags = openFlags(mode, true);
  if (!f || flags < 0 || f->path.empty())
    return DU_ERR_BAD_PARAMETER;
  const int fd = openRegular(f->path, flags);
  if (fd < 0)
    return codeOf(errno);
  ::close(fd);
  return 0;
}

} // extern "C"
