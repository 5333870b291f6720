// Keeping the catalog's page-label ranges on the pages they label when
// pages are deleted or inserted. Runs inside MuPDF frames.
#pragma once

struct fz_context;
struct pdf_document;

namespace folvane::dd {

// Pages first..last (inclusive) of a document of pageCount pages were
// deleted: later ranges move up, ranges wholly deleted go, and a range
// whose first pages went starts at its next remaining page, which keeps
// its label.
void labelsAfterDelete(fz_context* c, pdf_document* doc, int first, int last, int pageCount);
// count pages were inserted at index at: ranges from at on move down, so
// new pages continue the range before them; new pages at the front get
// plain numbers of their own.
void labelsAfterInsert(fz_context* c, pdf_document* doc, int at, int count);

} // namespace folvane::dd
