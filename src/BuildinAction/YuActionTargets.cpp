/*
 * Moves link targets between action dictionaries and the plain info records that the dialogs edit.
 * The readers fill a record from the dictionary, resolving file specifications against the
 * document's own file, and the writers replace the matching entries. Engine errors are caught
 * inside these functions and not reported, so after an error a record or dictionary may be only
 * partly filled. The embedded-target functions build on the remote-target ones and add the "T"
 * entry.
 */
#include "BuildinAction/YuActionTargets.h"

#include "BuildinAction/YSActionTargetInfo.h"
#include "BuildinAction/YuDestination.h"
#include "BuildinAction/YuUrlCoding.h"
#include "Common/NSStringUtil.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

bool isNull(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_NULL;
}

void removeKey(DabObj dict, const char* key)
{
  if (DabDictKnown(dict, atom(key)))
    DabDictRemove(dict, atom(key));
}

// "NewWindow" as an open-in value.
int32_t readOpenIn(DabObj dict)
{
  // A missing entry is kept apart from an explicit false: it means no choice was made, while false
  // means the same window.
  const DabObj value = DabDictGet(dict, atom("NewWindow"));
  if (isNull(value))
    return kYSOpenInDefault;
  return DabBooleanValue(value) ? kYSOpenInNewWindow : kYSOpenInSameWindow;
}

// Owns an engine path of the default file system.
struct OwnedPath {
  explicit OwnedPath(DUPathName p = nullptr) : path(p) {}
  ~OwnedPath()
  {
    if (path)
      DUFileSysReleasePath(nullptr, path);
  }
  // A copy would release the same path twice.
  OwnedPath(const OwnedPath&) = delete;
  OwnedPath& operator=(const OwnedPath&) = delete;
  DUPathName path;
};

DUPathName docFilePath(DDDoc doc)
{
  const QString path = NSStringFromPDDoc(doc);
  return path.isEmpty() ? nullptr : ASPathNameFromString(path);
}

// The file specification resolved against the document's file; empty
// without a valid one.
QString resolvedFileSpec(DDFileSpec spec, DDDoc doc)
{
  if (!DDFileSpecIsValid(spec))
    return {};
  // A document without a file path gives a null base.
  OwnedPath base(docFilePath(doc));
  OwnedPath resolved(DDFileSpecAcquireDUPath(spec, base.path));
  // The text is made before resolved goes out of scope and releases its path.
  return resolved.path ? NSStringFromASPath(DUGetDefaultFileSys(), resolved.path) : QString();
}

void putFileSpec(DabObj dict, DDDoc doc, const QString& path, bool relative)
{
  OwnedPath target(ASPathNameFromString(path));
  // With no base, because relative is false or the document has no file, the specification is made
  // from the target path alone.
  OwnedPath base(relative ? docFilePath(doc) : nullptr);
  const DDFileSpec spec =
      DDFileSpecNewFromDUPath(doc, DUGetDefaultFileSys(), target.path, base.path);
  removeKey(dict, "F");
  DabDictPut(dict, atom("F"), DDFileSpecGetDabObj(spec));
}

} // namespace

void YuGetGoToRInfoFromAction(DDAction action, DDDoc doc, YSGoToRInfo* info)
{
  if (!info)
    return;
  DURING
  const DabObj dict = DDActionGetDabObj(action);
  info->setNewWindow(readOpenIn(dict));
  // Without a valid specification the record keeps the filename it came with.
  const DDFileSpec spec = DDActionGetFileSpec(action);
  if (DDFileSpecIsValid(spec))
    info->setFilename(resolvedFileSpec(spec, doc));
  _t_DVDestInfo dest{};
  YuGetDestInfoFromAction(action, doc, &dest);
  info->setAvDestInfo(dest);
  // Releases what the reader put into dest, including a name block; it has to follow the call that
  // hands dest to info.
  DVDestInfoDestroy(&dest);
  HANDLER
  END_HANDLER
}

void YuGetGoToEInfoFromAction(DDAction action, DDDoc doc, YSGoToEInfo* info)
{
  if (!info || !DDActionIsValid(action))
    return;
  // Fills the shared fields first. "T" is read in a block of its own, so an error caught in the
  // first call does not keep it from being read.
  YuGetGoToRInfoFromAction(action, doc, info);
  DURING
  info->setObjT(DabDictGet(DDActionGetDabObj(action), atom("T")));
  HANDLER
  END_HANDLER
}

void YuSetGoToRInfoToAction(DabObj actionDict, const YSGoToRInfo* info, DDDoc doc)
{
  if (!info || !doc)
    return;
  DURING
  removeKey(actionDict, "NewWindow");
  // The default is written as no entry at all, which readOpenIn turns back into the default. A new
  // window is stored as true and the same window as false.
  if (info->newWindow() != kYSOpenInDefault)
    DabDictPut(actionDict, atom("NewWindow"),
               DabNewBoolean(DabObjGetDoc(actionDict), 0, info->newWindow() == kYSOpenInNewWindow));
  removeKey(actionDict, "F");
  if (!info->filename().isEmpty())
    putFileSpec(actionDict, doc, info->filename(), true);
  const _t_DVDestInfo& dest = info->destInfo();
  // A named destination is written as a string of exactly nameLength bytes, any other as an
  // explicit destination. The value is made before "D" is removed, so an error while making it
  // leaves the old "D" in place.
  DabObj value = dest.namedDest
                     ? DabNewString(DabObjGetDoc(actionDict), 0, dest.namedDest, dest.nameLength)
                     : YuCreateDestination(doc, &dest, 1);
  removeKey(actionDict, "D");
  DabDictPut(actionDict, atom("D"), value);
  HANDLER
  END_HANDLER
}

void YuSetGoToEInfoToAction(DabObj actionDict, const YSGoToEInfo* info, DDDoc doc)
{
  if (!info)
    return;
  // Replaces the entries shared with remote targets; "T" follows in its own block, so an error
  // caught there does not stop it.
  YuSetGoToRInfoToAction(actionDict, info, doc);
  DURING
  removeKey(actionDict, "T");
  DabDictPut(actionDict, atom("T"), info->objT());
  HANDLER
  END_HANDLER
}

QString YuGetGoToEFilePath(DDAction action, DDDoc doc)
{
  QString path;
  // An error while resolving gives the same empty path as an invalid specification.
  DURING
  path = resolvedFileSpec(DDActionGetFileSpec(action), doc);
  HANDLER
  path.clear();
  END_HANDLER
  return path;
}

void YuSetGoToRDefaultOpenIn(int32_t value)
{
  DVAppSetPrefInt("", "GoToR.OpenIn", value);
}

int32_t YuGetGoToRDefaultOpenIn()
{
  // Reads 0 until a value has been stored.
  return DVAppGetPrefInt("", "GoToR.OpenIn", 0);
}

void YuGetLaunchInfoFromAction(DDAction action, DDDoc doc, YSLaunchInfo* info)
{
  if (!info)
    return;
  DURING
  const DabObj dict = DDActionGetDabObj(action);
  if (DabObjGetType(dict) != DAB_T_DICT)
    return;
  info->setOpenMode(readOpenIn(dict));
  // A "Win" entry takes precedence: path and parameters then come from its "F" and "P" strings,
  // and the action's own file specification is used only without one. A missing "P" leaves the
  // record's parameters unchanged.
  const DabObj win = DabDictGet(dict, atom("Win"));
  if (isNull(win)) {
    const DDFileSpec spec = DDActionGetFileSpec(action);
    if (DDFileSpecIsValid(spec))
      info->setStrPath(resolvedFileSpec(spec, doc));
  } else {
    info->setStrPath(NSStringFromCosString(DabDictGet(win, atom("F"))));
    const DabObj param = DabDictGet(win, atom("P"));
    if (!isNull(param))
      info->setStrParam(NSStringFromCosString(param));
  }
  HANDLER
  END_HANDLER
}

void YuSetLaunchInfoToAction(DabObj actionDict, const YSLaunchInfo* info, DDDoc doc)
{
  if (!info || !doc)
    return;
  DURING
  // A temporary document's folder goes away: its targets are absolute.
  putFileSpec(actionDict, doc, info->strPath(), !DVDocIsTemp(DVDocFromDDDoc(doc)));
  const int32_t mode = info->openMode();
  // "NewWindow" is kept only for PDF targets with an explicit choice. Changing the target to
  // another kind of file, or the mode to the default, removes an entry written earlier.
  if (IsPDFFile(info->strPath()) && (mode == kYSOpenInNewWindow || mode == kYSOpenInSameWindow)) {
    removeKey(actionDict, "NewWindow");
    DabDictPut(actionDict, atom("NewWindow"),
               DabNewBoolean(DabObjGetDoc(actionDict), 0, mode == kYSOpenInNewWindow));
  } else {
    removeKey(actionDict, "NewWindow");
  }
  HANDLER
  END_HANDLER
}

QString YuGetURIInfoFromAction(DDAction action)
{
  return YuGetURIInfoFromActionEx(action, 0);
}

QString YuGetURIInfoFromActionEx(DDAction action, int32_t)
{
  QString uri;
  DURING
  const DabObj value = DabDictGet(DDActionGetDabObj(action), atom("URI"));
  if (!isNull(value)) {
    uri = NSStringFromCosString(value);
    // Undoes the encoding that YuSetURIInfoToAction applies. For other action types the text is
    // returned as stored, unless it contains a mail address link.
    if (uri.contains(QLatin1String("mailto:")) || DDActionGetSubtype(action) == atom("URI"))
      uri = UrlDecode(uri);
  }
  HANDLER
  uri.clear();
  END_HANDLER
  return uri;
}

void YuSetURIInfoToAction(DDAction action, const QString& uri, DDDoc)
{
  DURING
  const DabObj dict = DDActionGetDabObj(action);
  if (isNull(dict))
    return;
  removeKey(dict, "URI");
  // The length passed on is that of the UTF-8 bytes, which can exceed the number of characters.
  // The array has to stay alive until the string object has been made from it.
  const QByteArray bytes = UrlEncode(uri).toUtf8();
  DabDictPut(
      dict, atom("URI"),
      DabNewString(DabObjGetDoc(dict), 0, bytes.constData(), static_cast<int32_t>(bytes.size())));
  HANDLER
  END_HANDLER
}

void YuSetNameInfoToAction(DDAction action, const char* name, DDDoc doc)
{
  // Without a name or a document the action keeps its present "N".
  if (!name || !doc)
    return;
  DURING
  const DabObj dict = DDActionGetDabObj(action);
  if (isNull(dict))
    return;
  removeKey(dict, "N");
  DabDictPut(dict, atom("N"), DabNewName(DDDocGetDabDoc(doc), 1, DUAtomFromString(name)));
  HANDLER
  END_HANDLER
}
