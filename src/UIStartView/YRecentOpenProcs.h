// How the start screen opens what its recent tables show: named hooks that
// start-up fills with the application's Open dialog and recent-document
// opening.
#pragma once

#include "Common/YSHookRegistry.h"
#include "Recent/YRecentItem.h"

#include <QString>

namespace YRecentOpenHooks {

// The open dialog for PDF files, starting in that folder. Missing: nothing.
inline YSHook<void(const QString& folder)> openFolder{"RecentOpen.openFolder"};
// Opens a file entry; false when it did not open. Missing: nothing opens.
inline YSHook<bool(const YRecentItemPtr& entry)> openDocument{"RecentOpen.openDocument"};

} // namespace YRecentOpenHooks
