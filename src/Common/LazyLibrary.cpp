#include "Common/LazyLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

void* LazyLibrarySymbol(const char* library, const char* symbol)
{
  static std::mutex mutex;
  // A library that failed to load is not tried again.
  static std::map<std::string, void*> handles;
  const std::lock_guard lock(mutex);
  auto [it, inserted] = handles.try_emplace(library, nullptr);
  if (inserted)
    it->second = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  return it->second ? ::dlsym(it->second, symbol) : nullptr;
}
