// The selection entry points of a viewer document. A null document does
// nothing and answers false, null or -1.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

// The effective type: what the current server reports through
// GetSelectionType, else the stored type; -1 for no selection.
DUAtom DVDocGetSelectionType(DVDoc doc);
// The type of the server that owns the selection, as stored ("General" for
// a wrapped one); -1 for no selection.
DUAtom DVDocGetSelectionOwnerType(DVDoc doc);
// For a "General" selection, the wrapped server's data.
void* DVDocGetSelection(DVDoc doc);
// False, with nothing changed, for null data; type -1 clears and answers
// false.
DUBool DVDocSetSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight);
DUBool DVDocAddToSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight);
DUBool DVDocRemoveFromSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight);
DUBool DVDocClearSelection(DVDoc doc, DUBool highlight);
DUBool DVDocDeleteSelection(DVDoc doc);
void DVDocCopySelection(DVDoc doc);
void DVDocEnumSelection(DVDoc doc, void* proc, void* clientData);
void DVDocDoSelectionProperties(DVDoc doc);
void DVDocShowSelection(DVDoc doc);
// Replaces the authoring chain of an authoring or "General" selection;
// nothing for any other selection.
void DVDocSetAuthSelection(DVDoc doc, void* data);
void DVDocSelectionEnumPageRanges(DVDoc doc, void* proc, void* clientData);
void DVDocGetPageText(DVDoc doc, int32_t pageNum, void* textSelect, DUAtom format, void* proc,
                      void* clientData);
