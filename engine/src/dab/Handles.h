// Object handles (DabObj and the kinds over it): a = object number or arena
// index; b = slot (16 bits) | kind (4 bits) | epoch (12 bits).
#pragma once

#include "dd/DocRecord.h"

#include <folvane/types.h>

#include <cstdint>

struct fz_context;
struct pdf_obj;

namespace folvane::dab {

enum Kind : uint32_t { kNull = 0, kIndirect = 1, kDirect = 2, kShadow = 3 };

inline uint32_t packB(uint16_t slot, uint32_t kind, uint16_t epoch)
{
  return (uint32_t(slot) << 16) | ((kind & 0xF) << 12) | (epoch & 0xFFFu);
}
inline uint16_t slotOf(DabObj h)
{
  return static_cast<uint16_t>(h.b >> 16);
}
inline uint32_t kindOf(DabObj h)
{
  return (h.b >> 12) & 0xF;
}
inline uint16_t epochOf(DabObj h)
{
  return static_cast<uint16_t>(h.b & 0xFFF);
}
inline bool isNullHandle(DabObj h)
{
  return h.a == 0 && h.b == 0;
}
inline DabObj nullHandle()
{
  return DabObj{0, 0};
}

// The live document a handle belongs to; null for the null object, null
// with ok = false for a stale or malformed handle. Does not lock.
_t_DDDocRec* docOfHandleOrNull(DabObj h, bool* ok);
// The same, raising 0x40000002 for a stale handle.
_t_DDDocRec* docOfHandle(DabObj h);
// Under the document's lock: the object behind a handle of doc (borrowed;
// a reference object for indirect handles), null for the null object.
// Raises 0x40000002 for a handle that is stale or of another document.
pdf_obj* objOf(_t_DDDocRec& doc, DabObj h);
// The same answering null with ok = false instead of raising.
pdf_obj* objOfOrNull(_t_DDDocRec& doc, DabObj h, bool* ok);

// The handle of an object of doc that does not resolve to null: indirect
// references by number, direct objects through the arena. Uses no MuPDF call
// that can throw; may raise 0x40000001.
DabObj handleOf(_t_DDDocRec& doc, pdf_obj* obj);
// The handle of a value read from a container: null when it is absent or
// resolves to null (a reference to a missing object included).
DabObj valueHandle(_t_DDDocRec& doc, pdf_obj* value);
// The handle of indirect object num.
DabObj indirectHandle(const _t_DDDocRec& doc, int num);
// A kept reference object for num (the document keeps it until re-bind).
pdf_obj* refFor(_t_DDDocRec& doc, int num);
// Drops the arena and the reference objects (close, re-bind).
void clearHandles(_t_DDDocRec& doc);

// Invalidation after an object-layer write into `container`: the page (or
// the annotation's page) that owns it changes, otherwise the whole document.
void noteWrite(_t_DDDocRec& doc, pdf_obj* container);

// A checked, locked access to the object of a handle.
struct ObjAccess {
  _t_DDDocRec* doc = nullptr; // null for the null object
  dd::DocLock lock;
  pdf_obj* obj = nullptr;
  fz_context* ctx = nullptr;
  explicit ObjAccess(DabObj h);
};

} // namespace folvane::dab
