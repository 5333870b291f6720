// Path names and the default file system. One file system,
// the POSIX one; a path name is an absolute UTF-8 POSIX path. Pure: no
// engine context needed (except for the temporary folder's name).
#include "du/Paths.h"

#include "du/Atoms.h"
#include "du/Text.h"

#include "core/Context.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include <sys/random.h>
#include <unistd.h>

struct _t_DUFileSysRec {
  void* slots[64];
};

namespace folvane::du {
namespace {

DUPathName pathFromDIPathProc(DUText diPath, DUPathName base);

_t_DUFileSysRec makeFileSys()
{
  _t_DUFileSysRec fs{};
  fs.slots[0] = reinterpret_cast<void*>(static_cast<uintptr_t>(sizeof(_t_DUFileSysRec)));
  fs.slots[57] = reinterpret_cast<void*>(&pathFromDIPathProc);
  return fs;
}

_t_DUFileSysRec gFileSys = makeFileSys();

std::string currentFolder()
{
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()))
      return buf.data();
    if (errno != ERANGE)
      DURaise(DU_ERR_FILE_NOT_FOUND); // the current folder was removed
    buf.resize(buf.size() * 2);
  }
}

// Fills `out` with random bytes from the kernel (std::random_device as a
// fallback where getrandom is missing).
void randomBytes(unsigned char* out, size_t n)
{
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::getrandom(out + got, n - got, 0);
    if (r > 0) {
      got += static_cast<size_t>(r);
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else {
      std::random_device dev;
      for (; got < n; ++got)
        out[got] = static_cast<unsigned char>(dev());
    }
  }
}

// 16 characters from [A-Za-z0-9], uniformly chosen (rejection sampling).
std::string randomName()
{
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kSize = sizeof(kAlphabet) - 1; // 62
  constexpr unsigned kLimit = 256 - 256 % kSize; // 248: bytes below are unbiased
  std::string name;
  unsigned char buf[32];
  while (name.size() < 16) {
    randomBytes(buf, sizeof buf);
    for (unsigned char b : buf) {
      if (b < kLimit && name.size() < 16)
        name.push_back(kAlphabet[b % kSize]);
    }
  }
  return name;
}

template <class F>
auto guarded(F&& f) -> decltype(f())
{
  try {
    return f();
  } catch (const std::bad_alloc&) {
    DURaise(DU_ERR_NO_MEMORY);
  }
}

// Relative paths against a base path name resolve against the folder that
// holds it (the base names a file, as a document's path does).
std::string resolve(std::string_view path, const void* base)
{
  if (!path.empty() && path.front() == '/')
    return absolutePath(path);
  if (base)
    return absolutePath(path, parentFolder(pathRecord(static_cast<DUPathName>(const_cast<void*>(base)))->path));
  return absolutePath(path);
}

DUPathName pathFromDIPathProc(DUText diPath, DUPathName base)
{
  return DUFileSysCreatePathName(nullptr, internAtom("DIPathWithASText"), diPath, base);
}

// Device-independent path of `path` relative to base's folder when it lies
// under it, else absolute.
std::string diPath(const std::string& path, DUPathName base)
{
  if (!base)
    return path;
  const std::string folder = parentFolder(pathRecord(base)->path);
  const std::string prefix = folder == "/" ? folder : folder + "/";
  if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
    return path.substr(prefix.size());
  return path;
}

// Writes UTF-8 bytes into a caller's text; 0 or an error code.
int32_t setTextFromUtf8(DUText textOut, const std::string& utf8)
{
  _t_DUTextRec* t = textOut && textOut->magic == _t_DUTextRec::kMagic ? textOut : nullptr;
  if (!t)
    return DU_ERR_BAD_PARAMETER;
  try {
    t->set(decodeUtf8(utf8));
  } catch (const std::bad_alloc&) {
    return DU_ERR_NO_MEMORY;
  }
  return 0;
}

char* mallocString(const std::string& s)
{
  auto* p = static_cast<char*>(DUmalloc(s.size() + 1));
  if (!p)
    DURaise(DU_ERR_NO_MEMORY);
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

} // namespace

std::string absolutePath(std::string_view path, std::string_view folder)
{
  std::string joined;
  if (!path.empty() && path.front() == '/') {
    joined = path;
  } else {
    joined = folder.empty() ? currentFolder() : std::string(folder);
    joined += '/';
    joined += path;
  }
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      if (!parts.empty())
        parts.pop_back(); // ".." above the root stays at the root
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const auto part : parts) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

std::string parentFolder(std::string_view absolute)
{
  const size_t slash = absolute.rfind('/');
  if (slash == std::string_view::npos || slash == 0)
    return "/";
  return std::string(absolute.substr(0, slash));
}

_t_DUPathNameRec* pathRecordOrNull(DUPathName path)
{
  return path && path->magic == _t_DUPathNameRec::kMagic ? path : nullptr;
}

_t_DUPathNameRec* pathRecord(DUPathName path)
{
  _t_DUPathNameRec* p = pathRecordOrNull(path);
  if (!p)
    DURaise(DU_ERR_BAD_PARAMETER);
  return p;
}

DUPathName newPathName(std::string absolute)
{
  return guarded([&] {
    auto* p = new _t_DUPathNameRec;
    p->path = std::move(absolute);
    return p;
  });
}

bool isDefaultFileSys(DUFileSys fs)
{
  return !fs || fs == &gFileSys;
}

void requireFileSys(DUFileSys fs)
{
  if (!isDefaultFileSys(fs))
    DURaise(DU_ERR_BAD_PARAMETER);
}

} // namespace folvane::du

using namespace folvane::du;

extern "C" {

// The one POSIX file-system record: 64 pointer slots; slot 0 holds the
// record size, slot 57 DUPathName (*)(DUText diPath, DUPathName base); the
// others are null (engine's choice). Never raises.
DUFileSys DUGetDefaultFileSys(void)
{
  return &gFileSys;
}

// Owned: release with DUFileSysReleasePath. Kinds "DIPathWithASText" (data
// is a DUText), "Cstring" and "DIPath" (data is UTF-8). A relative path is
// made absolute against the folder of `base` (a DUPathName naming a file),
// else against the current directory; "." and ".." are folded; links are not
// resolved. Null data, an unknown kind or another file system raise
// 0x40000002.
DUPathName DUFileSysCreatePathName(DUFileSys fs, DUAtom kind, const void* data, const void* base)
{
  requireFileSys(fs);
  if (!data)
    DURaise(DU_ERR_BAD_PARAMETER);
  const std::string_view kindName = atomString(kind);
  std::string path;
  if (kindName == "DIPathWithASText")
    path = textToUtf8(static_cast<DUText>(const_cast<void*>(data)));
  else if (kindName == "Cstring" || kindName == "DIPath")
    path = static_cast<const char*>(data);
  else
    DURaise(DU_ERR_BAD_PARAMETER);
  return newPathName(guarded([&] { return resolve(path, base); }));
}

// Owned: release with DUFileSysReleasePath. Null raises 0x40000002.
DUPathName DUPathFromPlatformPath(const char* path)
{
  if (!path)
    DURaise(DU_ERR_BAD_PARAMETER);
  return newPathName(guarded([&] { return absolutePath(path); }));
}

// Null is fine.
void DUFileSysReleasePath(DUFileSys fs, DUPathName path)
{
  if (!path)
    return;
  requireFileSys(fs);
  _t_DUPathNameRec* p = pathRecord(path);
  p->magic = 0;
  delete p;
}

// Owned: free with DUfree. The POSIX path.
char* DUFileSysDisplayStringFromPath(DUFileSys fs, DUPathName path)
{
  requireFileSys(fs);
  return mallocString(pathRecord(path)->path);
}

// Writes the POSIX path into textOut; 0, or 0x40000002 (no raise) for a null
// path or text.
int32_t DUFileSysDisplayDUTextFromPath(DUFileSys fs, DUPathName path, DUText textOut)
{
  const _t_DUPathNameRec* p = pathRecordOrNull(path);
  if (!p || !isDefaultFileSys(fs))
    return DU_ERR_BAD_PARAMETER;
  return setTextFromUtf8(textOut, p->path);
}

// Owned: free with DUfree. Relative to base's folder when the path lies
// under it, else absolute.
char* DUFileSysDIPathFromPath(DUFileSys fs, DUPathName path, DUPathName base)
{
  requireFileSys(fs);
  const std::string& p = pathRecord(path)->path;
  return mallocString(guarded([&] { return diPath(p, base); }));
}

// The same into a text; 0 or an error code (no raise).
int32_t DUFileSysDIPathFromPathEx(DUFileSys fs, DUPathName path, DUPathName base, DUText textOut)
{
  const _t_DUPathNameRec* p = pathRecordOrNull(path);
  if (!p || !isDefaultFileSys(fs) || (base && !pathRecordOrNull(base)))
    return DU_ERR_BAD_PARAMETER;
  std::string di;
  try {
    di = diPath(p->path, base);
  } catch (const std::bad_alloc&) {
    return DU_ERR_NO_MEMORY;
  }
  return setTextFromUtf8(textOut, di);
}

// Owned: release with DUFileSysReleasePath. A name of 16 random characters
// ([A-Za-z0-9], from getrandom) in the engine's private temporary folder, or
// beside `sibling`. Nothing is created. Further arguments are ignored.
// Raises 0x40000004 when the engine has no temporary folder (not initialised).
DUPathName DUFileSysGetTempPathName(DUFileSys fs, DUPathName sibling, ...)
{
  requireFileSys(fs);
  std::string folder;
  if (sibling) {
    folder = parentFolder(pathRecord(sibling)->path);
  } else {
    folder = folvane::core::tempFolder();
    if (folder.empty())
      DURaise(DU_ERR_NOT_INITIALISED);
  }
  return newPathName(guarded([&] { return absolutePath(randomName(), folder); }));
}

} // extern "C"
