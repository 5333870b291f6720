// The part of copying an annotation into another document that every
// annotation type shares, for the Copy procedures of annotation handlers.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

// A new annotation in the destination with Type, Subtype and Rect (a
// missing one as null), Border, C, T, M, F, H, AS and BS when present, and
// the additional actions; the null object without both documents, a valid
// annotation or the destination's edit permission.
DDAnnot DVDocCopyAnnotCommon(DVDoc fromDoc, DDAnnot annot, DVDoc toDoc);
// The copy that the handler of the annotation's subtype makes with its Copy
// procedure, under the same conditions; the null object without one.
DDAnnot DVDocCopyAnnot(DVDoc fromDoc, DDAnnot annot, DVDoc toDoc);
