// Opening documents: the limit on open documents, the engine open with the
// authorisation procedure, what each engine error leads to, conversion of
// files that are not PDF, the common end and replacement in a tab.
#include "Document/YSDoc.h"

#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StartupTrace.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/ProgressMonitor.h"
#include "DVAPI/YSDocPassword.h"
#include "DVAPI/YuErrorMessage.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocWindows.h"
#include "Document/YSDocumentController.h"
#include "Document/YSRecentDocItem.h"
#include "PDF/NoThrow.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <QFileInfo>

namespace {

// While set, openFromPDDocWithPath stops once the YSDoc is filled in: no registration, no window,
// no DidOpen notification. openAnotherFile holds it around its open and does those steps itself.
bool s_bAutoShow = false;
// Set when an open ended with DU_ERR_PASSWORD; openRecentDocument reads it to tell a password
// given up from a file that cannot be opened.
bool s_OpenErrorPassword = false;

int32_t pageModeOf(DDDoc doc)
{
  int32_t mode = 0;
  CallInEngineFrame([&] { mode = DDDocGetPageMode(doc); });
  return mode;
}

// Fit and centre, as the document asks, unless it goes to full screen.
void placeWindow(YSDoc* doc, bool frameWasFullScreen, int32_t pageMode)
{
  if (frameWasFullScreen || pageMode == DD_PAGE_MODE_FULL_SCREEN)
    return;
  if (doc->viewerPrefs().bFitWindow)
    doc->windows()->fitFrameToPageView();
  if (doc->viewerPrefs().bCenterWindow)
    doc->windows()->centerWindow();
}

void addRecent(const QString& path)
{
  YSDocHooks::addRecentFile(path, true);
}

void enterFullScreen(YSDoc* doc, DVWindow window)
{
  doc->windows()->enterFullScreen(window);
}

} // namespace

// A plain flag, not a count: one unlockShow ends it however many lockShow calls came before.
void YSDoc::lockShow()
{
  s_bAutoShow = true;
}

void YSDoc::unlockShow()
{
  s_bAutoShow = false;
}

bool YSDoc::isShowLocked()
{
  return s_bAutoShow;
}

bool YSDoc::openErrorPassword()
{
  return s_OpenErrorPassword;
}

void YSDoc::clearOpenErrorPassword()
{
  s_OpenErrorPassword = false;
}

bool YSDoc::openRecentDocument(const YSRecentDocItem& item)
{
  YSDocumentController& registry = YSDocumentController::shared();
  const bool opened =
      item.cloudURL.isCloud()
          ? registry.openDocumentWithCloudURL(item.cloudURL, item.cloudParentPath, item.size)
          : registry.openDocumentWithContentsOf(item.url) != nullptr;
  // An entry that fails to open leaves the recent list, unless the open ended at the password:
  // that file exists and can be tried again.
  if (!opened && !s_OpenErrorPassword)
    YSDocHooks::removeRecent(item);
  s_OpenErrorPassword = false;
  return opened;
}

void YSDoc::ExamineDocClose(YSDoc* doc)
{
  // The outside document-examination service, when a plug-in serves it.
  static HFT examineDoc = nullptr;
  // The lookup repeats on each call until it finds a table, so a plug-in that registers late is
  // still found; after that the static keeps it.
  if (!examineDoc)
    CallInEngineFrame(
        [] { examineDoc = DUGetHFTByNameAndVersion(DUAtomFromString("ExamineDoc"), 1); });
  if (!examineDoc || !doc || !examineDoc[1])
    return;
  using Proc = void (*)(DVDoc, DUBool);
  reinterpret_cast<Proc>(examineDoc[1])(doc->dvDoc(), 1);
}

bool YSDoc::CheckDocCount(bool alert)
{
  return DVDocBelowOpenLimit(alert);
}

DUBool YSDoc::DefaultPDAuthProcEx(DDDoc doc, void* clientData)
{
  // clientData, when given, is a password as a C string. It is tried first, and one that opens the
  // document is remembered in YSDocPassword; a wrong one falls through to the prompts.
  if (clientData && DDDocAuthorize(doc, static_cast<int32_t>(DD_PERM_OPEN), clientData) != 0) {
    YSDocPassword::shared().addPassword(doc, static_cast<const char*>(clientData));
    return 1;
  }
  // Up to three prompts through the viewer's password request.
  return DVAuthOpen(doc, clientData);
}

// Ends in one of four ways. An opened file goes on to openFromPDDoc; a password given up returns
// null without a message; a file that is not PDF gets the message and then a try at conversion;
// other errors get the message and null.
YSDoc* YSDoc::openFromFile(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                           DDAuthProcEx authProc, void* authClientData,
                           const CloudItemURL& cloudURL,
                           const QList<CloudDrivePathItem>& cloudParentPath)
{
  s_OpenErrorPassword = false;
  DDDoc pdDoc = nullptr;
  const bool opened = CallInEngineFrame([&] {
    Notify_DVDocWillOpenFromFile(path, fileSys);
    pdDoc = DDDocOpenEx(path, fileSys, authProc ? authProc : &YSDoc::DefaultPDAuthProcEx,
                        authClientData, 1);
  });
  if (opened) {
    StartupTrace::mark("doc-engine-open");
    return openFromPDDoc(pdDoc, tempTitle, cloudURL, cloudParentPath);
  }

  const DUErrorCode code = DCGetExceptionErrorCode();
  if (code == DU_ERR_PASSWORD) {
    // The user gave up on the password: nothing to tell.
    s_OpenErrorPassword = true;
    Notify_DVDocDidOpen(nullptr, code);
    return nullptr;
  }
  YuShowErrorMessage();
  Notify_DVDocDidOpen(nullptr, code);
  if (code != DU_ERR_NOT_PDF)
    return nullptr;

  // Not PDF: the to-PDF conversion handlers may read it.
  const QString displayPath = NSStringFromASPath(fileSys, path);
  DDDoc converted = nullptr;
  int32_t result = 0;
  const bool ran = CallInEngineFrame([&] {
    _t_StatusMonitorProcs monitor{};
    monitor.size = sizeof monitor;
    monitor.progMon = DVAppGetDocProgressMonitor(&monitor.progMonClientData);
    monitor.cancelProc = DVAppGetCancelProc(&monitor.cancelProcClientData);
    monitor.reportProc = reinterpret_cast<void*>(DVAppGetReportProc(&monitor.reportProcClientData));
    // Without a hook, result stays 0 and the test below ends in the failure alert.
    if (YSDocHooks::convertToPDF)
      result = YSDocHooks::convertToPDF(4, path, fileSys, &converted, &monitor);
  });
  // Success needs all three: no engine exception, result 1 and a document. A handler that set
  // converted and still failed has handed it over, so it is closed here.
  if (!ran || result != 1 || !converted) {
    if (converted)
      nPDDocClose(converted);
    AVAlertNoteString(YSLocalizedFormat("error_open_file_failure", {displayPath}));
    return nullptr;
  }
  // Unsaved work of the user's; the converted file is the engine's to drop.
  CallInEngineFrame([&] { DDDocSetFlags(converted, DD_DOC_MODIFIED | DD_DOC_DELETE_ON_CLOSE); });
  const QString convertedName = QFileInfo(NSStringFromPDDoc(converted)).fileName();
  // The path is empty and temp is true, so the converted file stays out of the recent files and
  // save() goes to Save As instead of writing to the engine's file.
  return openFromPDDocWithPath(converted, QString(), convertedName, true);
}

YSDoc* YSDoc::openFromPDDoc(DDDoc pdDoc, DUText tempTitle, const CloudItemURL& cloudURL,
                            const QList<CloudDrivePathItem>& cloudParentPath)
{
  if (!pdDoc)
    return nullptr;
  const QString path = NSStringFromPDDoc(pdDoc);
  QString title = tempTitle ? NSStringFromASText(tempTitle) : QString();
  const bool temp = !title.isEmpty();
  // A cloud document's title is left empty here, so that openFromPDDocWithPath takes the cloud
  // item's name. Otherwise the file name serves: "/docs/a.pdf" without tempTitle gives "a.pdf" and
  // temp false.
  if (title.isEmpty() && cloudURL.isEmpty())
    title = QFileInfo(path).fileName();
  return openFromPDDocWithPath(pdDoc, path, title, temp, cloudURL, cloudParentPath);
}

YSDoc* YSDoc::openFromASFile(DUFile file, DUText tempTitle)
{
  DDDoc pdDoc = nullptr;
  const bool opened = CallInEngineFrame([&] {
    DUFileSys fileSys = DUFileGetFileSys(file);
    // The acquired path serves the notification alone and is released right after it; the open
    // itself works from the DUFile.
    DUPathName path = DUFileAcquirePathName(file);
    Notify_DVDocWillOpenFromFile(path, fileSys);
    DUFileSysReleasePath(fileSys, path);
    pdDoc = DDDocOpenFromDUFileEx(file, &YSDoc::DefaultPDAuthProcEx, nullptr, 1);
  });
  if (!opened) {
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_open_file_failure")));
    Notify_DVDocDidOpen(nullptr, DCGetExceptionErrorCode());
    return nullptr;
  }
  return openFromPDDoc(pdDoc, tempTitle);
}

YSDoc* YSDoc::openFromPDDocWithPath(DDDoc pdDoc, const QString& path, const QString& title,
                                    bool temp, const CloudItemURL& cloudURL,
                                    const QList<CloudDrivePathItem>& cloudParentPath)
{
  if (!pdDoc)
    return nullptr;
  CallInEngineFrame([&] { Notify_DVDocWillOpenFromDDDoc(pdDoc); });

  QString shownTitle = title;
  if (shownTitle.isEmpty()) {
    if (!cloudURL.isEmpty())
      shownTitle = cloudURL.cloudDriveItemName();
    else if (!path.isEmpty())
      shownTitle = QFileInfo(path).fileName();
  }

  auto* doc = new YSDoc;
  doc->setPdDoc(pdDoc);
  doc->setFilePath(path);
  doc->setFileTitle(shownTitle);
  doc->setTemp(temp);
  doc->setCloud(cloudURL, cloudParentPath);
  doc->loadViewerPref();
  if (s_bAutoShow)
    return doc;

  // Noted before show(), which can change the active window: the full-screen state and the window
  // used at the end are those from before the new tab.
  const DVWindow noted = YSDoc::activeAppWindow();
  const bool frameWasFullScreen = YSDoc::windowIsFullScreen(noted);

  YSDocumentController::shared().addWithDoc(doc);
  doc->lockFullScreen(true);
  doc->show();
  doc->lockFullScreen(false);
  StartupTrace::mark("doc-tab-shown");

  int32_t pageMode = 0;
  const bool restored = doc->afterShowing(frameWasFullScreen, &pageMode);
  StartupTrace::mark("doc-view-placed");

  if (!cloudURL.isEmpty()) {
    YSDocHooks::addRecentCloudFile(cloudURL, path, cloudParentPath);
  } else if (!path.isEmpty() && !temp) {
    addRecent(path);
  }
  Notify_DVDocDidOpen(doc->dvDoc(), 0);

  // A frame that was in full screen wins, with its noted window. Otherwise the document's own
  // full-screen mode applies, but not over a view that was restored.
  if (frameWasFullScreen)
    enterFullScreen(doc, noted);
  else if (!restored && pageMode == DD_PAGE_MODE_FULL_SCREEN)
    enterFullScreen(doc, nullptr);
  return doc;
}

bool YSDoc::afterShowing(bool frameWasFullScreen, int32_t* pageMode)
{
  // The view mode first, then the open action: once per opening.
  windows_->initViewMode();
  performOpenAction();
  *pageMode = pageModeOf(pdDoc_);
  placeWindow(this, frameWasFullScreen, *pageMode);
  updateTitle();
  // Comes after placeWindow, so fitting and centring cannot disturb the restored view; the result
  // lets the caller prefer that view to the document's full-screen mode.
  const bool restored = windows_->restoreView();
  windows_->initPageNumber();
  windows_->focusPageView();
  return restored;
}

// Null means that nothing was replaced. *cancel becomes 1 when saveModified refuses and is
// otherwise left untouched, so a caller that sets it to 0 beforehand can tell a refusal from a
// failed open.
DVDoc YSDoc::openAnotherFile(DUPathName path, bool noSaveOldFile, DUFileSys fileSys, DUBool* cancel)
{
  if (windows_->numDocViewControllers() <= 1) {
    if (cancel && !YSDocHooks::isInPackage(this))
      windows_->saveLastView();
    ExamineDocClose(this);
    if (!saveModified(noSaveOldFile)) {
      if (cancel)
        *cancel = 1;
      return nullptr;
    }
  }

  // The lock must span just this call: left set, later opens would return documents that are not
  // shown. If the open fails, this document stays in its tab.
  lockShow();
  YSDoc* replacement = openFromFile(path, fileSys);
  unlockShow();
  if (!replacement)
    return nullptr;
  if (replacement == this)
    return dvDoc();
  if (!windows_->hasFrameWindow())
    return replacement->dvDoc();
  // Read before replaceIn, so that it is the state of the frame as this document left it.
  const bool frameWasFullScreen = windowIsFullScreen(activeAppWindow());
  windows_->uninitPageNumber();
  if (!windows_->replaceIn(replacement))
    return replacement->dvDoc();
  replacement->requestDocumentScripts();

  int32_t pageMode = 0;
  replacement->afterShowing(frameWasFullScreen, &pageMode);
  if (!replacement->getFilePath().isEmpty() && !replacement->isTemp())
    addRecent(replacement->getFilePath());

  // The tab is the replacement's now; this document leaves without asking.
  close(true);
  // Registration and the DidOpen notification were skipped under the lock; they are made up for
  // here, once the replacement has the tab.
  YSDocumentController::shared().addWithDoc(replacement);
  Notify_DVDocDidOpen(replacement->dvDoc(), 0);

  if (frameWasFullScreen)
    enterFullScreen(replacement, activeAppWindow());
  else if (pageMode == DD_PAGE_MODE_FULL_SCREEN)
    enterFullScreen(replacement, nullptr);
  return replacement->dvDoc();
}
