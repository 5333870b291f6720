// Memory: plain malloc/free/realloc, one allocator shared by the application,
// the engine and plug-ins.
#include <folvane/du.h>

#include <cstdlib>

extern "C" {

// Owned: free with DUfree. Size 0 allocates one byte; null when out of memory;
// never raises; contents are not zeroed.
void* DUmalloc(size_t size)
{
  return std::malloc(size == 0 ? 1 : size);
}

// Null is fine.
void DUfree(void* p)
{
  std::free(p);
}

// realloc (engine's addition for plug-ins); never raises.
void* DUrealloc(void* p, size_t size)
{
  return std::realloc(p, size);
}

} // extern "C"
