// What the commands reach of the application layer above them: the open
// and create routes of the document registry, the preferences window and
// quitting. Start-up installs them; a missing one does nothing.
#pragma once

#include <QString>

#include <functional>

class QMenu;

struct YSAppCommandProcs {
  std::function<void()> openDocument;
  std::function<void()> newDocument;
  std::function<void()> newDocumentFromFile;
  std::function<void()> newDocumentFromClipboard;
  std::function<void()> newDocumentFromScanner;
  std::function<void()> scanSetting;
  std::function<void()> newDocumentFromWebPage;
  std::function<void()> newPortfolio;
  std::function<void()> preferences;
  // Asks every frame to close its documents and ends the run when all did.
  std::function<void()> quit;
  // Whether an application action (its name without the colon) can run;
  // missing: yes.
  std::function<bool(const QString& action)> validateAppAction;
  // The visible menu bar's application menu title.
  std::function<QString()> displayName;
  // Fills "recent_menu" and "window_menu" before they open.
  std::function<void(QMenu*)> menuNeedsUpdate;
  std::function<bool()> hasRecentFiles;
  std::function<void()> clearRecents;
  // Stores "appdarkmode": 0 system, 1 light, -1 dark.
  std::function<void(int)> setDarkMode;
};

void YSSetAppCommandProcs(const YSAppCommandProcs& procs);
const YSAppCommandProcs& YSGetAppCommandProcs();
