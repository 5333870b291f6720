/*
 * Builds a script action in two steps: it creates a "JavaScript" action, then puts the script into
 * the action's dictionary as a string.
 */
#include "JavaScript/JSScriptAction.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

DDAction JSNewScriptAction(DDDoc doc, const std::string& script)
{
  const DDAction action = DDActionNew(doc, DUAtomFromString("JavaScript"));
  if (!DDActionIsValid(action))
    return DDAction{};
  const DabObj dict = DDActionGetDabObj(action);
  // The length is passed explicitly, so zero bytes inside the script, as in UTF-16 text, count as
  // content.
  DabDictPut(dict, DUAtomFromString("JS"),
             DabNewString(DabObjGetDoc(dict), 0, script.data(), int32_t(script.size())));
  return action;
}
