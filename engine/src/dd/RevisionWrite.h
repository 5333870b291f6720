// A revision appended to a document's file: only the objects whose value
// now differs from what the file holds (an edit undone writes nothing),
// objects deleted since as free entries, and a cross-reference section of
// the file's kind chained to its last one. For files without encryption.
#pragma once

#include "dd/HeldAnnots.h"

#include <mupdf/pdf.h>

#include <cstdint>

namespace folvane::dd {

// fd holds the file's first `size` bytes, which `original` (a second
// document read from the same bytes) reads; prevXref is the offset of the
// file's last cross-reference section; held lists pdf's arrays left in
// that file. Raises engine errors.
void writeRevision(fz_context* ctx, pdf_document* pdf, pdf_document* original, int fd, int64_t size,
                   int64_t prevXref, const HeldAnnotsTable& held);

} // namespace folvane::dd
