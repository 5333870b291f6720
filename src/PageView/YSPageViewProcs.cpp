/*
 * Keeps the current registry in one process-wide pointer, which installing swaps for another.
 */
#include "PageView/YSPageViewProcs.h"

#include <utility>

namespace {
YSPageViewProcs* gProcs = nullptr;
} // namespace

YSPageViewProcs* YSInstallPageViewProcs(YSPageViewProcs* procs)
{
  return std::exchange(gProcs, procs);
}

YSPageViewProcs* YSCurrentPageViewProcs()
{
  return gProcs;
}
