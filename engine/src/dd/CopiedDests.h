// Destinations of links and outline items copied from another document:
// mapped onto the copies of their pages, or found to lead nowhere in the
// target. Runs inside MuPDF frames.
#pragma once

struct fz_context;
struct pdf_document;
struct pdf_obj;

namespace folvane::dd {

// The source destination a link annotation or outline item goes to inside
// its document (its /Dest, or the /D of a GoTo action); null when it goes
// elsewhere (a web address, another file, a named action) or nowhere.
// Borrowed.
pdf_obj* sourceTarget(fz_context* c, pdf_obj* item);
// The source page object number that a source destination names (an
// explicit array, a named destination, or a dictionary with /D), with the
// explicit array (borrowed) in *explicitOut; 0 when it names no page.
int targetPage(fz_context* c, pdf_document* src, pdf_obj* srcDest, pdf_obj** explicitOut);
// A new explicit destination of doc: the source array's fit and
// coordinates on object pageNum (0: a null page, to be filled in later).
pdf_obj* explicitOn(fz_context* c, pdf_document* doc, int pageNum, pdf_obj* srcExplicit);

} // namespace folvane::dd
