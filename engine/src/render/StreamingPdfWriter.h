// A MuPDF document writer that writes each page's objects to the file as
// the page ends, so that memory stays flat however many pages a file has.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace folvane::render {

// Writes a PDF to fd, which the writer owns (closed by the close or drop).
// Pages are drawn with MuPDF's PDF device into a scratch document, or
// written there by the caller as raw pages (below); at the page's end its
// objects are renumbered into the file. Objects equal to
// ones written before (fonts, images, graphics states) are written once.
// The file is complete after fz_close_document_writer. Throws MuPDF errors.
fz_document_writer* newStreamingPdfWriter(fz_context* ctx, int fd);

// A page whose content the caller writes: operators go to contents, the
// names they use into resources, new objects into doc. All are the
// writer's and valid until endRawPage.
struct RawPage {
  pdf_document* doc;
  pdf_obj* resources;
  fz_buffer* contents;
};
RawPage beginRawPage(fz_context* ctx, fz_document_writer* wri, fz_rect mediabox);
void endRawPage(fz_context* ctx, fz_document_writer* wri);
// How viewers turn the open raw page (its /Rotate), rounded down to a
// quarter turn; 0 unless set.
void setRawPageRotation(fz_context* ctx, fz_document_writer* wri, int rotate);
// A copy of obj (from another document) for the open raw page. Objects it
// reaches are copied once however many pages use them; a new source
// document starts a new set of copies.
pdf_obj* graftIntoPage(fz_context* ctx, fz_document_writer* wri, pdf_obj* obj);
// An optional content group copied for the open raw page (indirect) and
// whether it is off; when the page uses it, the file's catalog lists it
// in that state.
void noteOptionalContent(fz_context* ctx, fz_document_writer* wri, pdf_obj* group, int hidden);

} // namespace folvane::render
