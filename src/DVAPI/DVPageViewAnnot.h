// Page-view queries about annotations: which are shown and in which order
// they are drawn and hit-tested, the keyboard tab walk, rectangles and
// moving, the pages that hold an annotation, and hit tests at a device
// point of the working page.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <vector>

// Whether the page has a shown annotation that has the focus or is no
// pop-up.
DUBool DVPageViewHasVisibleAnnots(DVPageView view, int32_t page);
// The page's shown annotations, topmost first: the focus annotation, open
// pop-ups, then by descending layer. Answers whether there are any.
DUBool DVPageViewGetSortAnnots(DVPageView view, int32_t page, std::vector<DDAnnot>* annots);

typedef DUBool (*DVPageViewEnumAnnotProc)(DVPageView view, DDAnnot annot);
// Walks the tab order from the start annotation across the pages, wrapping,
// until the procedure answers false for a valid annotation, which is
// stored; false when none.
DUBool DVPageViewEnumAnnot(DVPageView view, DUBool forward, DDAnnot start, const int32_t* startPage,
                           DVPageViewEnumAnnotProc proc, DDAnnot* found);

// The annotation's device rectangle as the layout sees it; no handler is
// asked.
void DVPageViewCalcAnnotRectRZ(DVPageView view, DDAnnot annot, DVRect* rect);
// Through the handler's rectangle procedure when it has one, else the
// layout's rectangle (the plain one, or the NoZoom and NoRotate form).
void DVPageViewGetAnnotRect(DVPageView view, DDAnnot annot, DVRect* rect);
void DVPageViewGetAnnotRectRZ(DVPageView view, DDAnnot annot, DVRect* rect);
void DVPageViewSetAnnotLocation(DDAnnot annot, DVPageView view, int32_t x, int32_t y);

// -1 when no page of the range holds the annotation.
int32_t DVPageViewGetVisibleAnnotPage(DVPageView view, DDAnnot annot);
int32_t DVPageViewGetPreparedAnnotPage(DVPageView view, DDAnnot annot);
// The page that holds the annotation of an "Annotation" selection, or -1.
int32_t DVPageViewGetSelectedAnnotPageNum(DVPageView view);

// The topmost annotation whose area holds the point.
DUBool DVPageViewIsAnnotAtPoint(DVPageView view, int32_t x, int32_t y, DDAnnot* annot);
// The topmost annotation at the point when it is of the subtype; with
// belowOthers, those underneath are tried too.
DUBool DVPageViewIsAnnotOfTypeAtPoint(DVPageView view, int32_t x, int32_t y, DUAtom subtype,
                                      DUBool belowOthers, DDAnnot* annot);

// Older forms of the served table.
DUBool oldDVPageViewIsAnnotAtPoint(DVPageView view, int32_t x, int32_t y, DDAnnot* annot);
void oldDVPageViewGetAnnotRect(DVPageView view, DDAnnot annot, oldDVRect* rect);
void oldDVPageViewSetAnnotLocation(DDAnnot annot, DVPageView view, int32_t x, int32_t y);
DUBool oldDVPageViewIsAnnotOfTypeAtPoint(DVPageView view, int32_t x, int32_t y, DUAtom subtype,
                                         DUBool belowOthers, DDAnnot* annot);

// The tooltip an annotation handler gives the area under the mouse, as
// UTF-8; null or empty removes it.
void OVPageViewSetToolTip(DVPageView view, const char* text);

// Entries kept for the served table that do nothing but say so.
void DVPageViewDrawAnnotSequence(DVPageView view, DDAnnot annot, const DVRect* rect);
void oldDVPageViewDrawAnnotSequence(DVPageView view, DDAnnot annot, const oldDVRect* rect);
void DVPageViewSetVisibleInks(DVPageView view, int32_t count, void* inks);
void DVPageViewSetInkPreview(DVPageView view, DUBool preview, void* inks);
int32_t DVPageViewGetNumVisibleInks(DVPageView view);
int32_t DVPageViewGetVisibleInks(DVPageView view, void* inks);
void DVPageViewStartReadingThread(DVPageView view, void* thread);
DUBool DVPageViewIsBeadAtPoint(DVPageView view, int32_t x, int32_t y, void* bead);
DUBool oldDVPageViewIsBeadAtPoint(DVPageView view, int32_t x, int32_t y, void* bead);
int32_t DVPageViewGetThreadIndex(DVPageView view);
void* DVPageViewGetActiveBead(DVPageView view);
void* DVPageViewAcquireMachinePort(DVPageView view);
void DVPageViewReleaseMachinePort(DVPageView view, void* port);
