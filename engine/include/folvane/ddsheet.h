/* folvane: the sheet writer, which writes printed sheets as a vector PDF.
 * Kept out of the umbrella header: only printing includes it. */
#ifndef FOLVANE_DDSHEET_H
#define FOLVANE_DDSHEET_H

#include "dd.h"

FOLVANE_BEGIN_DECLS

/* Sheet writer: printed sheets as a vector PDF. A placed page keeps its own
 * content, fonts and images (a form per page and per printing annotation).
 * The drawing space of a sheet is given at its start: "device" maps it to
 * points with y up from the sheet's lower-left corner. Fonts and images are
 * written once per file however often a page is placed. All calls raise on
 * errors. */
typedef struct _t_DDSheetWriter* DDSheetWriter;
/* Path operators of DDSheetWriterDrawPath; a curve takes three points. */
#define DD_SHEET_MOVE 0
#define DD_SHEET_LINE 1
#define DD_SHEET_CURVE 2
#define DD_SHEET_CLOSE 3
#define DD_SHEET_FILL 1
#define DD_SHEET_STROKE 2
/* Writes a new file beside path (absolute), put in its place by
 * DDSheetWriterClose.
 * Owned: end with DDSheetWriterClose or DDSheetWriterAbort. */
FOLVANE_API DDSheetWriter DDSheetWriterOpen(const char* path);
/* A sheet of width x height points; device (a b c d h v) maps the drawing
 * space to the sheet, null = identity. */
FOLVANE_API void DDSheetWriterBeginSheet(DDSheetWriter w, float width, float height, const float* device);
/* The page as vectors: p->matrix maps user space to the drawing space,
 * p->clip (user space, empty = none) clips, p->flags are draw flags;
 * p->output, resolution and paper size are not read. */
FOLVANE_API void DDSheetWriterPlacePage(DDSheetWriter w, DDPage page, const _t_DDPrintParams* p);
/* A path in the drawing space (x y pairs for the operators in order),
 * filled (non-zero) or stroked with an RGB colour (components 0..1). */
FOLVANE_API void DDSheetWriterDrawPath(DDSheetWriter w, const uint8_t* ops, int32_t opCount, const float* coords, int32_t coordCount, int32_t paint, const float* rgb, float lineWidth);
/* Clips later drawing to a rectangle of the drawing space until the
 * matching DDSheetWriterResetClip; resets beyond the clips are ignored. */
FOLVANE_API void DDSheetWriterClipRect(DDSheetWriter w, const _t_DURealRect* r);
FOLVANE_API void DDSheetWriterResetClip(DDSheetWriter w);
/* The band sink's procedure: writer is the DDSheetWriter; RGBA
 * premultiplied pixels placed at deviceRect of the drawing space (left,
 * top, right, bottom, y up). */
FOLVANE_API void DDSheetWriterDrawImage(void* writer, const uint8_t* rgbaPremultiplied, int32_t width, int32_t height, int32_t rowBytes, const _t_DURealRect* deviceRect);
/* How viewers turn the open sheet (its /Rotate: 0, 90, 180 or 270,
 * clockwise), so that a sheet drawn across portrait paper shows upright;
 * the drawing space is not changed. */
FOLVANE_API void DDSheetWriterSetSheetRotation(DDSheetWriter w, int32_t rotate);
/* Ends the sheet; open clips are closed. */
FOLVANE_API void DDSheetWriterEndSheet(DDSheetWriter w);
/* Ends an open sheet, finishes the file and puts it in the target's place;
 * frees the writer whether or not it raises (the target is then untouched). */
FOLVANE_API void DDSheetWriterClose(DDSheetWriter w);
/* Frees the writer and removes what it wrote; null is fine; never raises. */
FOLVANE_API void DDSheetWriterAbort(DDSheetWriter w);

FOLVANE_END_DECLS

#endif
