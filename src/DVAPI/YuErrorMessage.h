// Tells the user why an operation failed, after its engine frame caught the
// error: a message of our own for the codes that deserve one, the engine's
// own words for the rest, nothing for cancellations and internal notices.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class QString;

// The message key of the current engine error; empty for a code shown in
// the engine's words, null for a silent code.
QString YuErrorMessageKey(DUErrorCode code);
// The save message key of a code.
QString YuSaveErrorMessageKey(DUErrorCode code);

void YuShowErrorMessage();
// True when a keyed message was shown.
DUBool YuShowSaveError();
// Always the engine's own text.
void YuShowLastError();
// Why the pages of that file cannot be inserted.
void YuShowInsertError(const QString& path, int32_t isProtected);
// The same for the pages of an open document, named by its file or title.
void YuShowInsertError(DVDoc doc, int32_t isProtected);
