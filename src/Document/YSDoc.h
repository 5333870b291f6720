// The open-document object: one per open document and the viewer layer's
// document handle. It owns the engine document and what the application
// keeps per document (paths, titles, flags, undo list), saves and closes
// it, and carries the class operations that open documents. Its windows
// are the presenter's (YSDocWindows).
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "DVAPI/DVDocImpl.h"
#include "Document/YSAttachTarget.h"
#include "Document/YSFrameDocument.h"
#include "Document/YSPageViewDoc.h"
#include "Document/YSViewDest.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <vector>

class QFileSystemWatcher;
class YSDocUndoList;
class YSDocViewStateBase;
class YSDocWindows;
class YSPageLabels;
class YSPageView;
class YSTimer;
class YSViewHistoryView;
struct YSRecentDocItem;
struct _t_DVDocSelectionServer;
struct _t_DVDocSaveParams;
struct _t_DVTool;

// The catalog's viewer preferences that the document model reads.
struct _t_SViewerPrefs {
  int16_t bCenterWindow = 0;
  int16_t bHideToolBar = 0;
  int16_t bHideMenuBar = 0;
  int16_t bHideWindowUI = 0;
  int16_t bFitWindow = 0;
  int16_t bDisplayDocTitle = 0;
  int16_t nonFullScreenMode = 3;
};
static_assert(sizeof(_t_SViewerPrefs) == 14);

class YSDoc : public QObject, public DVDocImpl, public YSFrameDocument, public YSPageViewDoc {
  Q_OBJECT

public:
  YSDoc();
  // Closes the engine document and deletes the view controllers.
  ~YSDoc() override;

  // The document behind a viewer or frame handle; null for other objects.
  static YSDoc* fromDVDoc(DVDoc doc);
  static YSDoc* fromFrameDocument(YSFrameDocument* doc);
  DVDoc dvDoc() const override;

  // The engine document is owned: setting another (or null) closes the
  // held one.
  void setPdDoc(DDDoc doc);
  DDDoc getPDDoc() const { return pdDoc_; }
  DDDoc engineDoc() const override { return pdDoc_; }
  DDDoc pdDoc() const override { return pdDoc_; }
  // Owned; made on first use.
  void setWordFinder(DDWordFinder finder);
  DDWordFinder getWordFinder();
  DDWordFinder wordFinder() override { return getWordFinder(); }
  // The text caret: shown only while no text selection exists.
  bool isCaretShown() const override { return bShowCaret_; }
  void showCaret(bool show) override;
  // The page labels of the engine document, read on first use and kept
  // over the document the model holds now.
  YSPageLabels* pageLabels();

  // Paths and titles.
  QString getFilePath() const;
  QString filePath() const override { return getFilePath(); }
  void setFilePath(const QString& path);
  QString getTitle() const { return fileTitle_; }
  QString title() const override { return fileTitle_; }
  void setFileTitle(const QString& title) { fileTitle_ = title; }
  QString getSavePath() const;
  QString savePath() const override { return getSavePath(); }
  void setFromPath(const QString& path) override;
  // The target of a document opened from an attachment, which a save
  // writes back into its container; a plain document's target is its own
  // file without steps.
  const YSAttachTarget& getAttachTarget();
  void setAttachTarget(const YSAttachTarget& target) { attachTarget_ = target; }
  bool isAttached() const { return attachTarget_.isAttached(); }
  // Puts the document, just saved to its own file, back into its
  // container; true when it is not attached or the container got it.
  bool saveBackToContainer() override;
  QString attachContainerPath() const override
  {
    return attachTarget_.isAttached() ? attachTarget_.strPathContainerDoc : QString();
  }
  // The file specification of the portfolio member this document was
  // opened from; the null object for any other document.
  void setFSObj(DabObj fileSpec) { fsObj_ = fileSpec; }
  DabObj getFSObj() const { return fsObj_; }
  CloudItemURL cloudURL() const { return cloudURL_; }
  QList<CloudDrivePathItem> cloudParentPath() const { return cloudParentPath_; }
  void setCloud(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath);
  bool isCloudDrive() const { return !cloudURL_.isEmpty(); }
  // Cloud documents (YSDocCloud.cpp). The name of the drive that holds the
  // document; null for a local one or an unknown drive.
  QString cloudName() const override;
  // The library's file item of a downloaded document.
  CloudDriveFileItemPtr cloudFile() const { return cloudFile_; }
  // The copy an upload reads, with the unsaved changes when asked; false
  // on an engine error.
  bool copyForCloud(const QString& path, bool saveChanges);
  // An upload that did not reach its item: the changes stay to be saved.
  void markModifiedForCloud();
  // After an upload: the document is saved to a private copy named after
  // the item, is not modified, and belongs to the item. localCopy sizes
  // its recent entry.
  void didUploadToCloud(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                        const QString& name, const QString& localCopy);
  // The document belongs to the item, as it stands (an upload that came
  // after a cancel): its changes stay marked.
  void adoptUploadedItem(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                         const QString& name, const QString& localCopy);
  // Opens a downloaded copy as the document of the item and registers it.
  static YSDoc* openFromCloudCopy(const QString& path, const CloudItemURL& url,
                                  const QList<CloudDrivePathItem>& parentPath,
                                  const CloudDriveFileItemPtr& file);
  // Downloads the item through the cloud drives and opens it; false only
  // when that failed.
  static bool openDocumentFromCloud(const CloudItemURL& url,
                                    const QList<CloudDrivePathItem>& parentPath, qint64 fileSize);
  QString getTabTitle() const;
  QString getTabTitle(DocViewControllerProtocol* controller) const override;
  void updateDocumentTitle();
  void updateTitle();

  // State.
  bool modified() const;
  // Keeps the tab titles' modified mark current.
  bool isModified() const override;
  bool isSecured() const;
  bool isTemp() const override { return bTemp_; }
  void setTemp(bool temp) override { bTemp_ = temp; }
  bool isReadOnly() const override { return bReadOnly_; }
  void setReadOnly(bool readOnly) override { bReadOnly_ = readOnly; }
  bool isBlankDoc() const { return bBlankDoc_; }
  void setBlankDoc(bool blank) { bBlankDoc_ = blank; }
  bool isFullScreenLocked() const { return bFullScreenLocked_; }
  void lockFullScreen(bool lock) { bFullScreenLocked_ = lock; }
  // The file was moved or deleted behind the application.
  bool isFilePathChanged() const { return bFilePathChanged_; }
  bool isShowGrid() const { return showGrid_; }
  void setShowGrid(bool show);
  bool isShowLineWeights() const override { return showLineWeights_; }
  void setShowLineWeights(bool show) override;
  void addToErrorList(int32_t number) { errorList_.push_back(number); }
  bool isInErrorList(int32_t number) const;
  const _t_SViewerPrefs& viewerPrefs() const { return viewerPrefs_; }
  void setViewerPrefs(const _t_SViewerPrefs& prefs) { viewerPrefs_ = prefs; }
  // Reads the catalog's viewer preferences; absent or malformed entries
  // keep their defaults.
  void loadViewerPref();
  // Re-reads only "DisplayDocTitle"; an absent entry keeps the value.
  void updateViewerPref();
  // The one undo list of every feature and plug-in.
  YSDocUndoList* undoList() override { return undos_.get(); }
  YSPageViewDoc* pageViewDoc() override { return this; }

  // The window side: view controllers, frames, tabs and page views (see
  // YSDocWindows); a document without one has no views.
  YSDocWindows* windows() const { return windows_.get(); }
  DocViewControllerProtocol* createDocViewController() override;
  QList<YSViewController*> docViewControllers() const override;
  bool hasFrameWindow() const override;
  DVWindow frameWindowHandle() const override;
  void onActivateView(YSPageView* view) override;
  void invalidatePageViews();
  // The application's active frame window, and whether a window is in
  // full screen.
  static DVWindow activeAppWindow();
  static bool windowIsFullScreen(DVWindow window);
  void show() override;
  void hide();
  void activate() override;
  void deactivate() override;

  // View history (YSDocHistory.cpp): the walk itself is the document
  // core's view state; the document keeps the lock that holds it still
  // while the application moves the view itself, and samples the view while
  // it is active.
  // Seconds between samples of the view while the document is active.
  static constexpr double kViewHistoryPeriod = 2.0;
  // Entries of the old path take the new one (Save As).
  void updateViewHistory(const QString& oldPath, const QString& newPath);
  // Each answers the previous value, which the caller restores.
  uint16_t lockViewHistory(uint16_t value);
  bool lockViewHistory(bool on) override { return lockViewHistory(uint16_t(on ? 1 : 0)) != 0; }
  uint16_t isViewHistoryLocked() const { return viewHistoryLocked_; }
  void startRecordingViewHistory(bool fireNow);
  void stopRecordingViewHistory();
  void delayRecordingViewHistory() override;
  void viewHistoryTimerMethod();
  bool isRecordingViewHistory() const { return viewHistoryTimer_ != nullptr; }
  // The page view of the active view controller, or null.
  YSViewHistoryView* getPageView() const;
  // The document core's view state of this document, made by the core on
  // first use; it goes with the document.
  std::shared_ptr<YSDocViewStateBase>& viewState() { return viewState_; }
  // Document scripts run once per opening, however often it is shown.
  void requestDocumentScripts();

  // Selection (YSDocSelection.cpp): the type atom of the server that owns
  // it (-1: none) and that server's data; the document routes every
  // request to the server.
  DUAtom selType() const { return selType_; }
  void* selData() const { return selData_; }
  void setSelType(DUAtom type) { selType_ = type; }
  void setSelData(void* data) { selData_ = data; }
  DUAtom getSelectionType() const;
  // The data, unwrapped from a "General" selection.
  void* getSelection() const;
  bool setSelection(DUAtom type, void* data, bool highlight, bool showFloating);
  bool addToSelection(DUAtom type, void* data, bool highlight);
  bool removeFromSelection(DUAtom type, void* data, bool highlight, bool notify);
  bool clearSelection(bool highlight);
  void notifyAVDocWillClearSelection(DUAtom type, void* data);
  void notifyAVDocDidSetSelection(DUAtom type, void* data);
  void gettingSelection(DUAtom type, void* data, bool highlight);
  void losingSelection(DUAtom type, void* data, bool highlight);
  void enumSelection(void* proc, void* clientData);
  void enumPageRanges(void* proc, void* clientData);
  void doSelectionProperties();
  void showSelection();
  void highlightSelection(DVPageView arg);
  void setAVAuthSelect(void* data);
  void convertAuthSelToGeneral();
  // The atom of the panel that holds the keyboard focus, or -1.
  DUAtom getFocusedPanel() const;
  // Edit commands (YSDocClipboard.cpp): the focused panel first, else the
  // selection server.
  bool canCut() const;
  void cut();
  bool canCopy() const;
  void copy();
  bool canPaste() const;
  void paste();
  bool canDelete() const;
  void deleteCommand();
  bool canSelectAll() const;
  void selectAll();
  bool canDeselectAll() const;
  void deselectAll();
  bool canCutSelection() const;
  bool cutSelection();
  bool canCopySelection() const;
  bool copySelection();
  bool canDeleteSelection() const;
  bool deleteSelection();
  bool canPasteSelection() const;
  bool pasteSelection();
  bool canSelectAllSelection() const;
  void selectAllSelection();

  // Whether the selection's server has a format panel for it; showing
  // it is the window side's.
  bool canFormatPanel() const override;
  void showFormatPanel(bool byUser) override;

  // Tools: none until the first activation.
  _t_DVTool* activeTool() const { return activeTool_; }
  _t_DVTool* lastActiveTool() const { return lastActiveTool_; }
  void setActiveTool(_t_DVTool* tool) { activeTool_ = tool; }
  void setLastActiveTool(_t_DVTool* tool) { lastActiveTool_ = tool; }

  // Closing (YSDocClose.cpp): the save prompt unless noSave, then every
  // view goes and the engine document closes. False when the user
  // cancelled or the save failed.
  bool close(bool noSave);
  bool closeDocViewController(DocViewControllerProtocol* controller) override;
  bool isClosed() const { return bClosed_; }
  bool needsSave() const { return isModified(); }
  // Save (1), Don't Save (2) or Cancel (3).
  int32_t alertSaveDlg();
  // The save prompt and the save chosen; false when cancelled or the save
  // failed. noAsk skips the question.
  bool saveModified(bool noAsk);

  // Saving through the engine (YSDocSave.cpp).
  bool canSave() const override;
  bool save() override;
  void saveAsWithCloud() override;
  int16_t saveAs(bool withFilters, const char* filterID, bool useDefaults, bool openFile) override;
  // folderPath (may be null) replaces the proposal's folder.
  int16_t saveAs(bool withFilters, const char* filterID, bool useDefaults, bool openFile,
                 DUPathName folderPath, DUFileSys folderFileSys);
  int32_t saveToFile(const _t_DDDocSaveParams* params) override;
  int32_t saveToFileSilent(const _t_DDDocSaveParams* params) override;
  void saveToCloud(const QString& name, const QString& parentPath, void* fileItem,
                   bool saveChanges) override;
  // Save As with a caller's record: its second 16-bit field 0 offers the
  // conversions, its filter identifier preselects one.
  int16_t saveAsWithParams(const _t_DVDocSaveParams* params);

  // Export (YSDocExport.cpp): each command opens Save As with its
  // conversion handler preselected and the result opened afterwards.
  void exportToJPEG();
  void exportToPNG();
  void exportToJPX();
  void exprotToTIFF();
  void exportToSimpleText();
  void exportToUnicodeText();
  void exportToRTF();
  void exportToWordDocx();
  void exportToXLS();
  void exportToXLSX();
  void exportToPPTX();
  // A portfolio exports nothing.
  bool canExportTo() const;
  bool canExportToImage() const;

  // Asked before every write; path null is the document's own file.
  bool willSaveNotification(DUPathName path);
  // Around every engine save of the document: the undo records are moved
  // aside and back, so they survive it.
  void pdDocWillSave();
  void pdDocDidSave();
  bool isSaving() const { return bSaving_; }

  // Opening (YSDocOpen.cpp). Each answers the new document or null.
  // While the show lock is set, a new document is neither registered nor
  // shown and belongs to the caller.
  static void lockShow();
  static void unlockShow();
  static bool isShowLocked();
  // The last open of a path failed only because no password was accepted.
  static bool openErrorPassword();
  static void clearOpenErrorPassword();
  // Opens a recent entry through the registry, or shows it when open; an
  // entry that failed for another reason than a refused password leaves
  // the recent lists.
  static bool openRecentDocument(const YSRecentDocItem& item);
  // False at the limit of open documents; alert shows why.
  static bool CheckDocCount(bool alert);
  // The engine's authorisation procedure for an open: clientData is a
  // known password or null; otherwise the user is asked, three times at
  // most.
  static DUBool DefaultPDAuthProcEx(DDDoc doc, void* clientData);
  static YSDoc* openFromFile(DUPathName path, DUFileSys fileSys, DUText tempTitle = nullptr,
                             DDAuthProcEx authProc = nullptr, void* authClientData = nullptr,
                             const CloudItemURL& cloudURL = CloudItemURL(),
                             const QList<CloudDrivePathItem>& cloudParentPath = {});
  // Takes over pdDoc; null leaves it the caller's.
  static YSDoc* openFromPDDoc(DDDoc pdDoc, DUText tempTitle = nullptr,
                              const CloudItemURL& cloudURL = CloudItemURL(),
                              const QList<CloudDrivePathItem>& cloudParentPath = {});
  static YSDoc* openFromASFile(DUFile file, DUText tempTitle = nullptr);
  // The common end: makes, registers, shows and announces the document.
  static YSDoc* openFromPDDocWithPath(DDDoc pdDoc, const QString& path, const QString& title,
                                      bool temp, const CloudItemURL& cloudURL = CloudItemURL(),
                                      const QList<CloudDrivePathItem>& cloudParentPath = {});
  DVDoc openAnotherFile(DUPathName path, bool noSaveOldFile, DUFileSys fileSys,
                        DUBool* cancel) override;
  // Tells the document-examination service that doc is about to close.
  static void ExamineDocClose(YSDoc* doc);

private:
  void watchFile();
  void performOpenAction();
  // After the document is shown by an open: view mode and open action,
  // window placement, titles, last view and focus. Answers whether a last
  // view was restored.
  bool afterShowing(bool frameWasFullScreen, int32_t* pageMode);
  // Writes with the save flags of a plain Save; false when the user
  // declined the revision of a signed document.
  bool writeForSave();
  // Saves to a new private temporary file of that name with the flags of
  // a full save (an added revision for a signed document) and clears the
  // modified flag; false on an engine error.
  bool saveToNewTempFile(const QString& name);
  // After a write that may have moved the file: path, title, watcher,
  // viewer preferences.
  void adoptSavedPath();
  // The engine document's file, when it is one of the application's own
  // temporary files that should go with it.
  void deleteOwnFile(const QString& path) const;

  DDDoc pdDoc_ = nullptr;
  DDWordFinder wordFinder_ = nullptr;
  bool bShowCaret_ = false;
  QString filePath_;
  QString fileTitle_;
  QString savePath_;
  YSAttachTarget attachTarget_;
  DabObj fsObj_ = DabNewNull();
  CloudItemURL cloudURL_;
  QList<CloudDrivePathItem> cloudParentPath_;
  CloudDriveFileItemPtr cloudFile_;
  bool showGrid_ = false;
  bool showLineWeights_ = true;
  mutable bool lastModifiedState_ = false;
  bool bBlankDoc_ = false;
  bool bFullScreenLocked_ = false;
  bool bFilePathChanged_ = false;
  bool bTemp_ = false;
  bool bReadOnly_ = false;
  bool bClosed_ = false;
  bool bSaving_ = false;
  // Document scripts run once per opening, however often it is shown.
  bool scriptsRequested_ = false;
  std::vector<int32_t> errorList_;
  _t_SViewerPrefs viewerPrefs_;
  QFileSystemWatcher* presenter_ = nullptr;
  std::unique_ptr<YSDocUndoList> undos_;
  std::unique_ptr<YSPageLabels> pageLabels_;
  std::unique_ptr<YSDocWindows> windows_;
  uint16_t viewHistoryLocked_ = 0;
  std::unique_ptr<YSTimer> viewHistoryTimer_;
  std::shared_ptr<YSDocViewStateBase> viewState_;
  DUAtom selType_ = DU_ATOM_NULL;
  void* selData_ = nullptr;
  _t_DVTool* activeTool_ = nullptr;
  _t_DVTool* lastActiveTool_ = nullptr;
};
