#include "Common/LazyLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace {

void* openLibrary(const char* library)
{
  if (void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL))
    return handle;
  if (std::strchr(library, '/'))
    return nullptr;
  // Beside the program's own libraries, for when something between the
  // program and the loader (a sanitizer's hook) hides the program's search
  // path from the call.
  char exe[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0)
    return nullptr;
  exe[length] = '\0';
  const std::filesystem::path path =
      std::filesystem::path(exe).parent_path().parent_path() / "lib" / library;
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

void* LazyLibrarySymbol(const char* library, const char* symbol)
{
  static std::mutex mutex;
  // A library that failed to load is not tried again.
  static std::map<std::string, void*> handles;
  const std::lock_guard lock(mutex);
  auto [it, inserted] = handles.try_emplace(library, nullptr);
  if (inserted)
    it->second = openLibrary(library);
  return it->second ? ::dlsym(it->second, symbol) : nullptr;
}
