/*
 * Keeps one process-wide YSDocProcs, which the setter overwrites whole and the getter returns by
 * reference.
 */
#include "Document/YSDocProcs.h"

namespace {
YSDocProcs& procs()
{
  static YSDocProcs current;
  return current;
}
} // namespace

void YSSetDocProcs(const YSDocProcs& value)
{
  procs() = value;
}

const YSDocProcs& YSGetDocProcs()
{
  return procs();
}
