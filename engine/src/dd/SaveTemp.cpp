#include "dd/SaveTemp.h"

#include "core/ErrorMap.h"
#include "du/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::dd {
namespace {

constexpr std::string_view kPrefix = ".tessarin-save-";
// mkostemp's replacement for XXXXXX: six letters or digits.
constexpr size_t kUniqueLength = 6;
constexpr time_t kStaleAfter = 24 * 60 * 60;

bool isTempName(std::string_view name)
{
  if (name.size() != kPrefix.size() + kUniqueLength || name.substr(0, kPrefix.size()) != kPrefix)
    return false;
  for (const char c : name.substr(kPrefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

} // namespace

void removeStaleTempFiles(const std::string& folder)
{
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    return;
  DIR* entries = ::fdopendir(dir);
  if (!entries) {
    ::close(dir);
    return;
  }
  const time_t now = ::time(nullptr);
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    if (!isTempName(entry->d_name))
      continue;
    struct stat st {};
    if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISREG(st.st_mode) && st.st_uid == me && now - st.st_mtim.tv_sec > kStaleAfter)
      ::unlinkat(dir, entry->d_name, 0);
  }
  ::closedir(entries);
}

TempFile::TempFile(const std::string& target)
{
  const std::string folder = du::parentFolder(target);
  removeStaleTempFiles(folder);
  path_ = folder + "/" + std::string(kPrefix) + "XXXXXX";
  fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    path_.clear();
    core::raiseErrno(errno);
  }
}

TempFile::~TempFile()
{
  if (!path_.empty())
    ::unlink(path_.c_str());
  ::close(fd_);
}

} // namespace folvane::dd
