// A whole document laid out for viewing while it downloads (linearized):
// the first page and what opening needs come first with their own
// cross-reference section, a hint stream tells where every page's objects
// are, and the rest follows with its objects packed into object streams.
// Objects are numbered anew; inherited page attributes are moved onto the
// pages. For files written without encryption.
#pragma once

#include <mupdf/pdf.h>

namespace folvane::dd {

// Writes pdf's current state linearized to fd (an empty file) and answers
// true. Answers false having written nothing when the document cannot be
// laid out so (no pages, a page tree that is not a plain tree, a page that
// something besides the page tree points at as a whole, a file past 4 GB).
// Raises engine errors (a failed write as its errno's code).
bool writeLinear(fz_context* ctx, pdf_document* pdf, int fd);

} // namespace folvane::dd
