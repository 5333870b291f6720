// Handing annotations, actions and bookmarks out: a direct dictionary found
// in its container moves to a new indirect object in place, so its handle
// stays the same (engine's choice: not a modification).
#pragma once

#include "dd/DocRecord.h"

#include <folvane/types.h>

#include <cstdint>

struct pdf_obj;

namespace folvane::action {

// Conversions between the object-value kinds (the same bits).
template <class To, class From> To castHandle(From h)
{
  return To{h.a, h.b};
}
// A handle as one number, for identity sets.
inline uint64_t handleKey(DabObj h)
{
  return (uint64_t(h.b) << 32) | h.a;
}

// The handle of dict[key]; a direct dictionary there is made indirect first.
// The null object when absent.
DabObj handOutKey(_t_DDDocRec& doc, pdf_obj* dict, const char* key);
// The same for array[index].
DabObj handOutIndex(_t_DDDocRec& doc, pdf_obj* array, int index);
// The object number of a dictionary handle about to be stored somewhere:
// a shadow action is attached to its owner, a direct dictionary made
// indirect. Raises 0x4001000E for anything but a dictionary.
int indirectNumFor(_t_DDDocRec& doc, DabObj h);

} // namespace folvane::action
