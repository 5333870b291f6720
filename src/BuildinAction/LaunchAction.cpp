/*
 * Opens the file a Launch action names, after checking it and asking the user, and lets such
 * actions be edited, described, copied and pasted. A perform turns the stored name into an
 * absolute path, refuses what may not be opened, and asks. A PDF then travels in a LaunchRequest
 * to LaunchDelayExecute, which picks the window; another file goes straight to YuOpenExternalURL.
 * The engine callbacks carry a YSLaunchInfo from copy to paste.
 */
#include "BuildinAction/LaunchAction.h"

#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YSActionDialogParts.h"
#include "BuildinAction/YSActionTargetInfo.h"
#include "BuildinAction/YSOpenPreferenceWindowController.h"
#include "BuildinAction/YuActionTargets.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/NSStringUtil.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuExternalOpen.h"
#include "Common/YuRegularFile.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/IdleProc.h"
#include "DVAPI/YuUserContext.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <new>

namespace {

constexpr const char* kLaunchAlert = "ActLaunchAlert";
constexpr int32_t kIconQuestion = 3;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Allocated with DUmalloc, which runs no constructors, so the path is held through a pointer to a
// QString made with new. LaunchDelayExecute owns the request and frees both parts.
struct LaunchRequest {
  QString* path;
  int32_t openMode;
  DDDoc doc;
};

// Asks with the absolute path; only a PDF, which opens in the viewer, may
// be remembered.
int32_t askToOpen(const QString& path, bool pdf)
{
  // Any stored answer other than 0 is returned without showing the alert. For other files the
  // stored answer is not even read, so they are asked about each time.
  if (pdf) {
    const int32_t remembered = DVAlertGetPref(kLaunchAlert);
    if (remembered != 0)
      return remembered;
  }
  DUOwnedText message(ASTextFromString(YSLocalizedFormat("action_warning_openfile", {path})));
  _t_DVAlertParams params{};
  params.size = sizeof params;
  params.iconType = kIconQuestion;
  params.message = message.get();
  params.buttonSet = 2;
  params.checkBoxShown = pdf ? 1 : 0;
  const int32_t answer = DVAlertWithParams(&params);
  // Only the answer 1, the one the caller goes ahead on, is stored. Ticking the box while refusing
  // therefore does not turn into a lasting refusal.
  if (pdf && answer == 1 && params.checkBoxState)
    DVAlertSetPref(kLaunchAlert, 1);
  return answer;
}

void copyEntry(DabObj from, DabObj to, const char* key, DabDoc target, bool otherDoc)
{
  // A key the source lacks is left alone in the copy, so no null entry is written for it.
  if (DabDictKnown(from, atom(key)))
    DabDictPut(to, atom(key), DabObjCopy(DabDictGet(from, atom(key)), target, otherDoc ? 1 : 0));
}

DUAtom launchType(const _t_DDActionHandler*)
{
  return atom("Launch");
}

DUBool yes(const _t_DDActionHandler*, DDAction)
{
  return 1;
}

DUBool yesPaste(const _t_DDActionHandler*, DDDoc, void*)
{
  return 1;
}

void* engineCopy(const _t_DDActionHandler*, DDAction action)
{
  auto* info = new YSLaunchInfo;
  DURING
  YuGetLaunchInfoFromAction(action, DDDocFromDabDoc(DabObjGetDoc(DDActionGetDabObj(action))), info);
  // The record is deleted before the error is passed on, so the caller never receives a
  // half-filled one.
  HANDLER
  delete info;
  DURaise(ERRORCODE);
  END_HANDLER
  return info;
}

DDAction enginePaste(const _t_DDActionHandler*, DDDoc doc, void* data)
{
  if (!data)
    return DDActionFromDabObj(DabNewNull());
  DDAction action{};
  DURING
  action = DDActionNew(doc, atom("Launch"));
  YuSetLaunchInfoToAction(DDActionGetDabObj(action), static_cast<const YSLaunchInfo*>(data), doc);
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return action;
}

void destroyData(const _t_DDActionHandler*, void* data)
{
  // Matches the new in engineCopy; deleting null does nothing.
  delete static_cast<YSLaunchInfo*>(data);
}

void destroyHandler(const _t_DDActionHandler*) {}

} // namespace

QString LaunchTargetPath(DDAction action, DDDoc doc)
{
  YSLaunchInfo info;
  YuGetLaunchInfoFromAction(action, doc, &info);
  // With the document at /home/u/docs/a.pdf, the name ../b.pdf gives /home/u/b.pdf. A document
  // without a file has no folder, so the current directory stands in. Absolute names are only
  // cleaned of parts such as "..".
  const QString named = info.strPath();
  if (named.isEmpty())
    return {};
  if (QFileInfo(named).isAbsolute())
    return QDir::cleanPath(named);
  const QString docFile = NSStringFromPDDoc(doc);
  const QDir folder = docFile.isEmpty() ? QDir::current() : QFileInfo(docFile).absoluteDir();
  return QDir::cleanPath(folder.absoluteFilePath(named));
}

void LaunchAVActionPerform(void*, DDAction action, DVDoc doc)
{
  DURING
  const DDDoc pdDoc = DVDocGetDDDoc(doc);
  YSLaunchInfo info;
  YuGetLaunchInfoFromAction(action, pdDoc, &info);
  const QString path = LaunchTargetPath(action, pdDoc);
  const QFileInfo file(path);
  if (path.isEmpty() || !file.exists()) {
    // An action that also carries parameters ends here without a message; one without them reports
    // the path that was not found.
    if (info.strParam().isEmpty())
      AVAlertNoteString(YSLocalizedFormat("error_open_file_failure", {path}));
    FRAME_RETURN_VOID;
  }
  // A FIFO or device would keep the type checks below waiting.
  if (!file.isDir() && !YuIsRegularFile(path)) {
    AVAlertNoteString(YSLocalizedFormat("error_open_file_failure", {path}));
    FRAME_RETURN_VOID;
  }
  // Folders and programs are never opened from a document.
  if (file.isDir() || YuIsRunnableFile(path) || !YuEnsureSecurityScope(path, 1)) {
    AVAlertNoteString(YSLocalizedFormat("error_open_file_no_permission", {file.fileName()}));
    FRAME_RETURN_VOID;
  }
  // Decides both whether the answer may be remembered and which way the file is opened.
  const bool pdf = IsPDFFile(path) != 0;
  if (askToOpen(path, pdf) != 1)
    FRAME_RETURN_VOID;
  if (pdf) {
    auto* request = static_cast<LaunchRequest*>(DUmalloc(sizeof(LaunchRequest)));
    *request = {new QString(path), info.openMode(), pdDoc};
    // The open happens after this perform has returned, and from here the request belongs to
    // LaunchDelayExecute.
    YuDelayExecute(&LaunchDelayExecute, request);
    FRAME_RETURN_VOID;
  }
  // askToOpen has already put the question, which AskedByCaller reports.
  if (!YuOpenExternalURL(QUrl::fromLocalFile(path), "action_warning_openfile",
                         YuAskBeforeOpen::AskedByCaller))
    AVAlertNoteString(YSLocalizedFormat("error_open_file_failure", {path}));
  HANDLER
  END_HANDLER
}

void LaunchDelayExecute(void* data)
{
  if (!data)
    return;
  auto* request = static_cast<LaunchRequest*>(data);
  // The fields are copied out and the request freed before DURING, so an error during the open
  // cannot leave it behind.
  const QString path = *request->path;
  const int32_t mode = request->openMode;
  const DDDoc pdDoc = request->doc;
  delete request->path;
  DUfree(request);
  DURING
  const DUOwnedPath enginePath(ASPathNameFromString(path));
  const DVDoc doc = DVDocFromDDDoc(pdDoc);
  // Mode 2 asks for the same window and mode 1 for a new one; any other value, such as -1, follows
  // the preference. If the source document was closed meanwhile, doc is null and the file opens
  // separately whatever the mode.
  const bool inPlace = doc && DVAppGetActiveDoc() &&
                       (mode == 2 || (mode != 1 && DVAppGetPreference(kDVPrefOpenInPlace) != 0));
  if (inPlace)
    DVDocOpenAnotherFile(doc, enginePath.get(), 0, DUGetDefaultFileSys());
  else
    DVDocOpenFromFile(enginePath.get(), DUGetDefaultFileSys(), nullptr);
  HANDLER
  END_HANDLER
}

DDAction LaunchAVActionCopy(void*, DVDoc fromDoc, DDAction action, DVDoc toDoc)
{
  DDAction copy = DVDocCopyActionCommon(fromDoc, action, toDoc);
  DURING
  const DabObj source = DDActionGetDabObj(action);
  const DabDoc target = DDDocGetDabDoc(DVDocGetDDDoc(toDoc));
  // "NewWindow" and "F" are added to what the common copy made, each only if the source has it.
  copyEntry(source, DDActionGetDabObj(copy), "NewWindow", target, fromDoc != toDoc);
  copyEntry(source, DDActionGetDabObj(copy), "F", target, fromDoc != toDoc);
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return copy;
}

int16_t LaunchAVActionDoPropertiesEx(void*, DVDoc doc, DDAction* actions, int32_t count)
{
  // The result is 1 when the choice was accepted and 0 when nothing was chosen or a step failed.
  if (!actions || count <= 0)
    return 0;
  const DDDoc pdDoc = DVDocGetDDDoc(doc);
  YSLaunchInfo current;
  QString currentPath;
  DURING
  if (count == 1) {
    // Only a single action fills in the current values. With several selected they stay empty, so
    // the file dialog gets no starting file.
    YuGetLaunchInfoFromAction(actions[0], pdDoc, &current);
    currentPath = LaunchTargetPath(actions[0], pdDoc);
  }
  HANDLER
  END_HANDLER

  // The dialog starts at the edited action's file when it exists.
  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof params;
  params.flags = kDVOpenSaveAllowAllFlag;
  // These own the objects that params points to, so they must live until YSChooseFilesToOpen has
  // returned.
  DUOwnedPath folder;
  DUOwnedText name;
  if (!currentPath.isEmpty() && QFileInfo::exists(currentPath)) {
    folder = DUOwnedPath(ASPathNameFromString(QFileInfo(currentPath).absolutePath()));
    name = DUOwnedText(ASTextFromString(QFileInfo(currentPath).fileName()));
    params.initialPath = folder.get();
    params.initialFileName = name.get();
  }
  const QStringList chosen = YSChooseFilesToOpen(&params);
  const QString path = chosen.isEmpty() ? QString() : chosen.front();
  if (path.isEmpty())
    return 0;

  // Stays -1 for a file that is not a PDF, as only a PDF brings up the question about the window.
  int32_t openMode = -1;
  if (IsPDFFile(path)) {
    YSOpenPreferenceWindowController dialog;
    DVAppBeginModal(nullptr);
    const int64_t answer = dialog.runModal();
    DVAppEndModal();
    if (answer != 1)
      return 0;
    openMode = dialog.getOpenMode();
  }
  // Compares the stored name, not the resolved currentPath. A relative name therefore differs from
  // an absolute chosen path and is rewritten even when both mean the same file.
  if (count == 1 && current.strPath() == path && current.openMode() == openMode)
    return 1;
  YSLaunchInfo info;
  info.setStrPath(path);
  info.setOpenMode(openMode);
  // Each selected action gets the same path and mode.
  DURING
  for (int32_t i = 0; i < count; ++i)
    YuSetLaunchInfoToAction(DDActionGetDabObj(actions[i]), &info, pdDoc);
  HANDLER
  FRAME_RETURN(int16_t(0));
  END_HANDLER
  return 1;
}

void LaunchAVActionGetDetails(void*, DVDoc doc, DDAction action, DUCab details)
{
  DURING
  YSLaunchInfo info;
  YuGetLaunchInfoFromAction(action, DVDocGetDDDoc(doc), &info);
  // Shows the name as stored in the action, which may be relative, not the absolute path used for
  // opening.
  DUCabPutText(details, "0",
               ASTextFromString(YSLocalizedFormat("action_fmt_file", {info.strPath()})));
  HANDLER
  END_HANDLER
}

void InitLaunchAction()
{
  _t_DVActionHandlerProcs procs{};
  procs.size = sizeof procs;
  procs.Perform = &LaunchAVActionPerform;
  procs.Copy = &LaunchAVActionCopy;
  procs.DoPropertiesEx = &LaunchAVActionDoPropertiesEx;
  procs.GetDetails = &LaunchAVActionGetDetails;
  static _t_DDActionHandler engine{};
  engine.size = sizeof engine;
  engine.GetType = &launchType;
  engine.CanCopy = &yes;
  engine.Copy = &engineCopy;
  engine.CanPaste = &yesPaste;
  engine.Paste = &enginePaste;
  engine.DestroyData = &destroyData;
  engine.Destroy = &destroyHandler;
  RegisterBuildinActionHandler("Launch", "action_username_launch", &procs, &engine);
}
