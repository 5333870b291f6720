// What the document model reaches of the parts built after it: actions,
// document scripts, conversion to PDF, recent files, view restore, full
// screen, window placement and the save prompt. Each is optional; a missing
// one is skipped as noted.
#pragma once

#include <folvane/types.h>

#include <QStringList>

#include <cstdint>
#include <functional>

class QString;
class QUrl;
class QWidget;
class YSDoc;
struct _t_StatusMonitorProcs;

struct YSDocProcs {
  // Performs an action of the document through the registered action
  // handlers, which ask the user before launching programs or opening
  // files, URLs or other documents. Missing: the action is not performed.
  std::function<void(YSDoc*, DDAction)> performAction;
  // Sets the document's initial view mode. Missing: nothing.
  std::function<void(YSDoc*)> initSetViewMode;
  // Requests the document-level scripts. Missing: none run.
  std::function<void(DDDoc)> runDocumentScripts;
  // Converts a file the engine cannot read as PDF through the to-PDF
  // conversion handlers; 1 with *out set (owned by the caller) on success.
  // Missing: no handler converts it.
  std::function<int32_t(uint32_t flags, DUPathName path, DUFileSys fileSys, DDDoc* out,
                        const _t_StatusMonitorProcs* monitor)>
      convertToPDF;
  // Records a file in the recent lists, with its folder when asked.
  std::function<void(const QString& path, bool addFolder)> addRecentFile;
  // Records a cloud item with its local copy and cloud folder path.
  std::function<void(const QUrl& url, const QString& localPath, const QStringList& parentPath)>
      addRecentCloudFile;
  // Restores the document's last view; true when one was restored.
  // Missing: nothing restored.
  std::function<bool(YSDoc*)> restoreView;
  // Puts the document into full screen in that window (null: its own).
  std::function<void(YSDoc*, QWidget*)> fullScreen;
  // Fits the frame window to the page view, and centres it.
  std::function<void(YSDoc*)> fitFrameToPageView;
  std::function<void(YSDoc*)> centerWindow;
  // The save prompt before a modified document closes; false when the
  // user cancelled. Missing: the document closes.
  std::function<bool(YSDoc*, bool noAsk)> saveModified;
};

void YSSetDocProcs(const YSDocProcs& procs);
const YSDocProcs& YSGetDocProcs();
