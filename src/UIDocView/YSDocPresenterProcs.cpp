/*
 * Keeps one process-wide procedure table, which the setter replaces whole and the getter exposes
 * by reference.
 */
#include "UIDocView/YSDocPresenterProcs.h"

namespace {
YSDocPresenterProcs& procs()
{
  static YSDocPresenterProcs current;
  return current;
}
} // namespace

void YSSetDocPresenterProcs(const YSDocPresenterProcs& value)
{
  procs() = value;
}

const YSDocPresenterProcs& YSGetDocPresenterProcs()
{
  return procs();
}
