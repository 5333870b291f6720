// Embedded page thumbnails (a page's "Thumb" image): writing them for pages
// that lack one, removing them, and drawing a page into a memory bitmap.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_StatusMonitorProcs;

// Pages whose thumbnail would be larger than this on a side get none.
inline constexpr int32_t kMaxEmbeddedThumbSide = 1800;

// Each page without a valid thumbnail gets one; panels are refreshed after.
void EmbedAllPageThumbnails(DVDoc doc, bool progress);
void RemoveEmbeddedPageThumbnails(DVDoc doc, bool progress);
// One page; an engine error ends the step silently.
void EmbedPage(DDDoc doc, int32_t page);
void RemoveEmbeddedPage(DDDoc doc, int32_t page);

// The application's progress monitor and report procedure, no cancel.
void CreateMonitor(_t_StatusMonitorProcs* monitor);

// The thumbnail's size in pixels: the crop box as shown, at one eighth,
// rounded; both 0 on an engine error.
void GetThumbnailSize(DDDoc doc, int32_t page, double* width, double* height);

// Draws the page's crop box, centred and fitted, into width x height pixels
// of 8-bit blue, green, red (rows of 3 x width bytes). On an engine error
// the buffer keeps what it held.
void DrawPageToMemory(uint8_t* buffer, int32_t width, int32_t height, DDDoc doc, int32_t page);
