/*
 * Converts between the destination record and the objects a PDF keeps for it. Reading starts at an
 * action's "D" and ends in YuReadDestInfo, which copies a name or resolves the page, fit type,
 * rectangle and zoom. Writing goes through destValue, which picks a name string or an array from
 * YuCreateDestination, and putDest, which stores it. Look-ups by name and the list of names both
 * work on the "Dests" name tree. The public functions that touch the document catch engine errors
 * themselves, except YuReadDestInfo, which needs a frame around it.
 */
#include "BuildinAction/YuDestination.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QByteArray>

#include <cstring>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

DabObj nullObject()
{
  return DabNewNull();
}

// The destination that a name-tree value holds: "D" of a dictionary, or
// the value itself.
DDViewDest valueDest(DabObj value)
{
  // A dictionary in the name tree keeps its destination under "D" just as an action does, so the
  // action reader is used on it first.
  DDViewDest dest = DDActionGetDest(DDActionFromDabObj(value));
  if (!DDViewDestIsValid(dest))
    dest = DDViewDestFromDabObj(value);
  return dest;
}

// "D" as the record says: a direct string of the name, or a new array.
DabObj destValue(DabObj actionDict, const _t_DVDestInfo* info, DDDoc doc, int16_t remote)
{
  // A name takes precedence: once namedDest is set, the page, fit type and rectangle of the record
  // are ignored. The length is passed along, so a name with zero bytes inside, as UTF-16 text has,
  // is kept whole.
  if (info->namedDest)
    return DabNewString(DabObjGetDoc(actionDict), 0, info->namedDest, info->nameLength);
  return YuCreateDestination(doc, info, remote);
}

// The value is built before this is entered, so an error raised while making a name string leaves
// the old "D" in place.
void putDest(DabObj actionDict, DabObj value)
{
  const DUAtom key = atom("D");
  if (DabDictKnown(actionDict, key))
    DabDictRemove(actionDict, key);
  DabDictPut(actionDict, key, value);
}

} // namespace

_t_DVDestInfo YuNewDestInfo()
{
  // Zeroing leaves namedDest null, so the record stands for an explicit destination on page 0 with
  // zoom 0, which YuGetZoomString names as the inherited zoom.
  _t_DVDestInfo info{};
  info.size = sizeof info;
  info.fitType = atom("XYZ");
  return info;
}

QByteArray YuDestNameBytes(const QString& name)
{
  // Both the text and the byte copy made from it are owned here and released once QByteArray has
  // its own copy. The explicit length matters because the bytes may contain zeros.
  DUText text = ASTextFromString(name);
  int32_t length = 0;
  char* bytes = DUTextGetDDTextCopy(text, &length);
  QByteArray result(bytes, length);
  DUfree(bytes);
  DUTextDestroy(text);
  return result;
}

DabObj YuCreateDestination(DDDoc doc, const _t_DVDestInfo* info, int16_t remote)
{
  if (!doc || !info)
    return nullObject();
  DabObj array = nullObject();
  DURING
  const DabDoc dab = DDDocGetDabDoc(doc);
  // Six elements are enough for the longest form, "FitR": the page, the fit name and four numbers.
  array = DabNewArray(dab, 1, 6);
  int32_t index = 0;
  if (remote) {
    // The page lies in another document, so it can be given by number but not by a reference to
    // its object.
    DabArrayInsert(array, index++, DabNewInteger(dab, 0, info->pageNum));
  } else {
    DURING
    if (info->pageNum >= 0 && info->pageNum < DDDocGetNumPages(doc)) {
      // A reference to the page object keeps the link on its page when others are inserted or
      // moved. The page is released once its object is in the array.
      DDPage page = DDDocAcquirePage(doc, info->pageNum);
      DabArrayInsert(array, index, DDPageGetDabObj(page));
      DDPageRelease(page);
      ++index;
    } else {
      // A number outside the document, such as -1 or the page count itself, is stored as it is.
      DabArrayInsert(array, index++, DabNewInteger(dab, 0, info->pageNum));
    }
    HANDLER
    END_HANDLER
  }
  DabArrayInsert(array, index++, DabNewName(dab, 0, info->fitType));
  // Each call appends at the shared index, so the order of the calls below is the order of the
  // numbers in the array.
  auto number = [&](DUFixed value) { DabArrayInsert(array, index++, DabNewFixed(dab, 0, value)); };
  const DUAtom fit = info->fitType;
  const _t_DUFixedRect& r = info->destRect;
  // PDF fixes the order left, top, zoom. With a zoom of 0x10000, which is 1.0 in 16.16 fixed
  // point, the array ends in /XYZ left top 1.0.
  if (fit == atom("XYZ")) {
    number(r.left);
    number(r.top);
    number(info->zoom);
  } else if (fit == atom("FitH") || fit == atom("FitBH")) {
    number(r.top);
  } else if (fit == atom("FitV") || fit == atom("FitBV")) {
    number(r.left);
  } else if (fit == atom("FitR")) {
    // PDF wants left, bottom, right, top here, which is not the order used for a device rectangle.
    number(r.left);
    number(r.bottom);
    number(r.right);
    number(r.top);
  }
  // "Fit" and "FitB" take no numbers in PDF: writing three would make the
  // destination malformed for other readers, so the array ends here.
  HANDLER
  array = nullObject();
  END_HANDLER
  return array;
}

DDViewDest YuGetResolvePDViewDest(DDDoc doc, const char* name, int32_t length)
{
  // A destination made of the null object is the answer for a missing argument, an unknown name
  // and an engine error alike.
  DDViewDest resolved = DDViewDestFromDabObj(nullObject());
  if (!doc || !name)
    return resolved;
  DURING
  DDNameTree tree = DDDocGetNameTree(doc, atom("Dests"));
  if (DDNameTreeIsValid(tree)) {
    const DabObj value = DDNameTreeGet(tree, name, length);
    if (DabObjGetType(value) != DAB_T_NULL)
      resolved = DDViewDestResolve(valueDest(value), doc);
  }
  HANDLER
  resolved = DDViewDestFromDabObj(nullObject());
  END_HANDLER
  return resolved;
}

// Answers 1 to go on with the walk and 0 to end it when there is no list. Keys that convert to
// empty text are left out, so the list can be shorter than the tree.
DUBool DestObjEnumProc(DabObj key, DabObj, void* names)
{
  auto* list = static_cast<QStringList*>(names);
  if (!list)
    return 0;
  const QString name = NSStringFromCosString(key);
  if (!name.isEmpty())
    list->append(name);
  return 1;
}

void YuGetNamedDests(DDDoc doc, QStringList& names)
{
  // Cleared before the document is checked, so a null document gives an empty list instead of the
  // caller's old names. An error during the walk keeps the names gathered up to then.
  names.clear();
  if (!doc)
    return;
  DURING
  DDNameTree tree = DDDocGetNameTree(doc, atom("Dests"));
  if (DDNameTreeIsValid(tree))
    DDNameTreeEnum(tree, &DestObjEnumProc, &names);
  HANDLER
  END_HANDLER
}

// The zoom is compared as 16.16 fixed point: 0x10000 is 1.0 and gives the actual size, 0 is
// inherited, and another value such as 0x8000 (one half) counts as custom. The zoom matters for
// "XYZ" alone; the other types are named by their fit.
QString YuGetZoomString(const _t_DVDestInfo* info)
{
  if (!info)
    return {};
  const DUAtom fit = info->fitType;
  const char* key = nullptr;
  if (fit == atom("Fit"))
    key = "action_zoom_fitpage";
  else if (fit == atom("FitH"))
    key = "action_zoom_fitwidth";
  else if (fit == atom("FitB") || fit == atom("FitBH") || fit == atom("FitBV"))
    key = "action_zoom_fitvisible";
  else if (fit == atom("XYZ"))
    key = info->zoom == 0x10000 ? "action_zoom_actualsize"
          : info->zoom == 0     ? "action_zoom_inheritzoom"
                                : "action_zoom_custom";
  else if (fit == atom("FitV"))
    key = "action_zoom_fitheight";
  else if (fit == atom("FitR"))
    key = "action_zoom_custom";
  return key ? LocalizedString::Lookup(QString::fromLatin1(key)) : QString();
}

void YuReadDestInfo(DDViewDest dest, DDDoc doc, _t_DVDestInfo* info)
{
  // The record is overwritten without freeing anything, so a name it already owns must be released
  // by the caller beforehand.
  std::memset(info, 0, sizeof *info);
  info->size = sizeof *info;
  const DabObj object = DDViewDestGetDabObj(dest);
  if (DabObjGetType(object) == DAB_T_STRING) {
    int32_t length = 0;
    const char* bytes = DabStringValue(object, &length);
    // One byte more than the length, zeroed, ends the name for readers that expect a terminator:
    // "Ch1" takes 4 bytes while nameLength stays 3.
    auto* name = static_cast<char*>(DUmalloc(static_cast<size_t>(length) + 1));
    std::memset(name, 0, static_cast<size_t>(length) + 1);
    std::memcpy(name, bytes, static_cast<size_t>(length));
    info->namedDest = name;
    info->nameLength = length;
  } else {
    DDViewDestGetAttr(DDViewDestResolve(dest, doc), &info->pageNum, &info->fitType, &info->destRect,
                      &info->zoom);
  }
}

void YuGetDestInfoFromAction(DDAction action, DDDoc doc, _t_DVDestInfo* info)
{
  if (!info)
    return;
  // Zeroed here as well as in YuReadDestInfo, because DDActionGetDest can raise before that
  // function is reached, and the caller must still find an empty record.
  std::memset(info, 0, sizeof *info);
  info->size = sizeof *info;
  DURING
  YuReadDestInfo(DDActionGetDest(action), doc, info);
  HANDLER
  END_HANDLER
}

void YuSetGoToInfoToAction(DDAction* action, const _t_DVDestInfo* info, DDDoc doc)
{
  if (!action || !info)
    return;
  DURING
  const DabObj object = DDActionGetDabObj(*action);
  // A dictionary is changed in place. Objects that are neither a dictionary nor an array are left
  // alone.
  const int32_t type = DabObjGetType(object);
  if (type == DAB_T_DICT) {
    putDest(object, destValue(object, info, doc, 0));
  } else if (type == DAB_T_ARRAY) {
    // The new action is handed over as the last step, so an error on the way leaves *action as it
    // was. Just the caller's handle changes here; storing the new action where the array stood is
    // up to the caller.
    const DDAction made = DDActionNew(doc, atom("GoTo"));
    const DabObj dict = DDActionGetDabObj(made);
    putDest(dict, destValue(dict, info, doc, 0));
    *action = made;
  }
  HANDLER
  END_HANDLER
}
