// Page-view events over annotations, handed to the handler of the
// annotation's subtype after the active tool declined them: clicks, right
// clicks, cursor shapes, keys, the mouse entering and leaving, and the
// comment tooltip.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// 0 when no annotation with a handler is at the point, else the handler's
// answer (0 when it has no procedure for the event).
DUBool DVAnnotDoClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks);
// A right click on a pop-up selects it and goes to its parent's handler.
DUBool DVAnnotDoRightClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks);
// Records the annotation under the point as the view's cursor annotation,
// whatever the handler answers.
DUBool DVAnnotAdjustCursor(DVPageView view, int32_t x, int32_t y);
// The same without recording, answering the annotation under the point
// (the null object when none) through annot.
DUBool DVAnnotAdjustCursorAt(DVPageView view, int32_t x, int32_t y, DDAnnot* annot);
// The focus annotation's handler first, then the page view's own focus
// handling.
DUBool DVAnnotDoKeyDown(DVPageView view, uint16_t key, int16_t flags);
// Shows the comment tooltip and sets the hover annotation.
void DVAnnotCursorEnter(DDAnnot annot, DVPageView view);
// Hides the comment tooltip and clears the hover annotation.
void DVAnnotCursorExit(DDAnnot annot, DVPageView view);
void DVAnnotTooltip(DDAnnot annot, DVPageView view);

// Not served; they say so.
void* DVAnnotHandlerGetInfo(void* handler, DDAnnot annot, DVPageView view);
void DVAnnotHandlerDeleteInfo(void* handler, void* info);
