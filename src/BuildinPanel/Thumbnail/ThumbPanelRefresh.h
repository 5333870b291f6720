// Asking a document's thumbnail panels to refresh, and the pan box setting.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// The panel enumeration of the viewer layer: for each view of doc, proc
// with the navigation panel named name (visible ones only with the flag)
// until proc answers 0. Bound at start-up to the panel registry; until then
// there are no panels and nothing is called. Binding one also makes the
// panels follow changes of the documents' embedded thumbnails.
using ThumbPanelEnumProc = DUBool (*)(void* panelView, void* clientData);
using ThumbPanelEnumerator = void (*)(DVDoc doc, DUAtom name, DUBool visibleOnly,
                                      ThumbPanelEnumProc proc, void* clientData);
// Null restores the default. Answers the previous one.
ThumbPanelEnumerator SetThumbPanelEnumerator(ThumbPanelEnumerator enumerator);

// Per panel; each answers 1 so that the walk goes on.
DUBool UpdateThumbPanelProc(void* panelView, void* clientData);
DUBool UpdateThumbPanelWithPageNumberProc(void* panelView, void* clientData);
DUBool UpdatePanBox(void* panelView, void* clientData);

// proc with each "Thumbnail" panel of the document (shown ones only with
// visibleOnly) until it answers 0.
void EnumThumbnailPanels(DVDoc doc, bool visibleOnly, ThumbPanelEnumProc proc);

// Every "Thumbnail" panel of the document, shown or not.
void UpdateAllThumbnailPanels(DVDoc doc);
void UpdateAllThumbnailPanelsWithPageNumber(DVDoc doc);
// Every display of the document's page numbers: thumbnail and destination
// panels, the document's page labels and the page organiser's numbers.
void YuUpdateWithPageNumber(DVDoc doc);
// Answers 1 so that a document enumeration goes on.
DUBool UpdateDocPanBox(DVDoc doc);

// Preference "Thumbnail" "HidePanBox"; the pan box is shown by default.
bool IsShowPanBox();
// Stores the setting and updates the pan box of every open document.
void SetShowPanBox(bool show);
