// The recent files and folders in the application: loaded at start-up,
// fed by the document model, listed by Open Recent and opened from the
// start screen; saved at shut-down.
#pragma once

class YRecentMgr;

// Null: the shared manager. Loads it and installs it everywhere.
void AppInstallRecentDocuments(YRecentMgr* manager = nullptr);
// Saves the installed manager's lists.
void AppSaveRecentDocuments();
// Takes the installed manager out of the application again.
void AppUninstallRecentDocuments();
