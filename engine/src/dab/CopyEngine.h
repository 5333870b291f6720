// Copying objects between (or within) MuPDF documents with a copy table.
// Everything here runs inside MuPDF frames: plain data and MuPDF calls only.
#pragma once

struct CopyTable;
struct fz_context;
struct pdf_document;
struct pdf_obj;

namespace folvane::dab {

struct CopyState {
  pdf_document* src;
  pdf_document* dst;
  CopyTable* table; // null: references are shared, not followed
  bool sameDoc;
  int* work; // source numbers whose target objects are still empty
  int workLen;
  int workCap;
};

// Makes the table cover every source object number.
void growTable(fz_context* c, CopyTable* t, pdf_document* src);
// The target reference for a source reference (kept). Mapped objects answer
// their target; unmapped pages answer null in another document and stay
// shared in the same one; others get a new target object, filled later by
// drainCopies.
pdf_obj* mapReference(fz_context* c, CopyState* st, pdf_obj* ref);
// A copy (kept) of a value: direct parts copied, references mapped.
pdf_obj* copyValue(fz_context* c, CopyState* st, pdf_obj* obj, int depth);
// Fills target object dstNum from source object srcNum (stream data raw).
void fillObject(fz_context* c, CopyState* st, int srcNum, int dstNum);
// Fills every target object still queued.
void drainCopies(fz_context* c, CopyState* st);

} // namespace folvane::dab
