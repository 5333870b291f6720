// Annotation helpers that need the viewer: the pop-up selected in a
// document, redrawing an annotation in every page view, and closing a
// pop-up without changing the document's modified state.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

// Whether the document's "Annotation" selection is that annotation.
bool YuAVDocIsPopupSelected(DVDoc doc, DDAnnot annot);
// The same in the annotation's own viewer document; false when none shows
// it.
bool YuIsPopupSelected(DDAnnot annot);
// Whether the selection is a reply pop-up whose parent answers the
// annotation whose pop-up is given.
bool YuIsPopupAnyDirectReplySelected(DVDoc doc, DDAnnot popup);
// Whether the annotation is in its document's authoring selection.
bool YuIsAnnotInSelection(DDAnnot annot);
// Redraws it, and its pop-up, in every page view that shows it.
void YuInvalidateAnnot(DDAnnot annot);
// Sets "Open" to false and leaves the document as modified as it was.
void YuClosePopupAnnot(DDAnnot popup);
