// The "Text" selection server: selections of page text as chains of
// per-page engine text selections, which the server owns from getting the
// selection until losing it.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>
#include <folvane/types.h>

class COVFloatingInfo;

void RegisterTextSelServer();

// The chain of every page's text (the current page alone in single-page
// layout); null when the engine raised or the user cancelled. An old chain
// given is the document's selection, which is cleared first.
void* TextSelSelectAll(DVDoc doc, void* current);
// Puts the chain's plain text on the clipboard; 1 when it did. A copy
// cancelled from its progress window clears the document's selection.
DUBool TextSelCopy(DVDoc doc, DDTextSelect chain);
// Invalidates every page's selection of the chain in every page view of
// the document; a null chain invalidates nothing but the caret's text.
void InvalidateText(DVDoc doc, DDTextSelect chain);

// The page view's text context menu; the page view sits above the
// selection servers, so start-up installs it. Without it no menu shows.
using TextSelMenuProc = _t_DVMenu (*)(DVDoc doc);
// Answers the previous one.
TextSelMenuProc SetTextSelMenuProc(TextSelMenuProc proc);
// Owned: release with DVMenuRelease. Null without a menu procedure.
_t_DVMenu TextSelMenu(DVDoc doc);

// The text floating window's buttons: Copy, Select All, Deselect All.
void InitTextFloatingBtns(COVFloatingInfo* bar);
