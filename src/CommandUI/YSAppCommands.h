// What the commands reach of the application layer above them: the open
// and create routes of the document registry, the preferences window,
// quitting and the recent files. Named hooks that start-up installs; a
// missing one does nothing.
#pragma once

#include "Common/YSHookRegistry.h"

#include <QString>

class QMenu;

namespace YSAppCommandHooks {

inline YSHook<void()> openDocument{"AppCommands.openDocument"};
inline YSHook<void()> newDocument{"AppCommands.newDocument"};
inline YSHook<void()> newDocumentFromFile{"AppCommands.newDocumentFromFile"};
inline YSHook<void()> newDocumentFromClipboard{"AppCommands.newDocumentFromClipboard"};
inline YSHook<void()> newDocumentFromScanner{"AppCommands.newDocumentFromScanner"};
inline YSHook<void()> scanSetting{"AppCommands.scanSetting"};
inline YSHook<void()> newDocumentFromWebPage{"AppCommands.newDocumentFromWebPage"};
inline YSHook<void()> newPortfolio{"AppCommands.newPortfolio"};
inline YSHook<void()> preferences{"AppCommands.preferences"};
// Asks every frame to close its documents and ends the run when all did.
inline YSHook<void()> quit{"AppCommands.quit"};
// Whether an application action (its name without the colon) can run;
// missing: yes.
inline YSHook<bool(const QString& action)> validateAppAction{"AppCommands.validateAppAction"};
// The visible menu bar's application menu title.
inline YSHook<QString()> displayName{"AppCommands.displayName"};
// Fills "recent_menu" and "window_menu" before they open.
inline YSHook<void(QMenu*)> menuNeedsUpdate{"AppCommands.menuNeedsUpdate"};
inline YSHook<bool()> hasRecentFiles{"AppCommands.hasRecentFiles"};
inline YSHook<void()> clearRecents{"AppCommands.clearRecents"};

// Whether an application action can run: yes when nothing says otherwise.
inline bool appActionAllowed(const QString& action)
{
  return !validateAppAction || validateAppAction(action);
}

} // namespace YSAppCommandHooks
