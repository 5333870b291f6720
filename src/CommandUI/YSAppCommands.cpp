/*
 * Keeps one process-wide set of command procedures, replaced as a whole and read by reference.
 */
#include "CommandUI/YSAppCommands.h"

namespace {

YSAppCommandProcs& procs()
{
  static YSAppCommandProcs installed;
  return installed;
}

} // namespace

void YSSetAppCommandProcs(const YSAppCommandProcs& replacement)
{
  procs() = replacement;
}

const YSAppCommandProcs& YSGetAppCommandProcs()
{
  return procs();
}
