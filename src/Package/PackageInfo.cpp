/*
 * Turns the collection dictionary into an SPackageInfo and writes schema fields back. readField
 * parses one schema entry, and normalise then sorts the fields and supplies missing built-in ones,
 * so columns can be looked up whatever the file holds. A field has two keys: asKey is the name
 * used in the dictionary, strKey the text that code searches by. The default schema is simply
 * normalise applied to an empty list. The colour functions at the end are independent of this and
 * choose between a light and a dark value.
 */
#include "Package/PackageInfo.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/TString.h"
#include "DVAPI/DVApp.h"
#include "Package/PackageKeys.h"
#include "Package/PackageObj.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <array>
#include <cstring>

using package::Lookup;

namespace {

// The arrays below are parallel: one row describes one built-in field across them. A larger count
// needs a new entry in each, since std::array fills missing text with null pointers, which would
// then reach strcmp and DUAtomFromString.
constexpr size_t kBuiltinCount = 6;
constexpr std::array<const char*, kBuiltinCount> s_szName = {
    "Name", "Description", "Modified", "Size", "Created", "Compressed size"};
constexpr std::array<const char*, kBuiltinCount> s_szSubType = {
    "F", "Desc", "ModDate", "Size", "CreationDate", "CompressedSize"};
constexpr std::array<const char*, kBuiltinCount> s_nIDUIText = {
    "IDS_PACKAGE_FIELD_NAME",          "IDS_PACKAGE_FIELD_DESC",
    "IDS_PACKAGE_FIELD_MODIFIED",      "IDS_PACKAGE_FIELD_SIZE",
    "IDS_PACKAGE_FIELD_CREATION_DATE", "IDS_PACKAGE_FIELD_COMPRESSED_SIZE"};
constexpr std::array<int32_t, kBuiltinCount> s_nOrder = {0, 1, 2, 3, 4, 5};
constexpr std::array<uint16_t, kBuiltinCount> s_bVisible = {1, 1, 1, 1, 0, 0};
constexpr std::array<uint16_t, kBuiltinCount> s_bEditable = {1, 1, 0, 0, 0, 0};
constexpr std::array<int, kBuiltinCount> s_fieldWidth = {200, 200, 150, 100, 150, 100};

bool subtypeIs(DUAtom subtype, std::initializer_list<const char*> names)
{
  for (const char* name : names)
    if (subtype == DUAtomFromString(name))
      return true;
  return false;
}

bool neverEditable(DUAtom subtype)
{
  return subtypeIs(subtype, {"ModDate", "Size", "CreationDate"});
}

bool neverRemovable(DUAtom subtype)
{
  return subtypeIs(subtype, {"F", "ModDate", "Size"});
}

// Text, number and date subtypes give 0, 1 and 2. The built-in subtypes give -1, which matches
// what normalise stores in the rows it adds.
int32_t valueTypeOf(DUAtom subtype)
{
  if (subtype == DUAtomFromString("S"))
    return 0;
  if (subtype == DUAtomFromString("N"))
    return 1;
  if (subtype == DUAtomFromString("D"))
    return 2;
  return -1;
}

std::string localized(const char* key)
{
  std::string text;
  LoadString(text, key);
  return text;
}

// Expects fields as readField leaves them, with strKey empty. The sort is stable, so fields with
// equal order keep the sequence in which the dictionary was read. Built-in fields are recognised
// by subtype and not by key, because a file may use its own key for them.
void normalise(std::vector<SCollectionField>& fields)
{
  std::stable_sort(
      fields.begin(), fields.end(),
      [](const SCollectionField& a, const SCollectionField& b) { return a.nOrder < b.nOrder; });
  for (SCollectionField& field : fields)
    field.strKey = DUAtomGetString(field.asKey);
  // Taken before the loop, which makes the list grow. Testing fields.size() further down would
  // show the first default column and hide those after it.
  const size_t present = fields.size();
  for (size_t row = 0; row < kBuiltinCount; ++row) {
    const DUAtom subtype = DUAtomFromString(s_szSubType[row]);
    auto found = std::find_if(fields.begin(), fields.end(),
                              [&](const SCollectionField& f) { return f.asSubtype == subtype; });
    if (found != fields.end()) {
      found->strName = localized(s_nIDUIText[row]);
      // asKey is left alone. A file field stored as FileName with subtype F gets strKey Name, so
      // GetFieldByIdentifier finds it by Name, while YuPackageFindSchemaField and YuWriteSchema
      // still use FileName.
      found->strKey = s_szName[row];
      continue;
    }
    SCollectionField field;
    field.asKey = DUAtomFromString(s_szName[row]);
    field.strKey = s_szName[row];
    field.asSubtype = subtype;
    field.strName = localized(s_nIDUIText[row]);
    field.nOrder = s_nOrder[row];
    // With no fields from the file, the default visibility applies: the first four rows are shown
    // and the last two hidden. If the file has a schema, a built-in field it leaves out is added
    // hidden, so its own choice of columns stands.
    field.bVisible = present == 0 ? s_bVisible[row] : 0;
    field.bEditable = s_bEditable[row];
    field.bRemovable = neverRemovable(subtype) ? 0 : 1;
    field.nValueType = -1;
    // Added rows go behind the sorted ones in table order; the list is not sorted again.
    fields.push_back(field);
  }
  // Covers the fields that came from the file, whose bRemovable still has its default of 1.
  for (SCollectionField& field : fields)
    if (neverRemovable(field.asSubtype))
      field.bRemovable = 0;
}

// Called for one key and value of the schema; answering true continues the enumeration. An entry
// that is missing or of the wrong type leaves the struct's default: visible, not editable, and an
// order of 2147483647, which sorts behind the fields with a smaller number.
DUBool readField(DabObj key, DabObj value, void* clientData)
{
  auto& fields = *static_cast<std::vector<SCollectionField>*>(clientData);
  const DUAtom keyAtom = DabNameValue(key);
  if (keyAtom == DUAtomFromString(package::kType))
    return true;
  SCollectionField field;
  field.asKey = keyAtom;
  const DabObj subtype = Lookup(value, {package::kSubtype});
  if (DabObjGetType(subtype) == DAB_T_NAME)
    field.asSubtype = DabNameValue(subtype);
  const DabObj name = Lookup(value, {package::kFieldName});
  if (DabObjGetType(name) == DAB_T_STRING)
    field.strName = GetCosStringValue(name);
  const DabObj order = Lookup(value, {package::kFieldOrder});
  if (DabObjGetType(order) == DAB_T_INTEGER)
    field.nOrder = DabIntegerValue(order);
  const DabObj visible = Lookup(value, {package::kFieldVisible});
  if (DabObjGetType(visible) == DAB_T_BOOLEAN)
    field.bVisible = DabBooleanValue(visible) ? 1 : 0;
  const DabObj editable = Lookup(value, {package::kFieldEditable});
  if (DabObjGetType(editable) == DAB_T_BOOLEAN)
    field.bEditable = DabBooleanValue(editable) ? 1 : 0;
  // Overrides the file's flag, so it has to come after the flag is read.
  if (neverEditable(field.asSubtype))
    field.bEditable = 0;
  field.nValueType = valueTypeOf(field.asSubtype);
  fields.push_back(field);
  return true;
}

// Ascending is the fallback for a missing array, a short one or an element that is not a boolean.
// With three sort fields and the array [false], the first sorts descending and the other two
// ascending.
bool ascendingAt(DabObj ascending, int32_t index)
{
  if (DabObjGetType(ascending) != DAB_T_ARRAY || index >= DabArrayLength(ascending))
    return true;
  const DabObj value = DabArrayGet(ascending, index);
  return DabObjGetType(value) != DAB_T_BOOLEAN || DabBooleanValue(value);
}

// Accepts a single name with a single flag, or an array of names with an array of flags; the
// sequence in the array becomes the sequence in out.
void readSort(DabObj sort, std::vector<SCollectionSortField>& out)
{
  const DabObj fields = Lookup(sort, {package::kSortFields});
  const DabObj ascending = Lookup(sort, {package::kSortAscending});
  if (DabObjGetType(fields) == DAB_T_NAME) {
    const bool up = DabObjGetType(ascending) != DAB_T_BOOLEAN || DabBooleanValue(ascending);
    out.push_back({DabNameValue(fields), uint16_t(up ? 1 : 0)});
    return;
  }
  if (DabObjGetType(fields) != DAB_T_ARRAY)
    return;
  for (int32_t i = 0; i < DabArrayLength(fields); ++i) {
    const DabObj name = DabArrayGet(fields, i);
    // An element that is not a name is skipped but still uses up its index, so the flags stay
    // matched. For [A, 5, B] with [false, true, false], B takes the flag at index 2 and sorts
    // descending.
    if (DabObjGetType(name) == DAB_T_NAME)
      out.push_back({DabNameValue(name), uint16_t(ascendingAt(ascending, i) ? 1 : 0)});
  }
}

} // namespace

const SCollectionField* SPackageInfo::GetFieldByIdentifier(const std::string& key) const
{
  for (const SCollectionField& field : schema)
    if (field.strKey == key)
      return &field;
  return nullptr;
}

void YuGetPackageInfoEx(DDDoc doc, SPackageInfo& info)
{
  // Cleared first and set as the last step inside the frame, so an engine error halfway leaves 0.
  // The other members may be partly filled then, and callers should test this one before using
  // them.
  info.bIsPackage = 0;
  CallInEngineFrame([&] {
    const DabObj collection = Lookup(DabDocGetRoot(DDDocGetDabDoc(doc)), {package::kCollection});
    std::vector<SCollectionField> fields;
    const DabObj schema = Lookup(collection, {package::kSchema});
    if (package::IsDict(schema))
      DabObjEnum(schema, readField, &fields);
    // Works on the local list, so fields already in info.schema are neither sorted nor taken for
    // built-in ones of this document.
    normalise(fields);
    info.schema.insert(info.schema.end(), fields.begin(), fields.end());
    const DabObj sort = Lookup(collection, {package::kSort});
    if (package::IsDict(sort))
      readSort(sort, info.sortInfo);
    const DabObj initial = Lookup(collection, {package::kInitialDoc});
    info.strKeyDefDoc.clear();
    if (DabObjGetType(initial) == DAB_T_STRING) {
      int32_t length = 0;
      const char* bytes = DabStringValue(initial, &length);
      // Copied by length because the key is a byte string that may contain zero bytes.
      info.strKeyDefDoc.assign(bytes, size_t(length));
    }
    const DabObj view = Lookup(collection, {package::kView});
    info.defView = DabObjGetType(view) == DAB_T_NAME ? DabNameValue(view)
                                                     : DUAtomFromString(package::kDefaultView);
    const DabObj direction = Lookup(collection, {package::kSplit, package::kDirection});
    info.asSplitDirection =
        DabObjGetType(direction) == DAB_T_NAME ? DabNameValue(direction) : DUAtom(-1);
    info.bIsPackage = 1;
  });
}

bool YuSetDefaultScheme(DDDoc doc)
{
  if (!doc)
    return false;
  std::vector<SCollectionField> fields;
  // An empty list makes normalise add the six built-in rows with their default visibility.
  normalise(fields);
  return YuWriteSchema(doc, fields);
}

// Needs an existing collection dictionary, as it does not create one. strKey, bRemovable and
// nValueType are not stored; reading the schema works them out again from the key and subtype.
bool YuWriteSchema(DDDoc doc, const std::vector<SCollectionField>& fields)
{
  return CallInEngineFrame([&] {
    const DabDoc dabDoc = DDDocGetDabDoc(doc);
    const DabObj collection = Lookup(DabDocGetRoot(dabDoc), {package::kCollection});
    const DabObj schema = DabNewDict(dabDoc, false, 1);
    DabDictPut(collection, DUAtomFromString(package::kSchema), schema);
    for (const SCollectionField& field : fields) {
      const DabObj entry = DabNewDict(dabDoc, false, 1);
      DabDictPut(entry, DUAtomFromString(package::kSubtype),
                 DabNewName(dabDoc, false, field.asSubtype));
      DabDictPut(entry, DUAtomFromString(package::kFieldName),
                 CosStringFromTString(dabDoc, field.strName.c_str()));
      DabDictPut(entry, DUAtomFromString(package::kFieldOrder),
                 DabNewInteger(dabDoc, false, field.nOrder));
      DabDictPut(entry, DUAtomFromString(package::kFieldVisible),
                 DabNewBoolean(dabDoc, false, field.bVisible != 0));
      DabDictPut(entry, DUAtomFromString(package::kFieldEditable),
                 DabNewBoolean(dabDoc, false, field.bEditable != 0));
      DabDictPut(schema, field.asKey, entry);
    }
  });
}

// Compares the dictionary key, not strKey. The result points into info.schema and becomes invalid
// when that vector changes or info goes away.
const SCollectionField* YuPackageFindSchemaField(const SPackageInfo& info, DUAtom key)
{
  for (const SCollectionField& field : info.schema)
    if (field.asKey == key)
      return &field;
  return nullptr;
}

// Matches the exact English key text, including case, and not the localised title. Size gives 3,
// for which FieldWidthOfIndex answers 100; a custom field gives -1 and so a width of 0.
int FieldNameToIndex(const char* key)
{
  if (!key)
    return -1;
  for (size_t row = 0; row < kBuiltinCount; ++row)
    if (std::strcmp(key, s_szName[row]) == 0)
      return int(row);
  return -1;
}

int FieldWidthOfIndex(int index)
{
  return index >= 0 && size_t(index) < kBuiltinCount ? s_fieldWidth[size_t(index)] : 0;
}

namespace {

// An opaque grey with three equal channels, from 0.0 for black to 1.0 for white.
QColor white(double level)
{
  return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

QColor chosen(const YSNamedColor& color)
{
  return IsDarkMode() ? color.dark() : color.light();
}

} // namespace

bool IsDarkMode()
{
  return DVAppIsDarkMode() != 0;
}

QColor NavBackgroundColor()
{
  return chosen({white(0.92), white(0.25)});
}

QColor NavTabBackgroundColor()
{
  return chosen({white(0.86), white(0.16)});
}

QColor NavTileItemBackgroundColor()
{
  // The divisor is written as 255.0 because integer division would turn 190 / 255 into 0, which is
  // black; as it stands the level is about 0.745.
  return chosen({white(190 / 255.0), white(0.35)});
}

QColor NavTileItemSelectedColor()
{
  return chosen({QColor(157, 183, 221), QColor(67, 117, 189)});
}

QColor NavPathTextColor()
{
  return chosen({white(30 / 255.0), white(1.0)});
}
