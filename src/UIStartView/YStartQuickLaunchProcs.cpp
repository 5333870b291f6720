/*
 * Holds one process-wide set of procedures, which the setter replaces whole and the getter returns
 * by reference.
 */
#include "UIStartView/YStartQuickLaunchProcs.h"

namespace {

YStartQuickLaunchProcs& procs()
{
  static YStartQuickLaunchProcs installed;
  return installed;
}

} // namespace

void YSetStartQuickLaunchProcs(const YStartQuickLaunchProcs& installed)
{
  procs() = installed;
}

const YStartQuickLaunchProcs& YGetStartQuickLaunchProcs()
{
  return procs();
}
