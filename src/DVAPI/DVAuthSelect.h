// The viewer layer's functions over authoring selections: chains of
// YSAuthSelect nodes, one per page in ascending page order. Accessors
// accept null. Create functions hand the caller one reference, released
// with DVAuthSelectDestroy.
#pragma once

#include "DVAPI/DVAuthHandler.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct DVRect;

DVAuthSelect DVAuthSelectCreateFromAnnot(DVDoc doc, DDAnnot annot, int32_t pageNum);
// Annotations of the current page meeting the device rectangle, of the
// subtype (any for -1); null when none.
DVAuthSelect DVAuthSelectCreateFromRect(DVPageView view, const DVRect* rect, DUAtom subtype);
DVAuthSelect DVAuthSelectAll(DVDoc doc);
DUBool DVAuthCanSelectAll(DVDoc doc);
// Merges other into node (same page only), taking the caller's reference.
void DVAuthSelectAddSelect(DVAuthSelect node, DVAuthSelect other);
// Inserts node into the chain by page; answers the chain's first node.
DVAuthSelect DVAuthSelectAddSelectEx(DVAuthSelect chain, DVAuthSelect node);

DUAtom DVAuthSelectGetType(DVAuthSelect chain);
int32_t DVAuthSelectGetPageNo(DVAuthSelect node);
DVAuthSelect DVAuthSelectGetNext(DVAuthSelect node);
void DVAuthSelectSetNext(DVAuthSelect node, DVAuthSelect next);
int32_t DVAuthSelectGetNumAnnot(DVAuthSelect node);
DVAuthObj DVAuthSelectGetNthObj(DVAuthSelect node, int32_t index);
DVAuthObj DVAuthSelectGetAuthObj(DVAuthSelect chain, DDAnnot annot);
DVAuthObj DVAuthSelectGetCurObj(DVAuthSelect chain);
void DVAuthSelectSetCurObj(DVAuthSelect chain, DDAnnot annot);
void DVAuthSelectGetDVRect(DVAuthSelect node, DVPageView view, DVRect* rect);
DVDoc DVAuthSelectGetDoc(DVAuthSelect node);
void DVAuthSelectDestroy(DVAuthSelect node);

DUBool DVAuthSelectIsLocked(DVAuthSelect chain);
DUBool DVAuthSelectCanMove(DVAuthSelect chain);
DUBool DVAuthSelectCanResize(DVAuthSelect chain);

// The document's authoring selection (also inside a "General" one), or null.
// Borrowed while it stays the document's selection.
DVAuthSelect DVAuthDocSelection(DVDoc doc);
void DVAuthShowProperty(DVDoc doc);
