// The collection dictionary of a portfolio in parsed form: schema fields
// (always holding the six built-in ones), sort fields, initial view, split
// and initial document; the default schema and the navigator colours.
#pragma once

#include "Common/YSNamedColor.h"

#include <folvane/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct SCollectionField {
  DUAtom asKey = 0;
  DUAtom asSubtype = 0;
  std::string strName;
  int32_t nOrder = 2147483647;
  uint16_t bVisible = 1;
  uint16_t bEditable = 0;
  uint16_t bRemovable = 1;
  int32_t nValueType = -1;
  std::string strKey;
};

struct SCollectionSortField {
  DUAtom asField = 0;
  uint16_t bAscending = 1;
};

struct SPackageInfo {
  uint16_t bIsPackage = 0;
  std::string strKeyDefDoc;
  DUAtom defView = 0;
  DUAtom asSplitDirection = DUAtom(-1);
  std::vector<SCollectionField> schema;
  std::vector<SCollectionSortField> sortInfo;

  // The first field whose key text is exactly key, or null.
  const SCollectionField* GetFieldByIdentifier(const std::string& key) const;
  const SCollectionField& GetFieldByIndex(size_t index) const { return schema[index]; }
};

// Appends to info's vectors; bIsPackage is 1 after a complete read.
void YuGetPackageInfoEx(DDDoc doc, SPackageInfo& info);
// Replaces /Collection /Schema with the six built-in fields.
bool YuSetDefaultScheme(DDDoc doc);
// Replaces /Collection /Schema with the fields; false on an engine error.
bool YuWriteSchema(DDDoc doc, const std::vector<SCollectionField>& fields);
const SCollectionField* YuPackageFindSchemaField(const SPackageInfo& info, DUAtom key);
// Row of the built-in field with that key text; -1 for any other or none.
int FieldNameToIndex(const char* key);
// Width and minimum width of a built-in column, in points.
int FieldWidthOfIndex(int index);

// The navigator colours follow the application appearance on every call.
bool IsDarkMode();
QColor NavBackgroundColor();
QColor NavTabBackgroundColor();
QColor NavTileItemBackgroundColor();
QColor NavTileItemSelectedColor();
QColor NavPathTextColor();
