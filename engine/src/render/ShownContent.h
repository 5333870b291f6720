// A page's content with what optional content hides left out, for files
// whose readers may not know the catalog's states.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace folvane::render {

// The operators of the page's content (its own resources keep their names)
// without the painting that groups off for usage hide.
fz_buffer* shownContent(fz_context* ctx, pdf_page* page, const char* usage);

} // namespace folvane::render
