// Form fields reached from a page's annotations: a /Parent chain that comes
// back on itself makes MuPDF refuse the whole page (contents, text and
// all), though the loop only concerns the fields.
#pragma once

struct fz_context;
struct pdf_obj;

namespace folvane::dd {

// Before a page is loaded: each annotation's /Parent chain is followed,
// by object identity and at most the structure depth; where it leads back
// to an object already on it, that last link is dropped in memory (never
// marking the document modified), so the fields read as trees. Raises
// MuPDF errors.
void breakFieldParentLoops(fz_context* ctx, pdf_obj* pageObj);

} // namespace folvane::dd
