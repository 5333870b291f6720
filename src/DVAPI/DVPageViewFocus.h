// The focus and hover annotations of a page view, and links under a
// device point, as the viewer layer serves them.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

DUBool DVPageViewGetFocusAnnot(DVPageView view, DDAnnot* annot);
// data (the handler's operation data, may be null) stays the caller's.
DUBool DVPageViewSetFocusAnnot(DVPageView view, DDAnnot annot, void* data);
DUBool DVPageViewClearFocusAnnot(DVPageView view);
DUBool DVPageViewIsFocusAnnot(DVPageView view, DDAnnot annot);
DUBool DVPageViewFocusAnnotPerformOp(DVPageView view, int16_t op);
// willLoseFocus (may be null) receives the result of the focus change.
DUBool DVPageViewFilterKeyDownForFocusAnnot(DVPageView view, uint16_t key, int16_t flags,
                                            int16_t* willLoseFocus);
void DVPageViewSetHoverAnnot(DVPageView view, DDAnnot annot);
// 1 over a link, -1 otherwise and for a null view.
int16_t DVPageViewIsWebLinkAtPoint(DVPageView view, int32_t x, int32_t y);
