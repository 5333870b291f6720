// Shadow GoTo actions: a link or outline item with only /Dest, or a catalog
// /OpenAction array, reads as << /S /GoTo /D dest >> held in the arena.
// Reading changes nothing; the first write attaches it to its owner.
#pragma once

#include "dd/DocRecord.h"

#include <folvane/types.h>

struct pdf_obj;

namespace folvane::action {

// The shadow action of ownerNum's dest (the same handle while the owner's
// /Dest stays the same).
DabObj shadowAction(_t_DDDocRec& doc, int ownerNum, pdf_obj* dest, bool openAction);
// Called after every object-layer write: a write into an unattached shadow
// attaches it and answers its owner; other containers come back unchanged.
pdf_obj* attachShadowOnWrite(_t_DDDocRec& doc, pdf_obj* container);
// Attaches the shadow whose arena object is obj; answers its new object
// number, 0 when obj is not a pending shadow or its owner moved on.
int attachShadow(_t_DDDocRec& doc, pdf_obj* obj);
// Forgets the pending shadows of an owner whose action was replaced.
void dropShadows(_t_DDDocRec& doc, int ownerNum);
// The action of an owner dictionary: /A handed out, else the shadow of
// /Dest, else the null object.
DabObj ownerAction(_t_DDDocRec& doc, int ownerNum);

} // namespace folvane::action
