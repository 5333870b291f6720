/*
 * Gives a save a temporary file to write into, and deletes such files when the save or its process
 * ends early. The constructor clears old leftovers from the folder, then writes a record of the
 * coming path and creates the file under the same random letters; release or the destructor ends
 * the pair. At a later run removeUnfinishedSaves goes through the records of dead processes, while
 * removeStaleTempFiles needs no record and judges by name and age. Both sweeps delete only names
 * that isTempName accepts, so that check and the constructor must agree on the pattern.
 */
#include "dd/SaveTemp.h"

#include "core/Context.h"
#include "core/ErrorMap.h"
#include "du/Paths.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::dd {
namespace {

constexpr std::string_view kPrefix = ".tessarin-save-";
constexpr size_t kUniqueLength = 6;
constexpr time_t kStaleAfter = 24 * 60 * 60;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Matches exactly what the constructor builds: 15 characters of prefix and 6 letters or digits, 21
// in all. ".tessarin-save-aB3xY9" passes; one character more or less fails.
bool isTempName(std::string_view name)
{
  if (name.size() != kPrefix.size() + kUniqueLength || name.substr(0, kPrefix.size()) != kPrefix)
    return false;
  for (const char c : name.substr(kPrefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

std::string uniqueLetters()
{
  unsigned char bytes[kUniqueLength];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const auto seed = static_cast<unsigned long>(::time(nullptr)) ^ (unsigned long)::getpid();
    for (size_t i = 0; i < kUniqueLength; ++i)
      bytes[i] = static_cast<unsigned char>((seed >> (i * 5)) + i * 37);
  }
  std::string out;
  // sizeof counts the closing NUL, so one is taken off and the index runs from 0 to 61: byte 200
  // gives 200 % 62 = 14, the letter 'o'.
  for (const unsigned char b : bytes)
    out += kLetters[b % (sizeof kLetters - 1)];
  return out;
}

// Records live in a folder of the engine's private folder, one file per
// temporary file: "<pid>-<letters>", holding the temporary file's path.
std::string recordFolder()
{
  const std::string& temp = core::tempFolder();
  return temp.empty() ? std::string() : temp + "/saves";
}

bool writeRecord(const std::string& record, const std::string& tempPath)
{
  const int fd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  // A short write counts as a failure, because a record with a cut path would name the wrong file.
  const bool ok =
      ::write(fd, tempPath.data(), tempPath.size()) == static_cast<ssize_t>(tempPath.size());
  ::close(fd);
  if (!ok)
    ::unlink(record.c_str());
  return ok;
}

// The path a record holds; empty when it is not one of ours.
std::string readRecord(int dir, const char* name)
{
  // O_NONBLOCK keeps the open from hanging on a FIFO. Type and owner are then checked on the open
  // descriptor, so the file checked is the file read.
  const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return {};
  struct stat st {};
  char buf[4097];
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  // A read that fills all 4096 bytes may have been cut off, so the longest path accepted is 4095
  // bytes.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf - 1))
    return {};
  return std::string(buf, static_cast<size_t>(n));
}

// "<pid>-..." whose process is gone (a live one may still be saving).
bool ownerGone(const char* name)
{
  char* end = nullptr;
  const long pid = std::strtol(name, &end, 10);
  if (pid <= 0 || !end || *end != '-')
    return false;
  // Another save of this very process may still be using its file.
  if (pid == ::getpid())
    return false;
  // Signal 0 only probes. EPERM would mean the process lives under another user, so ESRCH alone
  // counts as gone.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes path when it is a temporary file of ours: our name, a regular
// file of this user with one link. Links are never followed.
void removeOurTempFile(const std::string& path)
{
  // An embedded NUL would end the path early once it is passed on as a C string.
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
    return;
  const std::string folder = du::parentFolder(path);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (!isTempName(name))
    return;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    return;
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      st.st_uid == ::geteuid() && st.st_nlink == 1)
    ::unlinkat(dir, name.c_str(), 0);
  ::close(dir);
}

// Calls visit(dir, name) for each entry of folder.
template <class Visit> void eachEntry(const std::string& folder, Visit visit)
{
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    return;
  // On success the stream owns the descriptor and closedir closes it; on failure it is still ours
  // to close.
  DIR* entries = ::fdopendir(dir);
  if (!entries) {
    ::close(dir);
    return;
  }
  while (const dirent* entry = ::readdir(entries))
    visit(::dirfd(entries), entry->d_name);
  ::closedir(entries);
}

} // namespace

void writeAll(int fd, const char* data, size_t len)
{
  while (len > 0) {
    const ssize_t n = ::write(fd, data, len);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      core::raiseErrno(errno);
    data += n;
    len -= static_cast<size_t>(n);
  }
}

void removeStaleTempFiles(const std::string& folder)
{
  const time_t now = ::time(nullptr);
  const uid_t me = ::geteuid();
  eachEntry(folder, [&](int dir, const char* name) {
    struct stat st {};
    // The age must exceed 86400 seconds; a file dated in the future has a negative age and stays.
    if (isTempName(name) && ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == me && now - st.st_mtim.tv_sec > kStaleAfter)
      ::unlinkat(dir, name, 0);
  });
}

void removeUnfinishedSaves()
{
  const std::string folder = recordFolder();
  if (folder.empty())
    return;
  eachEntry(folder, [](int dir, const char* name) {
    if (name[0] == '.' || !ownerGone(name))
      return;
    // The file goes before its record, so a death in between leaves the record for the next run.
    // An unreadable record gives an empty path, which is ignored, and the record is still removed.
    removeOurTempFile(readRecord(dir, name));
    ::unlinkat(dir, name, 0);
  });
}

TempFile::TempFile(const std::string& target) : TempFile(InFolder{du::parentFolder(target)}) {}

TempFile::TempFile(const InFolder& where)
{
  const std::string& folder = where.folder;
  removeStaleTempFiles(folder);
  const std::string records = recordFolder();
  // Without a record the save goes on; only the clean-up after a crash is lost.
  if (!records.empty())
    ::mkdir(records.c_str(), 0700);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string letters = uniqueLetters();
    std::string path = folder + "/" + std::string(kPrefix) + letters;
    // The record comes first: a death between the two leaves a record of
    // nothing, never a file without a record.
    std::string record;
    if (!records.empty()) {
      record = records + "/" + std::to_string(::getpid()) + "-" + letters;
      if (!writeRecord(record, path))
        record.clear();
    }
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      path_ = std::move(path);
      record_ = std::move(record);
      return;
    }
    // Saved first because unlink may change errno. The record is removed by hand here, as the
    // destructor does not run for a constructor that fails.
    const int err = errno;
    if (!record.empty())
      ::unlink(record.c_str());
    if (err != EEXIST)
      core::raiseErrno(err);
  }
  core::raiseErrno(EEXIST);
}

std::string privateSaveFolder()
{
  std::string base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
    base = cache;
  else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    base = std::string(home) + "/.cache";
  else
    return {};
  std::string folder = base;
  // mkdir makes one level at a time, so the base, the middle folder and the last one are made in
  // that order; one that exists already is accepted.
  for (const char* part : {"", "/tessarin", "/tessarin/saves"}) {
    folder = base + part;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return {};
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in place of the last folder is refused.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return {};
  return folder;
}

void TempFile::release()
{
  // The empty path tells the destructor to leave the renamed file alone; the descriptor stays open
  // until then.
  path_.clear();
  if (!record_.empty())
    ::unlink(record_.c_str());
  record_.clear();
}

TempFile::~TempFile()
{
  if (!path_.empty())
    ::unlink(path_.c_str());
  ::close(fd_);
  if (!record_.empty())
    ::unlink(record_.c_str());
}

} // namespace folvane::dd
