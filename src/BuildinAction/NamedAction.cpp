/*
 * Carries Named actions through the engine's copy and paste as a plain character string. Copy
 * takes the name out of the action's dictionary, paste builds a new action from it, and the
 * destroy callback frees it.
 */
#include "BuildinAction/NamedAction.h"

#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YuActionTargets.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <cstring>

namespace {

bool isNull(DabObj obj)
{
  return DabObjEqual(obj, DabNewNull());
}

} // namespace

DUAtom NamedPDActionGetType(const _t_DDActionHandler*)
{
  return DUAtomFromString("Named");
}

DUBool NamedPDActionCanCopy(const _t_DDActionHandler*, DDAction)
{
  return 1;
}

void* NamedPDActionCopy(const _t_DDActionHandler*, DDAction action)
{
  // Declared outside DURING so that the handler can free it.
  char* copy = nullptr;
  DURING
  const DabObj dict = DDActionGetDabObj(action);
  if (!isNull(dict)) {
    const DabObj name = DabDictGet(dict, DUAtomFromString("N"));
    if (!isNull(name)) {
      const char* text = DUAtomGetString(DabNameValue(name));
      const size_t length = text ? std::strlen(text) : 0;
      // One byte more than the text, zeroed first, gives the terminator: NextPage has 8 characters
      // and takes 9 bytes. A name without text gives an empty string, not null.
      copy = static_cast<char*>(DUmalloc(length + 1));
      std::memset(copy, 0, length + 1);
      if (length)
        std::memcpy(copy, text, length);
    }
  }
  // Errors are not passed on; the caller gets null, as for an action without a name, and pasting
  // that gives an action around a null object.
  HANDLER
  if (copy)
    DUfree(copy);
  copy = nullptr;
  END_HANDLER
  return copy;
}

DUBool NamedPDActionCanPaste(const _t_DDActionHandler*, DDDoc, void*)
{
  return 1;
}

DDAction NamedPDActionPaste(const _t_DDActionHandler*, DDDoc doc, void* data)
{
  if (!data)
    return DDActionFromDabObj(DabNewNull());
  DDAction action{};
  DURING
  action = DDActionNew(doc, DUAtomFromString("Named"));
  YuSetNameInfoToAction(action, static_cast<const char*>(data), doc);
  HANDLER
  DURaise(ERRORCODE);
  END_HANDLER
  return action;
}

void NamedPDActionDestroyData(const _t_DDActionHandler*, void* data)
{
  if (data)
    DUfree(data);
}

void NamedPDActionDestroy(const _t_DDActionHandler*) {}

void InitNamedAction()
{
  static _t_DDActionHandler engine{};
  engine.size = sizeof engine;
  engine.GetType = &NamedPDActionGetType;
  engine.CanCopy = &NamedPDActionCanCopy;
  engine.Copy = &NamedPDActionCopy;
  engine.CanPaste = &NamedPDActionCanPaste;
  engine.Paste = &NamedPDActionPaste;
  engine.DestroyData = &NamedPDActionDestroyData;
  engine.Destroy = &NamedPDActionDestroy;
  // With no name key and no viewer procedures, only the engine half is registered.
  RegisterBuildinActionHandler("Named", nullptr, nullptr, &engine);
}
