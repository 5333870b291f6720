// Inserting a file's pages into the active document from the served table:
// the page insertion feature installs its procedure at start-up; until then
// nothing is inserted.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// path: the file (owned by the caller); noDialog: all pages at once, after
// page when after is set, else before it; otherwise the insert dialog opens.
using DVInsertFileProc = void (*)(DUText path, int16_t noDialog, int32_t page, int16_t after);
void DVSetInsertFileProc(DVInsertFileProc proc);

void OVDocInsertFile(DUText path, int16_t noDialog, int32_t page, int16_t after);
