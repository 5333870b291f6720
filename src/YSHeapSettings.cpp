#include "YSHeapSettings.h"

// Read by jemalloc when it starts, before main. Under the sanitizers, whose
// allocator stands in for every heap, nothing reads it.
extern "C" {
__attribute__((visibility("default"), used)) const char* malloc_conf = kYSHeapSettings;
}
