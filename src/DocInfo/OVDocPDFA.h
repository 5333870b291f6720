// PDF/A identification and marking of an engine document: the XMP
// identification together with an sRGB output intent.
#pragma once

#include <folvane/types.h>

// 1 when the first output intent has a profile stream and a type and the
// document's XMP claims PDF/A; 0 otherwise, also without an XMP model.
DUBool OVDocIsPDFA(DDDoc doc);
// Marks the document as PDF/A-1b with the one sRGB output intent; 0 when it
// has no XMP model. Engine errors reach the caller; the caller saves.
DUBool OVDocConvertToPDFA(DDDoc doc);
