// Small reads of portfolio dictionaries shared by the handles and walks.
#pragma once

#include <folvane/types.h>

#include <initializer_list>
#include <string>
#include <unordered_set>

namespace package {

// The value under a path of keys through dictionaries and stream
// dictionaries; the null object where the path breaks.
DabObj Lookup(DabObj obj, std::initializer_list<const char*> keys);
// A string's bytes as UTF-8 text; empty for anything else.
std::string TextOf(DabObj obj);
// A file specification's name: /UF, else /F, as UTF-8 text.
std::string FileNameOf(DabObj fileSpec);
// An integer, or 0.
int32_t IntegerOf(DabObj obj);
// Whether obj is a dictionary (or stream).
bool IsDict(DabObj obj);

// Indirect objects already met by a walk; a direct object cannot recur.
class VisitedFolders {
public:
  // False when obj was met before.
  bool insert(DabObj obj);

private:
  std::unordered_set<int32_t> ids_;
};

} // namespace package
