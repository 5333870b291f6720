/*
 * Keeps one process-wide set of window procedures, made on first use and replaced whole.
 */
#include "Document/YSDocWindows.h"

namespace {
YSDocWindowProcs& procs()
{
  static YSDocWindowProcs current;
  return current;
}
} // namespace

void YSSetDocWindowProcs(const YSDocWindowProcs& value)
{
  procs() = value;
}

const YSDocWindowProcs& YSGetDocWindowProcs()
{
  return procs();
}
