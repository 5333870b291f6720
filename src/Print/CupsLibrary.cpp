/*
 * Fills one static table with the CUPS entry points on the first CupsLoad call and answers later
 * calls from the cached result.
 */
#include "Print/CupsLibrary.h"

#include "Common/LazyLibrary.h"

const CupsLibrary* CupsLoad()
{
  static const CupsLibrary* const loaded = []() -> const CupsLibrary* {
    static CupsLibrary calls;
    bool all = true;
// Resolving stands left of && so that one missing name does not skip the names after it.
#define TESSARIN_CUPS_RESOLVE(name)                                                                \
  all = LazyLibraryResolve("libcups.so.2", #name, calls.name) && all;
    TESSARIN_CUPS_CALLS(TESSARIN_CUPS_RESOLVE)
#undef TESSARIN_CUPS_RESOLVE
    return all ? &calls : nullptr;
  }();
  return loaded;
}
