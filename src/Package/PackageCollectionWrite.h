// Writers of the collection-level keys the properties dialog edits: /Sort,
// /View and /Split, /D and /Schema. Each runs in its own engine frame and
// answers false when the engine raised; the collection then stays written
// as far as the engine got.
#pragma once

#include "Package/PackageInfo.h"

#include <folvane/types.h>

#include <cstdint>
#include <vector>

// /A is written only when descending. The first sort field of info takes
// the matching schema field and the direction.
bool UpdateSort(DDDoc doc, SPackageInfo& info, const char* key, bool ascending);
// D, T, H or C for 0 to 3 (anything else D); a change drops /Split.
bool UpdateInitialView(DDDoc doc, int32_t viewType, bool changed);
// No key bytes remove /D.
bool UpdateDefaultDoc(DDDoc doc, SPackageInfo& info, const char* key, int32_t length);
// Replaces /Schema; then the sort when a sort key is given.
bool UpdateSchema(DDDoc doc, SPackageInfo& info, const std::vector<SCollectionField>& fields,
                  const char* sortKey, bool ascending);
