// The bookmark panel's start-up: the undo handler, the page view's New
// Bookmark additions, the bookmark notifications and the "Bookmark"
// navigation panel with its tool bar and options menu.
#pragma once

// Run once by InitBuildinPanel.
void InitBookmarkPanel();
// The last step alone: the "Bookmark" navigation panel with its tool bar.
// A second call does nothing.
void RegisterBookmarkNavigationPanel();
