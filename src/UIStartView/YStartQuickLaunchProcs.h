// What the start screen's quick-launch buttons run: named hooks that
// start-up fills with the application's commands. A missing one makes its
// click do nothing.
#pragma once

#include "Common/YSHookRegistry.h"

namespace YStartQuickLaunchHooks {

// The open dialog for PDF files.
inline YSHook<void()> open{"StartQuickLaunch.open"};
// A new untitled document.
inline YSHook<void()> create{"StartQuickLaunch.create"};
// The application tool bar's "ReduceFile" button, when a plug-in added it.
inline YSHook<void()> reduce{"StartQuickLaunch.reduce"};
// The application tool bar's "NewDocFromCombineAll" button.
inline YSHook<void()> combine{"StartQuickLaunch.combine"};
// Whether those buttons exist now; a quick-launch button without its
// command is disabled.
inline YSHook<bool()> canReduce{"StartQuickLaunch.canReduce"};
inline YSHook<bool()> canCombine{"StartQuickLaunch.canCombine"};

} // namespace YStartQuickLaunchHooks
