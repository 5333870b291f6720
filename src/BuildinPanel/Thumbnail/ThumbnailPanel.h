// The thumbnail panel's start-up: the "Thumbnail" navigation panel with its
// tool bar, and the entry points by which commands reach the active
// document's thumbnails.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class YSThumbnailPanel;

// Run once by InitBuildinPanel.
void InitThumbnailPanel();

// The document's "Thumbnail" panel (the active document's without one);
// null without a document or before the panel was first shown.
YSThumbnailPanel* GetThumbnailPanel(DVDoc doc = nullptr);
// direction: 0 larger, 1 smaller. False without a panel.
bool ThumbnailCanResize(int direction);
void ThumbnailResize(int direction);

// Tool bar procedures of the panel.
DUBool ThumbnailEnlargeEnabled(void* clientData);
void ThumbnailEnlargeExecute(void* clientData);
DUBool ThumbnailReduceEnabled(void* clientData);
void ThumbnailReduceExecute(void* clientData);
DUBool ThumbnailDeleteEnabled(void* clientData);
void ThumbnailDeleteExecute(void* clientData);

// Start-up step whose feature comes with the page property sheet.
void InitPagePropertyHandler();
// The Pages commands in the "Home" menu of the viewer menu bar.
void InitPagesMenu();
// The page organiser's "PageEx" addition: the page and Send To commands.
void AVContextMenuAdditionForPanel(DUAtom menuType, void* menu, void* menuData, void* clientData);
