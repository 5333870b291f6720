// Destinations of links and outline items copied from another document:
// mapped onto the copies of their pages, or found to lead nowhere in the
// target. Runs inside MuPDF frames.
#pragma once

struct fz_context;
struct pdf_obj;

namespace folvane::dab {
struct CopyState;
}

namespace folvane::dd {

// The source destination a link annotation or outline item goes to inside
// its document (its /Dest, or the /D of a GoTo action); null when it goes
// elsewhere (a web address, another file, a named action) or nowhere.
// Borrowed.
pdf_obj* sourceTarget(fz_context* c, pdf_obj* item);
// An explicit destination (new, of the target) on the copy of the page that
// the source destination names: an explicit array, a named destination, or
// a dictionary with /D. Null when that page was not copied.
pdf_obj* mappedTarget(fz_context* c, const dab::CopyState* st, pdf_obj* srcDest);

} // namespace folvane::dd
