// Shared helpers of the page calls and page-tree edits.
#pragma once

#include "dd/DocRecord.h"

#include <cstdint>

namespace folvane::dd {

// A counted page record for a page number (0x40000002 out of range).
DDPage acquirePageRecord(_t_DDDocRec& doc, int number);
// Posts 24 (doc, op, first, last, error).
void postPagesChanged(_t_DDDocRec& doc, uint16_t op, int first, int last, DUErrorCode error);

} // namespace folvane::dd
