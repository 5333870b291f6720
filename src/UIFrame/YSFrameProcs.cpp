/*
 * Keeps one process-wide value, built on first use, replaced whole and read by reference.
 */
#include "UIFrame/YSFrameProcs.h"

namespace {
YSFrameProcs& procs()
{
  static YSFrameProcs current;
  return current;
}
} // namespace

void YSSetFrameProcs(const YSFrameProcs& replacement)
{
  procs() = replacement;
}

const YSFrameProcs& YSGetFrameProcs()
{
  return procs();
}
