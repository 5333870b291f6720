/*
 * Copies annotations between documents in two layers: DVDocCopyAnnot hands the work to the Copy
 * procedure of the annotation's handler, and such a procedure can call DVDocCopyAnnotCommon for
 * the shared entries. Both make the same check first, so either may be called directly.
 */
#include "DVAPI/DVDocAnnotCopy.h"

#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocImpl.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

bool mayCopy(DVDoc fromDoc, DDAnnot annot, DVDoc toDoc)
{
  return fromDoc && toDoc && nPDAnnotIsValid(annot) &&
         (nPDDocGetPermissions(DVDocToImpl(toDoc)->pdDoc()) & 8) != 0;
}

} // namespace

DDAnnot DVDocCopyAnnot(DVDoc fromDoc, DDAnnot annot, DVDoc toDoc)
{
  if (!mayCopy(fromDoc, annot, toDoc))
    return DDAnnotFromDabObj(DabNewNull());
  DVAnnotHandler handler = DVAnnotGetHandler(annot);
  if (!handler || !handler->Copy)
    return DDAnnotFromDabObj(DabNewNull());
  return handler->Copy(handler, fromDoc, annot, toDoc);
}

DDAnnot DVDocCopyAnnotCommon(DVDoc fromDoc, DDAnnot annot, DVDoc toDoc)
{
  const DDAnnot none = DDAnnotFromDabObj(DabNewNull());
  if (!mayCopy(fromDoc, annot, toDoc))
    return none;
  DDDoc toPD = DVDocToImpl(toDoc)->pdDoc();
  const DabObj source = DDAnnotGetDabObj(annot);
  const DabObj copy = DabNewDict(toPD, DabObjIsIndirect(source), 12);
  auto copyKey = [&](const char* key, bool always) {
    const DUAtom atom = DUAtomFromString(key);
    const DabObj value = DabDictGet(source, atom);
    if (DabObjGetType(value) == DAB_T_NULL) {
      if (always)
        DabDictPut(copy, atom, DabNewNull());
      return;
    }
    DabDictPut(copy, atom, nCosObjCopy(value, toPD, 1));
  };
  for (const char* key : {"Type", "Subtype", "Rect"})
    copyKey(key, true);
  // Keys outside these lists, such as Contents, are not carried over here; a type's Copy procedure
  // has to add those it needs.
  for (const char* key : {"Border", "C", "T", "M", "F", "H", "AS", "BS"})
    copyKey(key, false);
  // Not left to copyKey: the actions must pass through their own handlers, which also brings the
  // loop check for "Next" chains.
  const DUAtom aa = DUAtomFromString("AA");
  const DabObj actions = DabDictGet(source, aa);
  if (DabObjGetType(actions) == DAB_T_DICT) {
    const DabObj copiedActions = DabNewDict(toPD, DabObjIsIndirect(actions), 4);
    DabDictPut(copy, aa, copiedActions);
    DVDocCopyAdditionalActions(fromDoc, actions, toDoc, copiedActions);
  }
  return DDAnnotFromDabObj(copy);
}
