// A whole document written small: only the objects reachable from the
// trailer, found without recursion (reference chains of any length and
// cycles are fine), streams compressed, the other objects packed into
// compressed object streams, a compressed cross-reference stream. Object
// numbers and generations are kept. For files written without encryption.
#pragma once

#include "dd/HeldAnnots.h"

#include <mupdf/pdf.h>

namespace folvane::dd {

// Writes pdf's current state to fd (an empty file); raises engine errors
// (a failed write as its errno's code). Arrays held in the file are
// written back into their dictionaries.
void writeCompact(fz_context* ctx, pdf_document* pdf, int fd, const HeldAnnotsTable& held);

} // namespace folvane::dd
