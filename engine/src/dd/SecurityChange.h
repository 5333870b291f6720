// Changing a document's standard security through the viewer's dialogs.
#pragma once

#include "dd/DocRecord.h"

namespace folvane::dd {

// The "Standard" path of DDDocSaveAsProc: asks "ZodeDiva" 208 to edit a copy
// of the pending or current record and makes it pending when accepted.
// The lock is released during the dialog and taken again after; answers 1
// when accepted, 0 when cancelled or no dialog is served.
int32_t changeStandardSecurity(DDDoc doc, DocLock& lock);

} // namespace folvane::dd
