// Atoms: process-wide, thread-safe, never shrinking.
//
// Strings live in a deque (elements never move on push_back), so the views
// used as map keys and the pointers answered by DUAtomGetString stay valid for
// the life of the process. Atom n names strings_[n - 1]: 0 is never handed
// out, and the table stops before DU_ATOM_NULL. Lookups take a shared lock.
#include "du/Atoms.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace folvane::du {
namespace {

class AtomTable {
public:
  // Answers the atom or DU_ATOM_NULL when the string was never interned.
  DUAtom find(std::string_view name) const
  {
    std::shared_lock lock(mutex_);
    const auto it = index_.find(name);
    return it == index_.end() ? DU_ATOM_NULL : it->second;
  }

  DUAtom intern(std::string_view name)
  {
    const DUAtom known = find(name);
    if (known != DU_ATOM_NULL)
      return known;
    std::unique_lock lock(mutex_);
    const auto it = index_.find(name); // another thread may have won the race
    if (it != index_.end())
      return it->second;
    if (strings_.size() >= kMaxAtoms)
      DURaise(DU_ERR_NO_MEMORY);
    strings_.emplace_back(name);
    const auto atom = static_cast<DUAtom>(strings_.size());
    index_.emplace(std::string_view(strings_.back()), atom);
    return atom;
  }

  const std::string* lookup(DUAtom atom) const
  {
    if (atom == 0 || atom == DU_ATOM_NULL)
      return nullptr;
    std::shared_lock lock(mutex_);
    return atom <= strings_.size() ? &strings_[atom - 1] : nullptr;
  }

private:
  static constexpr size_t kMaxAtoms = 0xFFFFFFFEu; // atoms 1 .. 0xFFFFFFFE
  mutable std::shared_mutex mutex_;
  std::deque<std::string> strings_;
  std::unordered_map<std::string_view, DUAtom> index_;
};

// Leaked on purpose: atom strings must outlive every static destructor.
AtomTable& table()
{
  static AtomTable* const t = new AtomTable;
  return *t;
}

} // namespace

DUAtom internAtom(std::string_view name)
{
  try {
    return table().intern(name);
  } catch (const std::bad_alloc&) {
    DURaise(DU_ERR_NO_MEMORY);
  }
}

std::string_view atomString(DUAtom atom, bool* found)
{
  const std::string* s = table().lookup(atom);
  if (found)
    *found = s != nullptr;
  return s ? std::string_view(*s) : std::string_view();
}

} // namespace folvane::du

extern "C" {

// Interns the NUL-terminated bytes (byte-exact). Raises 0x40000002 for null.
DUAtom DUAtomFromString(const char* name)
{
  if (!name)
    DURaise(DU_ERR_BAD_PARAMETER);
  return folvane::du::internAtom(name);
}

// Borrowed for the life of the process; null for an atom never handed out
// (0 and -1 included). Never raises.
const char* DUAtomGetString(DUAtom atom)
{
  bool found = false;
  const std::string_view v = folvane::du::atomString(atom, &found);
  return found ? v.data() : nullptr; // views of a std::string are NUL-terminated
}

// True and the atom when the string is already interned; creates nothing.
// Raises 0x40000002 for a null name.
DUBool DUAtomExistsForString(const char* name, DUAtom* atomOut)
{
  if (!name)
    DURaise(DU_ERR_BAD_PARAMETER);
  const DUAtom atom = folvane::du::table().find(name);
  if (atom == DU_ATOM_NULL)
    return 0;
  if (atomOut)
    *atomOut = atom;
  return 1;
}

} // extern "C"
