// The built-in annotation handler of the "Popup" subtype: note windows are
// drawn, clicked, hit-tested and placed through it, and it answers the
// note pop-up queries of the rest of the application.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// Registers the handler and its notifications.
void RegisterPopupAnnot();

// The pop-up's rectangle kept inside the visible page area, its size kept;
// clamped tells whether it had to be moved for that.
void GetPopupAnnotRect(DVPageView view, DDAnnot popup, DVRect* rect, bool* clamped = nullptr);
// A reply section's rectangle inside its note window; rect is left as it
// is when there is no such section.
void GetPopupReplyAnnotRect(DVPageView view, DDAnnot popup, DVRect* rect);
// Paints the kept pictures of the page's hidden note windows that meet the
// device area, in the page's drawing order, on the current painter.
void PopupDrawHidden(DVPageView view, int32_t page, const DVRect* area);
// Whether a "Comments" navigation panel of the document is on screen.
bool YuIsCommentsPanelOpen(DVDoc doc);
// The open test; stops at an annotation already visited, so entries
// naming each other in a circle answer false.
bool PopupIsOpen(DDAnnot popup, DVPageView view);
// The served and plain entries the procedure table hands on.
void PopupOpenForPlugin(DVDoc doc, DDAnnot annot, int16_t open, int16_t respectCommentsPanel);
DUBool PopupAnnotHasWindow(DDAnnot annot, DVPageView view);
void PopupUpdatePos(DDAnnot popup);
void PopupClose(DDAnnot popup);
