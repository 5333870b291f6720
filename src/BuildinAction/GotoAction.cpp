/*
 * Moves the view to the destination of a GoTo action, describes and edits such actions, and
 * carries them through copy and paste. The viewer callbacks work on an open DVDoc: a perform
 * resolves the destination, normalizes it and hands it to the document's YSDocViewState. The
 * engine callbacks pass a _t_DVDestInfo from copy to paste, and the destroy callback releases it.
 * Performs share the counter gNesting, which bounds actions that set off one another.
 */
#include "BuildinAction/GotoAction.h"

#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YSActGoToWindowController.h"
#include "BuildinAction/YuDestination.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDest.h"
#include "DocCore/YSDocViewState.h"
#include "Document/YSDoc.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

int32_t gNesting = 0;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Keeps the nesting count for the life of one perform.
class NestingScope {
public:
  // outer_ takes the count from before the increment, so the outermost perform sees 0. The tenth
  // one inside another sees 9 and is allowed; the eleventh sees 10 and is refused. The destructor
  // lowers the count for refused performs too, which keeps both steps paired.
  NestingScope() : outer_(gNesting++) {}
  ~NestingScope() { --gNesting; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
  bool allowed() const { return outer_ < kGoToMaxNesting; }

private:
  int32_t outer_;
};

void normalize(_t_DVDestInfo& info)
{
  if (info.fitType == atom("FitR")) {
    // PDF coordinates grow upwards, so top must not be below bottom. A rectangle with left 300 and
    // right 100 becomes left 100 and right 300.
    if (info.destRect.right < info.destRect.left)
      std::swap(info.destRect.left, info.destRect.right);
    if (info.destRect.top < info.destRect.bottom)
      std::swap(info.destRect.top, info.destRect.bottom);
  }
  // Larger zooms come from broken files: show the page at its size.
  if (DUFixedToFloat(info.zoom) > 64.0f)
    info.zoom = 0x10000;
}

void readResolved(DDViewDest dest, DDDoc doc, _t_DVDestInfo& info)
{
  // The destination is resolved against doc first, so the attributes read are those of the
  // resolved one.
  DDViewDestGetAttr(DDViewDestResolve(dest, doc), &info.pageNum, &info.fitType, &info.destRect,
                    &info.zoom);
}

void putLine(DUCab cab, const char* key, const QString& text)
{
  DUCabPutText(cab, key, ASTextFromString(text));
}

} // namespace

void GoToAVActionPerform(void*, DDAction action, DVDoc doc)
{
  _t_DVDestInfo info = YuNewDestInfo();
  DURING
  const DDDoc pdDoc = DVDocGetDDDoc(doc);
  // An error raised from here on ends the perform without a message, as the handler is empty.
  readResolved(DDActionGetDest(action), pdDoc, info);
  normalize(info);
  if (info.pageNum >= 0 && info.pageNum < DDDocGetNumPages(pdDoc)) {
    // A destination change may run further actions that come back here.
    NestingScope nesting;
    if (nesting.allowed()) {
      if (YSDocViewState* state = YSDocViewState::of(YSDoc::fromDVDoc(doc)))
        state->goTo(info);
    }
  }
  HANDLER
  END_HANDLER
}

DDAction GoToAVActionCopy(void*, DVDoc fromDoc, DDAction action, DVDoc toDoc)
{
  // The common copy comes first, then "D" is copied into the target document. The last argument of
  // DabObjCopy is 1 only when the two documents differ.
  DDAction copy = DVDocCopyActionCommon(fromDoc, action, toDoc);
  DURING
  const DabObj dest = DabDictGet(DDActionGetDabObj(action), atom("D"));
  const DDDoc target = DVDocGetDDDoc(toDoc);
  const DabObj copied = DabObjCopy(dest, DDDocGetDabDoc(target), fromDoc != toDoc ? 1 : 0);
  DabDictPut(DDActionGetDabObj(copy), atom("D"), copied);
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return copy;
}

int16_t GotoAVActionDoPropertiesEx(void*, DVDoc doc, DDAction* actions, int32_t count)
{
  return RunGoToActionDialog(doc, actions, count);
}

void GotoAVActionGetDetails(void*, DVDoc doc, DDAction action, DUCab details)
{
  // Created before DURING, so that the destroy call at the end runs on a valid record whether or
  // not an error was raised.
  _t_DVDestInfo info = YuNewDestInfo();
  DURING
  const DDViewDest dest = DDActionGetDest(action);
  const DabObj object = DDViewDestGetDabObj(dest);
  // A destination stored as a string is shown by its name alone; other forms are resolved to a
  // page and a zoom. Page numbers count from 0, so pageNum 4 is shown as 5.
  if (DabObjGetType(object) == DAB_T_STRING) {
    putLine(details, "1", YSLocalizedFormat("action_fmt_dest", {NSStringFromCosString(object)}));
  } else {
    readResolved(dest, DVDocGetDDDoc(doc), info);
    if (info.pageNum >= 0) {
      putLine(details, "0",
              YSLocalizedFormat("action_fmt_pagenum",
                                {QString::number(static_cast<uint32_t>(info.pageNum) + 1)}));
      putLine(details, "1", YSLocalizedFormat("action_fmt_zoom", {YuGetZoomString(&info)}));
    }
  }
  HANDLER
  END_HANDLER
  DVDestInfoDestroy(&info);
}

DUAtom GotoPDActionGetType(const _t_DDActionHandler*)
{
  return atom("GoTo");
}

DUBool GotoPDActionCanCopy(const _t_DDActionHandler*, DDAction)
{
  return 1;
}

void* GotoPDActionCopy(const _t_DDActionHandler*, DDAction action)
{
  auto* info = static_cast<_t_DVDestInfo*>(DUmalloc(sizeof(_t_DVDestInfo)));
  // The record is zeroed and its size set before anything can raise, so the handler can hand a
  // partly filled one to DVDestInfoDestroy.
  std::memset(info, 0, sizeof *info);
  info->size = sizeof *info;
  DURING
  const DDDoc doc = DDDocFromDabDoc(DabObjGetDoc(DDActionGetDabObj(action)));
  YuReadDestInfo(DDActionGetDest(action), doc, info);
  HANDLER
  DVDestInfoDestroy(info);
  DUfree(info);
  DURaise(ERRORCODE);
  END_HANDLER
  return info;
}

DUBool GotoPDActionCanPaste(const _t_DDActionHandler*, DDDoc, void*)
{
  return 1;
}

DDAction GotoPDActionPaste(const _t_DDActionHandler*, DDDoc doc, void* data)
{
  // Null data gives an action around a null object instead of an error.
  if (!data)
    return DDActionFromDabObj(DabNewNull());
  DDAction action{};
  DURING
  action = DDActionNew(doc, atom("GoTo"));
  YuSetGoToInfoToAction(&action, static_cast<const _t_DVDestInfo*>(data), doc);
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return action;
}

void GotoPDActionDestroyData(const _t_DDActionHandler*, void* data)
{
  if (!data)
    return;
  // What the record holds is released before the block itself, which GotoPDActionCopy took from
  // DUmalloc.
  DVDestInfoDestroy(static_cast<_t_DVDestInfo*>(data));
  DUfree(data);
}

void GotoPDActionDestroy(const _t_DDActionHandler*) {}

void InitGotoAction()
{
  _t_DVActionHandlerProcs procs{};
  procs.size = sizeof procs;
  procs.Perform = &GoToAVActionPerform;
  procs.Copy = &GoToAVActionCopy;
  procs.DoPropertiesEx = &GotoAVActionDoPropertiesEx;
  procs.GetDetails = &GotoAVActionGetDetails;

  // Static, unlike procs, because the engine record has to outlive this call.
  static _t_DDActionHandler engine{};
  engine.size = sizeof engine;
  engine.GetType = &GotoPDActionGetType;
  engine.CanCopy = &GotoPDActionCanCopy;
  engine.Copy = &GotoPDActionCopy;
  engine.CanPaste = &GotoPDActionCanPaste;
  engine.Paste = &GotoPDActionPaste;
  engine.DestroyData = &GotoPDActionDestroyData;
  engine.Destroy = &GotoPDActionDestroy;
  RegisterBuildinActionHandler("GoTo", "action_username_goto", &procs, &engine);
}
