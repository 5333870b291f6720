/*
 * Holds one process-wide set of open procedures, replaced whole by the setter and returned by
 * reference.
 */
#include "UIStartView/YRecentOpenProcs.h"

namespace {
YRecentOpenProcs& procs()
{
  static YRecentOpenProcs value;
  return value;
}
} // namespace

void YSetRecentOpenProcs(const YRecentOpenProcs& value)
{
  procs() = value;
}

const YRecentOpenProcs& YGetRecentOpenProcs()
{
  return procs();
}
