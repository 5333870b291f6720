#include "Package/PackageObj.h"

#include "Common/TString.h"

#include <folvane/dab.h>
#include <folvane/du.h>

namespace package {

bool IsDict(DabObj obj)
{
  const int32_t type = DabObjGetType(obj);
  return type == DAB_T_DICT || type == DAB_T_STREAM;
}

DabObj Lookup(DabObj obj, std::initializer_list<const char*> keys)
{
  for (const char* key : keys) {
    if (!IsDict(obj))
      return DabNewNull();
    obj = DabDictGet(DabObjGetType(obj) == DAB_T_STREAM ? DabStreamDict(obj) : obj,
                     DUAtomFromString(key));
  }
  return obj;
}

std::string TextOf(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_STRING ? GetCosStringValue(obj) : std::string();
}

std::string FileNameOf(DabObj fileSpec)
{
  DabObj value = Lookup(fileSpec, {"UF"});
  if (DabObjGetType(value) != DAB_T_STRING)
    value = Lookup(fileSpec, {"F"});
  return TextOf(value);
}

int32_t IntegerOf(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_INTEGER ? DabIntegerValue(obj) : 0;
}

bool VisitedFolders::insert(DabObj obj)
{
  if (!DabObjIsIndirect(obj))
    return true;
  return ids_.insert(DabObjGetID(obj)).second;
}

} // namespace package
