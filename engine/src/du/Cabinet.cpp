// Cabinets. Insertion order is kept; replacing a value keeps
// the key's position. Texts and sub-cabinets put in are taken over; pointer
// values are freed only through their destroy procedure. Copies are deep
// (pointer values are copied without their destroy procedure, so only the
// original frees the pointee: engine's choice). Pure: no context needed.
#include "du/Cabinet.h"

#include "du/Text.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <cstring>
#include <exception>
#include <new>
#include <optional>

namespace folvane::du {
namespace {

_t_DUCabRec* cabRecord(DUCab cab)
{
  if (!cab || cab->magic != _t_DUCabRec::kMagic)
    DURaise(DU_ERR_BAD_PARAMETER);
  return cab;
}

void requireKey(const char* key)
{
  if (!key)
    DURaise(DU_ERR_BAD_PARAMETER);
}

template <class F>
auto guarded(F&& f) -> decltype(f())
{
  try {
    return f();
  } catch (const std::bad_alloc&) {
    DURaise(DU_ERR_NO_MEMORY);
  }
}

const _t_DUCabRec::Entry* findEntry(const _t_DUCabRec* c, const char* key)
{
  requireKey(key);
  const auto it = c->index.find(key);
  return it == c->index.end() ? nullptr : &c->entries[it->second];
}

int32_t typeOf(const CabValue& v)
{
  return static_cast<int32_t>(v.index()) + 1;
}

void destroyCab(_t_DUCabRec* c);

// Releases what a value owns. Destroy procedures of pointer values are
// caller code: they run last, after the cabinet is consistent again.
void releaseValue(CabValue& v)
{
  if (auto* t = std::get_if<DUText>(&v)) {
    (*t)->ownedByCabinet = false;
    DUTextDestroy(*t);
  } else if (auto* sub = std::get_if<DUCab>(&v)) {
    (*sub)->parent = nullptr;
    destroyCab(*sub);
  } else if (auto* p = std::get_if<CabPointer>(&v)) {
    if (p->destroy)
      p->destroy(p->ptr);
  }
}

// Every value is released even when a destroy procedure raises; the first
// raise propagates afterwards.
void destroyCab(_t_DUCabRec* c)
{
  std::vector<_t_DUCabRec::Entry> entries = std::move(c->entries);
  c->magic = 0;
  delete c;
  std::exception_ptr first;
  for (auto& e : entries) {
    try {
      releaseValue(e.value);
    } catch (...) {
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}

CabValue deepCopy(const CabValue& v);

DUCab copyCab(const _t_DUCabRec* src)
{
  auto* dst = new _t_DUCabRec;
  try {
    dst->entries.reserve(src->entries.size());
    for (const auto& e : src->entries) {
      dst->entries.push_back({e.key, deepCopy(e.value)});
      if (auto* sub = std::get_if<DUCab>(&dst->entries.back().value))
        (*sub)->parent = dst;
      dst->index.emplace(e.key, dst->entries.size() - 1);
    }
  } catch (...) {
    destroyCab(dst);
    throw;
  }
  return dst;
}

CabValue deepCopy(const CabValue& v)
{
  if (const auto* t = std::get_if<DUText>(&v)) {
    DUText copy = newText((*t)->units);
    copy->ownedByCabinet = true;
    return copy;
  }
  if (const auto* sub = std::get_if<DUCab>(&v))
    return copyCab(*sub);
  if (const auto* p = std::get_if<CabPointer>(&v))
    return CabPointer{p->typeName, p->ptr, nullptr};
  return v;
}

// Stores `value` under `key`, taking it over; the old value is released
// after the store. Keeps the key's position when it exists.
void put(_t_DUCabRec* c, const char* key, CabValue value)
{
  requireKey(key);
  std::optional<CabValue> old;
  try {
    const auto it = c->index.find(key);
    if (it != c->index.end()) {
      old = std::move(c->entries[it->second].value);
      c->entries[it->second].value = std::move(value);
    } else {
      c->entries.push_back({key, std::move(value)});
      try {
        c->index.emplace(key, c->entries.size() - 1);
      } catch (...) {
        c->entries.pop_back();
        throw;
      }
    }
  } catch (const std::bad_alloc&) {
    // Texts and cabinets were taken over: release them. A pointer's destroy
    // procedure is not run for a put that failed (the caller still owns it).
    if (!std::holds_alternative<CabPointer>(value))
      releaseValue(value);
    DURaise(DU_ERR_NO_MEMORY);
  }
  if (old)
    releaseValue(*old);
}

bool isAncestorOrSelf(const _t_DUCabRec* candidate, const _t_DUCabRec* c)
{
  for (; c; c = c->parent)
    if (c == candidate)
      return true;
  return false;
}

// True when the value under key is already `v` (putting an owned text or
// cabinet again under its own key changes nothing).
template <class T>
bool alreadyStored(const _t_DUCabRec* c, const char* key, T v)
{
  const auto* e = findEntry(c, key);
  const T* cur = e ? std::get_if<T>(&e->value) : nullptr;
  return cur && *cur == v;
}

void munge(_t_DUCabRec* dst, const _t_DUCabRec* src, int32_t mode)
{
  if (dst == src)
    return; // every mode leaves a cabinet merged with itself unchanged
  // Copy first, then store: src may live inside dst and go away on a put.
  std::vector<_t_DUCabRec::Entry> copies;
  try {
    for (const auto& e : src->entries) {
      const bool present = dst->index.count(e.key) != 0;
      if ((mode == 5 && present) || (mode == 6 && !present))
        continue;
      copies.push_back({e.key, deepCopy(e.value)});
    }
  } catch (const std::bad_alloc&) {
    for (auto& e : copies)
      releaseValue(e.value);
    DURaise(DU_ERR_NO_MEMORY);
  }
  for (size_t i = 0; i < copies.size(); ++i) {
    if (auto* sub = std::get_if<DUCab>(&copies[i].value))
      (*sub)->parent = dst;
    try {
      put(dst, copies[i].key.c_str(), std::move(copies[i].value));
    } catch (...) {
      for (size_t j = i + 1; j < copies.size(); ++j)
        releaseValue(copies[j].value);
      throw;
    }
  }
}

} // namespace

void cabPutFixed(DUCab cab, const char* key, DUFixed value)
{
  put(cabRecord(cab), key, CabFixed{value});
}

DUFixed cabGetFixed(DUCab cab, const char* key, DUFixed defaultValue)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<CabFixed>(&e->value) : nullptr;
  return v ? v->value : defaultValue;
}

void cabPutBinary(DUCab cab, const char* key, const void* data, size_t length)
{
  _t_DUCabRec* c = cabRecord(cab);
  if (!data && length > 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  const auto* p = static_cast<const unsigned char*>(data);
  put(c, key, guarded([&] { return CabBinary{std::vector<unsigned char>(p, p + length)}; }));
}

const std::vector<unsigned char>* cabGetBinary(DUCab cab, const char* key)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<CabBinary>(&e->value) : nullptr;
  return v ? &v->bytes : nullptr;
}

int32_t cabValueType(DUCab cab, const char* key)
{
  const auto* e = findEntry(cabRecord(cab), key);
  return e ? typeOf(e->value) : 0;
}

} // namespace folvane::du

using namespace folvane::du;

extern "C" {

// Owned: release with DUCabDestroy.
DUCab DUCabNew(void)
{
  return guarded([] { return new _t_DUCabRec; });
}

// Destroys the cabinet with every value (sub-cabinets, texts; pointer values
// through their destroy procedure). Null is fine; a cabinet owned by another
// cabinet raises 0x40000002 (its parent destroys it).
void DUCabDestroy(DUCab cab)
{
  if (!cab)
    return;
  _t_DUCabRec* c = cabRecord(cab);
  if (c->parent)
    DURaise(DU_ERR_BAD_PARAMETER);
  destroyCab(c);
}

// Calls proc for each key in insertion order until it answers false. Keys
// removed by proc during the walk are skipped; keys it adds are not visited.
// A raise from proc ends the walk and propagates.
void DUCabEnum(DUCab cab, DUBool (*proc)(DUCab cab, const char* key, int32_t valueType, void* clientData), void* clientData)
{
  _t_DUCabRec* c = cabRecord(cab);
  if (!proc)
    DURaise(DU_ERR_BAD_PARAMETER);
  std::vector<std::string> keys = guarded([&] {
    std::vector<std::string> k;
    k.reserve(c->entries.size());
    for (const auto& e : c->entries)
      k.push_back(e.key);
    return k;
  });
  for (const auto& key : keys) {
    const auto* e = findEntry(c, key.c_str());
    if (!e)
      continue;
    if (!proc(cab, key.c_str(), typeOf(e->value), clientData))
      break;
  }
}

// Borrowed: owned by the cabinet; null when absent or not a text.
DUText DUCabGetText(DUCab cab, const char* key)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<DUText>(&e->value) : nullptr;
  return v ? *v : nullptr;
}

// Takes the text over. A text already owned by a cabinet raises 0x40000002
// (unless it is the value already stored under this key).
void DUCabPutText(DUCab cab, const char* key, DUText text)
{
  _t_DUCabRec* c = cabRecord(cab);
  requireKey(key);
  _t_DUTextRec* t = textRecord(text);
  if (alreadyStored<DUText>(c, key, t))
    return;
  if (t->ownedByCabinet)
    DURaise(DU_ERR_BAD_PARAMETER);
  t->ownedByCabinet = true;
  put(c, key, t);
}

int32_t DUCabGetInt(DUCab cab, const char* key, int32_t defaultValue)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<int32_t>(&e->value) : nullptr;
  return v ? *v : defaultValue;
}

void DUCabPutInt(DUCab cab, const char* key, int32_t value)
{
  put(cabRecord(cab), key, value);
}

// 0 or 1; the default (normalised) when absent or not a boolean.
DUBool DUCabGetBool(DUCab cab, const char* key, DUBool defaultValue)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<bool>(&e->value) : nullptr;
  return v ? (*v ? 1 : 0) : (defaultValue ? 1 : 0);
}

void DUCabPutBool(DUCab cab, const char* key, DUBool value)
{
  put(cabRecord(cab), key, value != 0);
}

DUAtom DUCabGetAtom(DUCab cab, const char* key, DUAtom defaultValue)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<CabAtom>(&e->value) : nullptr;
  return v ? v->value : defaultValue;
}

void DUCabPutAtom(DUCab cab, const char* key, DUAtom value)
{
  put(cabRecord(cab), key, CabAtom{value});
}

// A double, or an integer value converted; else the default.
double DUCabGetDouble(DUCab cab, const char* key, double defaultValue)
{
  const auto* e = findEntry(cabRecord(cab), key);
  if (!e)
    return defaultValue;
  if (const auto* d = std::get_if<double>(&e->value))
    return *d;
  if (const auto* i = std::get_if<int32_t>(&e->value))
    return *i;
  return defaultValue;
}

void DUCabPutDouble(DUCab cab, const char* key, double value)
{
  put(cabRecord(cab), key, value);
}

// Borrowed: owned by the cabinet until the key changes; null when absent.
const char* DUCabGetString(DUCab cab, const char* key)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<std::string>(&e->value) : nullptr;
  return v ? v->c_str() : nullptr;
}

// Stores an engine-owned copy; a null value raises 0x40000002.
void DUCabPutString(DUCab cab, const char* key, const char* value)
{
  _t_DUCabRec* c = cabRecord(cab);
  requireKey(key);
  if (!value)
    DURaise(DU_ERR_BAD_PARAMETER);
  put(c, key, guarded([&] { return std::string(value); }));
}

// Borrowed: owned by the parent; null when absent or not a cabinet.
DUCab DUCabGetCab(DUCab cab, const char* key)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<DUCab>(&e->value) : nullptr;
  return v ? *v : nullptr;
}

// Takes sub over. A sub owned by another cabinet, or one that contains
// `cab` (a cycle), raises 0x40000002.
void DUCabPutCab(DUCab cab, const char* key, DUCab sub)
{
  _t_DUCabRec* c = cabRecord(cab);
  requireKey(key);
  _t_DUCabRec* s = cabRecord(sub);
  if (alreadyStored<DUCab>(c, key, s))
    return;
  if (s->parent || isAncestorOrSelf(s, c))
    DURaise(DU_ERR_BAD_PARAMETER);
  s->parent = c;
  put(c, key, s); // releases s itself when it fails
}

// The pointer when stored with exactly that type name, else null.
void* DUCabGetPointer(DUCab cab, const char* key, const char* typeName)
{
  const auto* e = findEntry(cabRecord(cab), key);
  const auto* v = e ? std::get_if<CabPointer>(&e->value) : nullptr;
  if (!v || !typeName || v->typeName != typeName)
    return nullptr;
  return v->ptr;
}

// Stores ptr with its type name; destroy (may be null) is called with ptr
// when the value is replaced, removed or the cabinet destroyed. Replacing a
// value by the same pointer does not call the old destroy procedure.
void DUCabPutPointer(DUCab cab, const char* key, const char* typeName, void* ptr, void (*destroy)(void*))
{
  _t_DUCabRec* c = cabRecord(cab);
  requireKey(key);
  if (!typeName)
    DURaise(DU_ERR_BAD_PARAMETER);
  CabPointer value = guarded([&] { return CabPointer{typeName, ptr, destroy}; });
  if (const auto* e = findEntry(c, key)) {
    if (const auto* old = std::get_if<CabPointer>(&e->value); old && old->ptr == ptr) {
      // Same pointee: swap the record in place without running the old destroy.
      auto& slot = std::get<CabPointer>(c->entries[c->index.at(key)].value);
      slot = std::move(value);
      return;
    }
  }
  put(c, key, std::move(value));
}

DUBool DUCabKnown(DUCab cab, const char* key)
{
  return findEntry(cabRecord(cab), key) ? 1 : 0;
}

int32_t DUCabNumKeys(DUCab cab)
{
  return static_cast<int32_t>(cabRecord(cab)->entries.size());
}

// Removes the key and releases its value; an absent key is fine.
void DUCabRemove(DUCab cab, const char* key)
{
  _t_DUCabRec* c = cabRecord(cab);
  requireKey(key);
  const auto it = c->index.find(key);
  if (it == c->index.end())
    return;
  const size_t pos = it->second;
  CabValue old = std::move(c->entries[pos].value);
  c->index.erase(it);
  c->entries.erase(c->entries.begin() + static_cast<std::ptrdiff_t>(pos));
  for (auto& [k, i] : c->index)
    if (i > pos)
      --i;
  releaseValue(old);
}

// Deep copy of every value of src into dst, replacing keys present.
void DUCabCopy(DUCab src, DUCab dst)
{
  munge(cabRecord(dst), cabRecord(src), 4);
}

// Merges deep copies of src into dst (src unchanged). Modes: 4 every key,
// 5 only keys absent from dst, 6 only keys present in both; others raise
// 0x40000002.
void DUCabMunge(DUCab dst, DUCab src, int32_t mode)
{
  _t_DUCabRec* d = cabRecord(dst);
  const _t_DUCabRec* s = cabRecord(src);
  if (mode != 4 && mode != 5 && mode != 6)
    DURaise(DU_ERR_BAD_PARAMETER);
  munge(d, s, mode);
}

} // extern "C"
