#include "Common/TempFile.h"

#include "Common/PathUtil.h"

#include <folvane/du.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kTempNameSize = 8192;
}

void Util_GetTempPath(int32_t maximum, char* buffer, int32_t fresh)
{
  DUPathName path = DUFileSysGetTempPathName(nullptr, nullptr);
  char* display = DUFileSysDisplayStringFromPath(nullptr, path);
  const size_t length = display ? std::strlen(display) : 0;
  const size_t copied = std::min(length, size_t(std::max(maximum, 0)));
  if (copied)
    std::memcpy(buffer, display, copied);
  DUfree(display);
  DUFileSysReleasePath(nullptr, path);
  // A cut name may be a parent folder: never empty that.
  if (!fresh || copied == 0 || copied < length)
    return;
  MAC_DeleteFile(buffer);
  ::mkdir(buffer, 0700);
}

int32_t Util_GetTempFileName(const char* folder, const char* prefix, int32_t unique, char* buffer)
{
  const char* stem = prefix ? prefix : "tempfile";
  // Not rand(): unseeded it gives every run the same names, which another
  // user of a shared folder can take first.
  uint32_t n = QRandomGenerator::system()->generate();
  for (;;) {
    std::snprintf(buffer, kTempNameSize, "%s/%s%x.tmp", folder, stem, n);
    if (!unique)
      break;
    // Reserved by creating it: a name only tested free could be taken before
    // the caller writes it.
    const int fd = ::open(buffer, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    // Only a taken name is worth another try.
    if (errno != EEXIST)
      break;
    ++n;
  }
  return 1;
}
