// Source pages placed on a printed sheet as form XObjects: the page's own
// content with its resources, then the appearances of the annotations that
// print. Fonts, images and text go over unchanged, so any reader draws and
// extracts what the source has.
#pragma once

#include "render/PageList.h"
#include "render/StreamingPdfWriter.h"

namespace folvane::render {

// Appends to the raw page's content the operators that draw page in its
// default user space under the current matrix, and names the forms in the
// raw page's resources (names "Pg<n>", n from *nextName on).
void drawPageForms(fz_context* ctx, fz_document_writer* wri, const RawPage& out, pdf_page* page,
                   const ListKind& kind, int* nextName);

} // namespace folvane::render
