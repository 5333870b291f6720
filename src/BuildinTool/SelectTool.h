// The select tool ("SelectTool"): selects words, lines and dragged text,
// images or parts of them, and, given an authoring plug-in, annotations and
// form fields as objects, all as "General" selections.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

void RegisterSelectTool();

// Every annotation may be taken into an authoring selection.
DUBool AnnotCanOperation(DDAnnot annot);
