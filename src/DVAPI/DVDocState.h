// Flags, names and closing of viewer documents. Null documents answer 0,
// null or nothing.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// Only the flag's low byte counts.
void DVDocSetReadOnly(DVDoc doc, DUBool readOnly);
DUBool DVDocIsReadOnly(DVDoc doc);
void DVDocSetTemp(DVDoc doc);
void DVDocSetTempState(DVDoc doc, int16_t state);
DUBool DVDocIsTemp(DVDoc doc);
// The path the document will be saved under.
void DVDocSetFromPathName(DVDoc doc, DUText path);
// Owned: release with DUTextDestroy.
DUText DVDocGetSavePathName(DVDoc doc);
// Sets text to the last component of the save path.
void DVDocGetFileName(DVDoc doc, DUText text);
void DVDocGetTitle(DVDoc doc, DUText text);
// 1 when the document closed, 0 when the user kept it open. Only the
// flag's low byte counts.
DUBool DVDocClose(DVDoc doc, DUBool noSave);
