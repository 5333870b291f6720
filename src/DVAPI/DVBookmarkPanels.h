// Selecting a bookmark in a document's "Bookmark" panel from the viewer
// layer: the panel feature installs its select procedure at start-up;
// until then only the panel is shown.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

// panel: the document's "Bookmark" panel view, or null.
using DVSelectBookmarkProc = void (*)(void* panel, DDBookmark bookmark);
void DVSetSelectBookmarkProc(DVSelectBookmarkProc proc);

// Shows the document's "Bookmark" panel and selects the bookmark in it.
void DVDocSelectBookmark(DVDoc doc, DDBookmark bookmark);
