// What the document model reaches of the parts built after it: actions,
// document scripts, conversion to PDF, recent files, view restore, full
// screen, window placement, saving and closing. Each is optional; a missing
// one is skipped as noted.
#pragma once

#include <folvane/types.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class CloudItemURL;
class CloudDrivePathItem;
class QUrl;
class QWidget;
class YSDoc;
struct _t_StatusMonitorProcs;

// Save As's entry for one conversion handler.
struct YSConversionFilter {
  QString uniqueID;
  QString description;
  // Without the dot; the first is proposed.
  QStringList extensions;
  // Runs the handler's settings dialog; empty when it has none, which
  // leaves Save As's Settings button disabled.
  std::function<void()> showSettings;
};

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
  std::function<void(const CloudItemURL& url, const QString& localPath,
                     const QList<CloudDrivePathItem>& parentPath)>
      addRecentCloudFile;
  // Restores the document's last view; true when one was restored.
  // Missing: nothing restored.
  std::function<bool(YSDoc*)> restoreView;
  // Puts the document into full screen in that window (null: its own).
  std::function<void(YSDoc*, QWidget*)> fullScreen;
  // Fits the frame window to the page view, and centres it.
  std::function<void(YSDoc*)> fitFrameToPageView;
  std::function<void(YSDoc*)> centerWindow;
  // Writes a document opened from an attachment back into its container
  // after a save. Missing: nothing.
  std::function<void(YSDoc*)> saveBackToContainer;
  // Revalidates the Save items of the tool bars. Missing: nothing.
  std::function<void(YSDoc*)> validateSaveItem;
  // The from-PDF conversion filters offered by Save As, in the order of
  // the registry. Missing: PDF only.
  std::function<std::vector<YSConversionFilter>()> conversionFilters;
  // Exports through the filter at that 1-based position; true when the
  // conversion wrote the file. Missing: nothing is exported.
  std::function<bool(YSDoc*, const QString& path, int position, bool openAfter)> saveAsOther;
  // Closes the documents opened from this one's attachments, asking each
  // to save; false when one refused. Missing: none are open.
  std::function<bool(YSDoc*)> closeAllSubDocs;
  // The member document a portfolio tab shows, or null. Missing: none.
  std::function<YSDoc*(YSDoc*)> attachDoc;
  // Whether the document is a member shown inside a portfolio. Missing: no.
  std::function<bool(YSDoc*)> isInPackage;
  // Stores the document's last view before it closes. Missing: nothing.
  std::function<void(YSDoc*)> saveLastView;
  // The panel column's view and the name of the panel it shows, for the
  // edit commands of a focused panel. Missing: no panel has the focus.
  std::function<QWidget*(YSDoc*)> panelView;
  std::function<QString(YSDoc*)> currentPanel;
  // Tells each page view of the document that the selection changed; the
  // server is null on losing it or when none is registered. Missing: no
  // overlay follows the selection.
  std::function<void(YSDoc*, bool getting, const void* server)> pageViewsSelection;
  // Revalidates the active frame's tool bar. Missing: nothing.
  std::function<void()> validateToolBar;
  // Shows the text floating window for a new text selection. Missing:
  // nothing.
  std::function<void(YSDoc*)> showTextFloatWnd;
  // Runs the go-to-page dialog over the page count and the current page
  // (from 1); the page chosen (from 0), or -1. Missing: no dialog.
  std::function<int32_t(int32_t count, int32_t current)> runGotoPage;
  // The document's Command+B and Command+P: each makes a bookmark or
  // prints when that command is enabled and answers whether it did.
  // Missing: the key is not taken.
  std::function<bool(YSDoc*)> newBookmarkKey;
  std::function<bool(YSDoc*)> printKey;
};

void YSSetDocProcs(const YSDocProcs& procs);
const YSDocProcs& YSGetDocProcs();
