// Shared by the annotation calls: locked page access, the page's /Annots
// entries (every entry counts), removal with its notifications, and
// annotation handles.
#pragma once

#include "dd/DocRecord.h"

#include <folvane/types.h>

struct fz_context;
struct pdf_obj;

namespace folvane::annot {

// A checked page of a live document, locked for the call.
struct PageAccess {
  _t_DDPageRec& page;
  _t_DDDocRec& doc;
  dd::DocLock lock;
  fz_context* ctx;
  pdf_obj* obj; // the page dictionary (a kept reference)
  explicit PageAccess(DDPage p);
};

// Number of /Annots entries (0 when there is no array).
int annotCount(PageAccess& p);
// The annotation at index, made indirect when direct; 0x40000002 out of range.
DDAnnot annotAt(PageAccess& p, int index);
// Takes entry index off the page: posts 37, removes it, marks the handle
// removed, posts 38 and 111. The caller range-checks.
void removeAnnotAt(PageAccess& p, int index);
// Whether an annotation handle was taken off its page (and not added back).
bool isRemoved(_t_DDDocRec& doc, DDAnnot annot);

// A locked access to an annotation dictionary: 0x40000002 for the null
// object or a stale handle, 0x4001000E for anything but a dictionary.
struct AnnotAccess {
  _t_DDDocRec* doc = nullptr;
  dd::DocLock lock;
  fz_context* ctx = nullptr;
  pdf_obj* obj = nullptr;
  explicit AnnotAccess(DDAnnot a);
};

// Runs a change of key on an annotation: posts 40, writes (write(ctx, obj)
// runs inside fz_try), notes the write, posts 41 with the outcome.
template <class Write> void changeAnnot(DDAnnot annot, const char* key, Write write);

// Posts 40 and 41 around a write; defined in AnnotCore.cpp for the key atoms.
void postWillChange(DDAnnot annot, const char* key);
void postDidChange(DDAnnot annot, const char* key, DUErrorCode error);
// Notes a write into an annotation (modified flag, its page's caches).
void noteAnnotWrite(_t_DDDocRec& doc, pdf_obj* obj);

} // namespace folvane::annot

#include "core/MuTry.h"

namespace folvane::annot {

template <class Write> void changeAnnot(DDAnnot annot, const char* key, Write write)
{
  AnnotAccess a(annot);
  postWillChange(annot, key);
  pdf_obj* obj = a.obj;
  const DUErrorCode code = core::muCatch(a.ctx, [&](fz_context* c) { write(c, obj); });
  if (code == 0)
    noteAnnotWrite(*a.doc, obj);
  postDidChange(annot, key, code);
  if (code != 0)
    DURaise(code);
}

} // namespace folvane::annot
