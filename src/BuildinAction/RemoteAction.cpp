/*
 * Opens another file or an embedded PDF for GoToR and GoToE actions and shows the link's
 * destination there. A perform only queues a request; the matching delayed function later finds
 * the source document again, notes its zoom, opens the target and applies the destination. The
 * zoom has to be read before the open, since the source view may be replaced. For copy and paste
 * the engine callbacks pass info records, whose data pointer is always that of the YSGoToRInfo
 * base. Both types share the properties dialog and the registration.
 */
#include "BuildinAction/RemoteAction.h"

#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YSActGoToRWindowController.h"
#include "BuildinAction/YSActionTargetInfo.h"
#include "BuildinAction/YSPackageQueries.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAction/YuDestination.h"
#include "BuildinAction/YuVolumePaths.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuRegularFile.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVEmbedFileDoc.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/IdleProc.h"
#include "DVAPI/YuUserContext.h"
#include "DocCore/YSDocViewState.h"
#include "DocCore/YSViewHistorySteps.h"
#include "Document/YSDoc.h"
#include "Document/YSViewHistory.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QFileInfo>

#include <initializer_list>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Holds the DDDoc rather than the DVDoc, so that sourceStillOpen can look up later whether a
// viewer document still exists for it.
struct GoToRRequest {
  void* clientData;
  DDAction action;
  DDDoc doc;
};

struct GoToERequest {
  DDDoc doc;
  DDAction action;
};

// The document that performed the link, unless it was closed before the
// deferred open ran.
DVDoc sourceStillOpen(DDDoc pdDoc)
{
  const DVDoc doc = DVDocFromDDDoc(pdDoc);
  // The user is told here, so callers just return on null.
  if (!doc)
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("action_gotor_error")));
  return doc;
}

// Stays at zero when the source document has no page view.
struct SourceZoom {
  int32_t type = 0;
  DUFixed zoom = 0;
};

SourceZoom zoomOf(DVDoc doc)
{
  SourceZoom zoom;
  if (DVPageView view = DVDocGetPageView(doc)) {
    zoom.type = DVPageViewGetZoomType(view);
    zoom.zoom = DVPageViewGetZoom(view);
  }
  return zoom;
}

bool inRange(const _t_DVDestInfo& dest, DVDoc opened)
{
  // Page numbers count from 0, so a file of 10 pages accepts 0 to 9.
  return dest.pageNum >= 0 && dest.pageNum < DDDocGetNumPages(DVDocGetDDDoc(opened));
}

// A link that inherits the zoom shows its target at the zoom of the page
// the link was on.
void applyDest(DVDoc opened, DVPageView view, const _t_DVDestInfo& dest, const SourceZoom& zoom)
{
  if (YSDocViewState* state = YSDocViewState::of(YSDoc::fromDVDoc(opened)))
    state->land(dest);
  // In an XYZ destination a zoom of 0 means keep the current one. The source zoom is set after
  // landing, so that it is the one that remains.
  if (dest.fitType == atom("XYZ") && dest.zoom == 0)
    DVPageViewZoomTo(view, zoom.type, zoom.zoom);
}

void putLine(DUCab cab, const char* key, const QString& text)
{
  DUCabPutText(cab, key, ASTextFromString(text));
}

void putDestLines(DUCab details, const _t_DVDestInfo& dest)
{
  // A named destination is shown by name only, with no page or zoom line. The name is taken with
  // its stored length, so it does not depend on a terminator.
  if (dest.namedDest) {
    DUOwnedText name(DUTextFromSizedDDText(dest.namedDest, dest.nameLength));
    putLine(details, "1", YSLocalizedFormat("action_fmt_dest", {NSStringFromASText(name.get())}));
    return;
  }
  // Shown counting from 1: pageNum 0 appears as 1.
  putLine(details, "1",
          YSLocalizedFormat("action_fmt_pagenum", {QString::number(dest.pageNum + 1)}));
  putLine(details, "2", YSLocalizedFormat("action_fmt_zoom", {YuGetZoomString(&dest)}));
}

DDAction copyEntries(DVDoc fromDoc, DDAction action, DVDoc toDoc,
                     std::initializer_list<const char*> keys)
{
  DDAction copy = DVDocCopyActionCommon(fromDoc, action, toDoc);
  DURING
  const DabObj source = DDActionGetDabObj(action);
  const DabDoc target = DDDocGetDabDoc(DVDocGetDDDoc(toDoc));
  // Keys missing from the source are skipped, so the copy gains no null entries. The copy flag is
  // 1 only between different documents.
  for (const char* key : keys) {
    if (!DabDictKnown(source, atom(key)))
      continue;
    DabDictPut(DDActionGetDabObj(copy), atom(key),
               DabObjCopy(DabDictGet(source, atom(key)), target, fromDoc != toDoc ? 1 : 0));
  }
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return copy;
}

DDDoc actionDoc(DDAction action)
{
  // The engine's copy callback is given no document, so it is found through the action's own
  // dictionary.
  return DDDocFromDabDoc(DabObjGetDoc(DDActionGetDabObj(action)));
}

DUAtom goToRType(const _t_DDActionHandler*)
{
  return atom("GoToR");
}

DUAtom goToEType(const _t_DDActionHandler*)
{
  return atom("GoToE");
}

DUBool yes(const _t_DDActionHandler*, DDAction)
{
  return 1;
}

DUBool yesPaste(const _t_DDActionHandler*, DDDoc, void*)
{
  return 1;
}

void destroyRData(const _t_DDActionHandler*, void* data)
{
  // Serves GoToR and GoToE data alike, which is why GotoECopy converts its pointer to the base
  // type before handing it out.
  delete static_cast<YSGoToRInfo*>(data);
}

void destroyHandler(const _t_DDActionHandler*) {}

int16_t remoteProperties(void*, DVDoc doc, DDAction* actions, int32_t count)
{
  return RunGoToRActionDialog(doc, actions, count);
}

} // namespace

void GoToRPerform(void* clientData, DDAction action, DVDoc doc)
{
  auto* request = static_cast<GoToRRequest*>(DUmalloc(sizeof(GoToRRequest)));
  *request = {clientData, action, DVDocGetDDDoc(doc)};
  // Returns before anything is opened; GoToRDelayExecute takes over the request and frees it.
  YuDelayExecute(&GoToRDelayExecute, request);
}

void GoToRDelayExecute(void* data)
{
  auto* request = static_cast<GoToRRequest*>(data);
  const DDAction action = request->action;
  const DDDoc pdDoc = request->doc;
  // Freed as soon as its fields are copied out, so the early returns below have nothing to
  // release.
  DUfree(request);
  const DVDoc doc = sourceStillOpen(pdDoc);
  if (!doc)
    return;
  YSGoToRInfo info;
  DURING
  YuGetGoToRInfoFromAction(action, pdDoc, &info);
  const QString path = YuNormalizeGoToRPathForLaunch(info.filename());
  // Only an existing regular file the user may read is opened: a FIFO or
  // device would hang the open, an unreadable file fail without a word.
  if (path.isEmpty() || !YuIsRegularFile(path) || !YuEnsureSecurityScope(path, 1)) {
    AVAlertNoteString(YSLocalizedFormat("error_open_file_failure", {path}));
    FRAME_RETURN_VOID;
  }
  const SourceZoom zoom = zoomOf(doc);
  // An action that leaves the choice open follows the preference: nonzero means the same window, 0
  // a new one.
  int32_t openIn = info.newWindow();
  if (openIn == kYSOpenInDefault)
    openIn = DVAppGetPreference(kDVPrefOpenInPlace) ? kYSOpenInSameWindow : kYSOpenInNewWindow;
  const DUOwnedPath enginePath(ASPathNameFromString(path));
  DVDoc opened = nullptr;
  if (openIn == kYSOpenInSameWindow) {
    // The view history is locked while the file is replaced, then the earlier lock state is put
    // back. It goes to the new document, or to the old one if the open failed, so neither stays
    // locked by this call.
    const uint16_t previous = LockViewHistory(doc, 1);
    opened = DVDocOpenAnotherFile(doc, enginePath.get(), 0, DUGetDefaultFileSys());
    LockViewHistory(opened ? opened : doc, previous);
  } else {
    opened = DVDocOpenFromFile(enginePath.get(), DUGetDefaultFileSys(), nullptr);
  }
  if (!opened)
    FRAME_RETURN_VOID;
  const DVPageView view = DVDocGetPageView(opened);
  const _t_DVDestInfo& dest = info.destInfo();
  // A named destination skips the range test, which looks only at pageNum. A link to pageNum 12 in
  // a file of 10 pages is not applied, and the file keeps the view it opened with.
  const bool apply = dest.namedDest || inRange(dest, opened);
  if (apply && view) {
    DVPageViewCancelUseDestInfo(view);
    applyDest(opened, view, dest, zoom);
  } else if (view && openIn == kYSOpenInSameWindow) {
    // The history was locked during the open and no destination is applied, so the new view is
    // recorded here.
    PushViewHistory(view);
  }
  HANDLER
  END_HANDLER
}

DDAction GoToRCopy(void*, DVDoc fromDoc, DDAction action, DVDoc toDoc)
{
  return copyEntries(fromDoc, action, toDoc, {"D", "NewWindow", "F"});
}

void GotoRGetDetails(void*, DVDoc doc, DDAction action, DUCab details)
{
  YSGoToRInfo info;
  DURING
  YuGetGoToRInfoFromAction(action, DVDocGetDDDoc(doc), &info);
  putLine(details, "0",
          YSLocalizedFormat("action_fmt_file", {YuNormalizeGoToRPathForLaunch(info.filename())}));
  putDestLines(details, info.destInfo());
  HANDLER
  END_HANDLER
}

void* GotoRCopy(const _t_DDActionHandler*, DDAction action)
{
  // An error while reading is not passed on: the caller receives the record as far as it was
  // filled.
  auto* info = new YSGoToRInfo;
  DURING
  YuGetGoToRInfoFromAction(action, actionDoc(action), info);
  HANDLER
  END_HANDLER
  return info;
}

DDAction GotoRPaste(const _t_DDActionHandler*, DDDoc doc, void* data)
{
  // Null data, as when nothing was copied, gives an action around a null object.
  if (!data)
    return DDActionFromDabObj(DabNewNull());
  DDAction action{};
  DURING
  action = DDActionNew(doc, atom("GoToR"));
  YuSetGoToRInfoToAction(DDActionGetDabObj(action), static_cast<const YSGoToRInfo*>(data), doc);
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return action;
}

void GoToEPerform(void*, DDAction action, DVDoc doc)
{
  auto* request = static_cast<GoToERequest*>(DUmalloc(sizeof(GoToERequest)));
  *request = {DVDocGetDDDoc(doc), action};
  // As with GoToR, the open waits until this perform has returned.
  YuDelayExecute(&GoToEDelayExecute, request);
}

void GoToEDelayExecute(void* data)
{
  auto* request = static_cast<GoToERequest*>(data);
  const DDDoc pdDoc = request->doc;
  const DDAction action = request->action;
  DUfree(request);
  const DVDoc doc = sourceStillOpen(pdDoc);
  if (!doc)
    return;
  YSGoToEInfo info;
  DURING
  // A member shown in a portfolio tab reads its target from the portfolio.
  const DVDoc package = YSGetPackageQueries().packageDoc(doc);
  YuGetGoToEInfoFromAction(action, package ? DVDocGetDDDoc(package) : pdDoc, &info);
  const SourceZoom zoom = zoomOf(doc);
  // The open works from the action itself; info serves only for the destination applied
  // afterwards. An embedded target has no path to check here, and the window is not chosen in this
  // function.
  const DVDoc opened = DVDocOpenFromGoToEAction(doc, action);
  if (!opened)
    FRAME_RETURN_VOID;
  const _t_DVDestInfo& dest = info.destInfo();
  const DVPageView view = DVDocGetPageView(opened);
  // Without a page view, or with a page outside the opened file, the document stays as it opened.
  if (view && (dest.namedDest || inRange(dest, opened)))
    applyDest(opened, view, dest, zoom);
  HANDLER
  END_HANDLER
}

DDAction GoToECopy(void*, DVDoc fromDoc, DDAction action, DVDoc toDoc)
{
  // "T", which describes the embedded target, is the one key copied here that GoToR does not have.
  return copyEntries(fromDoc, action, toDoc, {"D", "NewWindow", "F", "T"});
}

void GotoEGetDetails(void*, DVDoc doc, DDAction action, DUCab details)
{
  YSGoToEInfo info;
  DURING
  YuGetGoToEInfoFromAction(action, DVDocGetDDDoc(doc), &info);
  // An embedded target is shown with a fixed localized label in place of a file name.
  putLine(details, "0",
          YSLocalizedFormat("action_fmt_file",
                            {LocalizedString::Lookup(QStringLiteral("action_pdf_attachment"))}));
  putDestLines(details, info.destInfo());
  HANDLER
  END_HANDLER
}

void* GotoECopy(const _t_DDActionHandler*, DDAction action)
{
  auto* info = new YSGoToEInfo;
  DURING
  YuGetGoToEInfoFromAction(action, actionDoc(action), info);
  // "T" is kept as an object beside the fields read above; GotoEPaste copies it into the receiving
  // document.
  info->setObjT(DabDictGet(DDActionGetDabObj(action), atom("T")));
  HANDLER
  END_HANDLER
  return static_cast<YSGoToRInfo*>(info);
}

DDAction GotoEPaste(const _t_DDActionHandler*, DDDoc doc, void* data)
{
  if (!data)
    return DDActionFromDabObj(DabNewNull());
  // Undoes the conversion in GotoECopy step by step: first to the base type that the void pointer
  // was made from, then to the derived one. Casting straight to YSGoToEInfo would rely on both
  // having the same address.
  const auto* info = static_cast<const YSGoToEInfo*>(static_cast<const YSGoToRInfo*>(data));
  DDAction action{};
  DURING
  action = DDActionNew(doc, atom("GoToE"));
  YuSetGoToEInfoToAction(DDActionGetDabObj(action), info, doc);
  // A null "T" is left out instead of being written as an entry. The copy flag is always 1, as
  // paste does not compare the documents.
  if (DabObjGetType(info->objT()) != DAB_T_NULL)
    DabDictPut(DDActionGetDabObj(action), atom("T"),
               DabObjCopy(info->objT(), DDDocGetDabDoc(doc), 1));
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return action;
}

namespace {

// GoToR and GoToE differ only in their procedures; the engine records
// live as long as the registry.
void registerRemote(const char* type, const char* uiNameKey, _t_DVActionHandlerProcs procs,
                    _t_DDActionHandler* engine)
{
  // procs is passed by value, so the shared fields go into a local copy, while engine is filled in
  // place because the caller's static record is the one registered. The caller must already have
  // set GetType, Copy and Paste, and the viewer's Perform, Copy and GetDetails.
  procs.size = sizeof procs;
  procs.DoPropertiesEx = &remoteProperties;
  engine->size = sizeof *engine;
  engine->CanCopy = &yes;
  engine->CanPaste = &yesPaste;
  engine->DestroyData = &destroyRData;
  engine->Destroy = &destroyHandler;
  RegisterBuildinActionHandler(type, uiNameKey, &procs, engine);
}

} // namespace

void InitGotoRAction()
{
  _t_DVActionHandlerProcs procs{};
  procs.Perform = &GoToRPerform;
  procs.Copy = &GoToRCopy;
  procs.GetDetails = &GotoRGetDetails;
  // GoToR and GoToE each need a static record of their own, since sharing one would let the second
  // registration overwrite the procedures of the first.
  static _t_DDActionHandler engine{};
  engine.GetType = &goToRType;
  engine.Copy = &GotoRCopy;
  engine.Paste = &GotoRPaste;
  registerRemote("GoToR", "action_username_gotor", procs, &engine);
}

void InitGotoEAction()
{
  _t_DVActionHandlerProcs procs{};
  procs.Perform = &GoToEPerform;
  procs.Copy = &GoToECopy;
  procs.GetDetails = &GotoEGetDetails;
  static _t_DDActionHandler engine{};
  engine.GetType = &goToEType;
  engine.Copy = &GotoECopy;
  engine.Paste = &GotoEPaste;
  registerRemote("GoToE", "action_username_gotoe", procs, &engine);
}
