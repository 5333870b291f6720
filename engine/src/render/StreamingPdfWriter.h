// A MuPDF document writer that writes each page's objects to the file as
// the page ends, so that memory stays flat however many pages a file has.
#pragma once

struct fz_context;
struct fz_document_writer;

namespace folvane::render {

// Writes a PDF to fd, which the writer owns (closed by the close or drop).
// Pages are drawn with MuPDF's PDF device into a scratch document; at the
// page's end its objects are renumbered into the file. Objects equal to
// ones written before (fonts, images, graphics states) are written once.
// The file is complete after fz_close_document_writer. Throws MuPDF errors.
fz_document_writer* newStreamingPdfWriter(fz_context* ctx, int fd);

} // namespace folvane::render
