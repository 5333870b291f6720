/*
 * Hands file insertion to one installed procedure; a null path or no procedure inserts nothing.
 */
#include "DVAPI/DVDocInsertFile.h"

namespace {

DVInsertFileProc gInsertFile = nullptr;

} // namespace

void DVSetInsertFileProc(DVInsertFileProc proc)
{
  gInsertFile = proc;
}

void OVDocInsertFile(DUText path, int16_t noDialog, int32_t page, int16_t after)
{
  if (gInsertFile && path)
    gInsertFile(path, noDialog, page, after);
}
