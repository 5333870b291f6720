// The "Thumbnail" selection server: selected pages as a document
// selection, so that the generic delete, properties and page-range requests
// reach them and the thumbnail panels learn when it comes and goes.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// Run once by InitThumbnailPanel; a later registration of the type
// replaces this one.
void RegisterThumbSelServer();

// The server's procedures; data is the selection's page array.
DUAtom ThumbSelServerGetType();
void ThumbSelServerGettingSelection(DVDoc doc, void* data, DUBool highlight);
void ThumbSelServerLosingSelection(DVDoc doc, void* data, DUBool highlight);
void ThumbSelProperties(DVDoc doc, void* data);
DUBool ThumbSelCanDelete(DVDoc doc, void* data);
DUBool ThumbSelDelete(DVDoc doc, void* data);
// proc is a ThumbSelPageRangeProc, called once per run of consecutive
// pages, in ascending order.
void ThumbSelEnumPageRanges(DVDoc doc, void* data, void* proc, void* clientData);
using ThumbSelPageRangeProc = void (*)(DVDoc doc, void* clientData, int32_t first, int32_t last);

// Per thumbnail panel; answer 1 so that the walk goes on.
DUBool EnumThumbPanel_GettingSelection(void* panelView, void* clientData);
DUBool EnumThumbPanel_LosingSelection(void* panelView, void* clientData);

// Deletes the pages first to last, reporting its own errors; 0 on failure.
// Replaced in tests; null restores the default. Answers the previous one.
using ThumbPageDeleter = int16_t (*)(DDDoc doc, int32_t first, int32_t last);
ThumbPageDeleter SetThumbPageDeleter(ThumbPageDeleter deleter);
// Deletes with the deleter in use.
int16_t ThumbDeletePages(DDDoc doc, int32_t first, int32_t last);
