// Document queries of the engine bridge that need no viewer: reading
// direction, security handlers, visible page sizes and fit types.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// The catalog's ViewerPreferences Direction is R2L.
bool YuIsDocRightBinding(DDDoc doc);
// Under the rights-management handler "MicrosoftIRMServices".
bool YuIsDocRMSEncrypted(DDDoc doc);
bool YuIsSecureDoc(DDDoc doc);
// The page's size as shown (turned by its rotation); with trim, the crop
// box less the smaller of the two gaps to the content box on each axis,
// so the trimmed size stays centred. Nothing without both outs.
void YuGetPageVisibleSize(DDDoc doc, int32_t page, int16_t trim, float* width, float* height);
// The destination fit type of a zoom type, as an atom.
DUAtom YuZoomTypeToFitType(int32_t zoomType);
// The view mode named by ViewerPreferences NonFullScreenPageMode: 7
// attachments, 2 thumbnails, 3 bookmarks, else 1.
int32_t GetPDDocNonFullScreenMode(DDDoc doc);

// Gives to's optional-content groups the states from's groups have in its
// context, group by group in list order; nothing unless both list the same
// number of groups. Raises as the engine does.
void YuCopyOCGStates(DDDoc from, DDDoc to);

// A portfolio: the catalog carries Collection.
bool YuPDDocIsPackage(DDDoc doc);
// The document holds an embedded file or a file-attachment annotation.
bool YuHasAttachFile(DDDoc doc);
// The attachment panel button's image: "panel_attachments_new_32" with the
// hint or for a document holding attachments that is no portfolio.
const char* YuAttachmentPanelIcon(DDDoc doc, bool hint);
