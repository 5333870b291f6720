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
    const int32_t type = DabObjGetType(obj);
    if (type != DAB_T_DICT && type != DAB_T_STREAM)
      return DabNewNull();
    obj = DabDictGet(type == DAB_T_STREAM ? DabStreamDict(obj) : obj, DUAtomFromString(key));
  }
  return obj;
}

namespace {

// Bytes that read the same in PDFDocEncoding, UTF-16 aside, and UTF-8.
bool plainAscii(const char* bytes, int32_t length)
{
  for (int32_t i = 0; i < length; ++i)
    if (bytes[i] < 0x20 || bytes[i] > 0x7E)
      return false;
  return true;
}

// A string object's text; plain ASCII is taken as it is, without the
// round trip through the engine's text.
std::string stringText(DabObj string)
{
  int32_t length = 0;
  const char* bytes = DabStringValue(string, &length);
  if (bytes && plainAscii(bytes, length))
    return std::string(bytes, size_t(length));
  return GetCosStringValue(string);
}

} // namespace

std::string TextOf(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_STRING ? stringText(obj) : std::string();
}

std::string FileNameOf(DabObj fileSpec)
{
  const DabObj unicode = Lookup(fileSpec, {"UF"});
  if (DabObjGetType(unicode) == DAB_T_STRING)
    return stringText(unicode);
  return TextOf(Lookup(fileSpec, {"F"}));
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
