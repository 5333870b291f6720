// What the "Doc" class's members share: its forms of the named-argument
// reader and the privilege check, the name-tree and Info enumerations that
// make script objects, the base URL, an open through the user's choice,
// temporary file names and PDF dates.
#pragma once

#include "JavaScript/ESHFT.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <string>

class QDateTime;

namespace JSDoc {

// Every named argument is looked up: a missing one is stored as the empty
// value. Answers n less the names that were missing.
int32_t GetArgument(ESContext cx, ESObject args, const char* const* names, int32_t n,
                    ESValue* values);
// Whether the event of the object's own document is one of the (type, name)
// pairs of the list (count strings). Refused without a document and while
// no event is in progress.
DUBool EventCheck(ESContext cx, ESObject doc, const char* const* list, int32_t count);

} // namespace JSDoc

// The client of CosObjEnumData and CosObjEnumIcon: at most capacity values.
struct JSObjEnumClient {
  ESValue* values;
  int32_t count;
  int32_t capacity;
  ESContext cx;
};
// Name-tree enumeration procedures: a "Data" or "Icon" object per entry,
// whose private data are the key and the value. Always go on.
DUBool CosObjEnumData(DabObj key, DabObj value, void* client);
DUBool CosObjEnumIcon(DabObj key, DabObj value, void* client);

struct JSInfoEnumClient {
  ESContext cx;
  ESObject info;
};
// Info-dictionary enumeration procedure: one string property on the info
// object per entry that its own properties do not already serve.
DUBool s_InfoEnum(DabObj key, DabObj value, void* client);

// The catalog's /URI /Base as UTF-8; "" when missing or unreadable.
std::string sGetBaseURLFromDoc(DVDoc doc);
// Opens a PDF only as the user confirms it in the open dialog, which starts
// at path. Owned: close with DDDocClose; null on cancel or failure.
DDDoc sandBox_PDDocOpen(const char* path);
// folder + "/" + name + extension, or with "(1)", "(2)", ... before the
// extension when taken. The extension comes with its dot.
std::string UniqueFileName(const std::string& folder, std::string name, const char* extension);
// A name that is free in a fresh temporary folder.
std::string GenerateTempFileName(const char* name, const char* extension);
// "D:YYYYMMDDHHmmSS+HH'mm'" in the date's own zone.
std::string LocalTimeToPDFTime(const QDateTime& date);
