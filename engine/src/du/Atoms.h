// Atoms: process-wide interned byte strings.
#pragma once

#include <folvane/types.h>

#include <string_view>

namespace folvane::du {

// The atom of `name`, interned when new (never 0 or DU_ATOM_NULL).
DUAtom internAtom(std::string_view name);
// The string of an atom handed out, or an empty view with found = false.
std::string_view atomString(DUAtom atom, bool* found = nullptr);

} // namespace folvane::du
