#include "JavaScript/JSScriptAction.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <memory>

DDAction JSNewScriptAction(DDDoc doc, DUText script)
{
  const DDAction action = DDActionNew(doc, DUAtomFromString("JavaScript"));
  if (!DDActionIsValid(action))
    return DDAction{};
  int32_t length = 0;
  // Freed also when the engine raises below.
  const std::unique_ptr<char, decltype(&DUfree)> bytes(DUTextGetDDTextCopy(script, &length),
                                                       &DUfree);
  const DabObj dict = DDActionGetDabObj(action);
  const DabObj js =
      DabNewString(DabObjGetDoc(dict), 0, bytes ? bytes.get() : "", bytes ? length : 0);
  DabDictPut(dict, DUAtomFromString("JS"), js);
  return action;
}
