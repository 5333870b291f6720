// What the window frame reaches through plain functions: the question
// before a frame with several documents closes, the tab bar's menu, key
// equivalents of the viewer menu bar, small alerts, the temporary active
// document of tool-bar validation, and the start of the update check.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

class DVFrame;
class QKeyEvent;
class QString;
class QWidget;

// True when the frame may close with all its documents.
bool FrameShouldClose(DVFrame* frame);
// The tab bar's context menu, or null.
void* GetTabBarMenu();
// The property inspector's window, made when create's low byte is set.
void* GetPropertyDialog(int32_t create);
bool AVMenuBarPerformKeyEquivalent(const QKeyEvent& event);
void AVAlertInvalidPage(const QString& pageText);
bool AlertConfirmString(const QString& message);

// Installed by the menus and the dialogs once they exist.
struct YSFrameBridgeProcs {
  void* (*tabBarPopupMenu)() = nullptr;
  // Null while there is no viewer menu bar.
  bool (*menubarPerformKeyEquivalent)(const QKeyEvent& event) = nullptr;
  void* (*propertyDialog)(DVDoc doc, bool create) = nullptr;
};
void YSSetFrameBridgeProcs(const YSFrameBridgeProcs& procs);

// While set, the frame's current document is the active document and its
// window the current frame window. A null frame changes nothing.
void SetTempActiveDoc(DVFrame* frame);
void ClearTempActiveDoc();
bool YuUseTempActiveDoc();
DVDoc YuGetTempActiveDoc();
// The window of the frame that set the temporary document, or null.
QWidget* YuGetTempActiveFrameWnd();

// Refreshes the attachment panel button of the document's active view; the
// hint reaches it only when the document needs the has-attachments mark.
void UpdateAttachmentPanelIcon(DVDoc doc, bool hint);
// True for a document not shown from outside whose engine document holds
// attached files and is no portfolio.
bool CheckNeedUpdateAttachmentPanelIcon(DVDoc doc);

// Calls entry 1 of "RARA:Update" version 1 with false; nothing when the
// table is not served (looked up again next time).
void CheckForUpdate();

class UpdateProxy {
public:
  static void CheckForUpdate();
};
