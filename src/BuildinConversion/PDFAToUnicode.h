// The converter rewrites every font and leaves out the maps from character
// codes to text that simple fonts carried (ToUnicode): without them search
// and copied text of the result can differ from the source's.
#pragma once

#include <folvane/types.h>

// Gives each simple font of the result that has no ToUnicode map the map
// of the source font of the same name and kind on the same page (subset
// prefixes aside); fonts of forms are found too. Engine errors end it
// quietly; the result is not saved here.
void PDFACopyToUnicode(DDDoc result, DDDoc source);
