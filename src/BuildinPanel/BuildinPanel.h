// The start-up of the four built-in navigation panels and their toggle
// buttons on the application tool bar.
#pragma once

#include <folvane/types.h>

// Run once at start-up, after the built-in selection servers and before
// the plug-ins load.
void InitBuildinPanel();
void CreatePanelButtons();

// Bookmarks, destinations and attachments register with their panels.
void InitBookmarkPanel();
void InitDestinationPanel();

// The toggles' procedures; the client data is the panel's name.
DUBool NavigationPanelEnabled(void* panelName);
DUBool NavigationPanelVisible(void* panelName);
DUBool NavigationPanelMarked(void* panelName);
void NavigationPanelExecute(void* panelName);
