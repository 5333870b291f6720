// Object layer: document roots, constructors, scalar values, dictionaries,
// arrays and enumeration.
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"

#include <folvane/dab.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace folvane;
using namespace folvane::dab;
using folvane::core::muCatch;
using folvane::core::muTry;

namespace {

// Copied into a std::string because MuPDF wants zero-terminated names and a string_view promises
// no terminator. An atom the table does not know raises.
std::string keyName(DUAtom key)
{
  bool found = false;
  const std::string_view s = du::atomString(key, &found);
  if (!found)
    DURaise(DU_ERR_BAD_PARAMETER);
  return std::string(s);
}

// Makes an object with make(ctx) and hands it out: a new indirect object,
// or a direct one kept in the arena.
template <class Make> DabObj newObject(DabDoc doc, DUBool indirect, Make make)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  pdf_obj* obj = nullptr;
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    obj = make(c, pdf);
    // pdf_add_object takes its own reference, so obj is dropped whether it succeeds or throws.
    // From then on the object is reached by number and needs no arena entry.
    if (indirect) {
      pdf_obj* volatile ref = nullptr; // set inside fz_try, read after it
      fz_try(c) ref = pdf_add_object(c, pdf, obj);
      fz_always(c) pdf_drop_obj(c, obj);
      fz_catch(c) fz_rethrow(c);
      obj = nullptr;
      num = pdf_to_num(c, ref);
      pdf_drop_obj(c, ref);
    }
  });
  if (indirect) {
    dd::markModified(rec);
    return indirectHandle(rec, num);
  }
  DabObj h{};
  // handleOf can raise when the arena cannot grow; the reference made above must be dropped on
  // that path as well.
  try {
    h = handleOf(rec, obj);
  } catch (...) {
    pdf_drop_obj(ctx, obj);
    throw;
  }
  pdf_drop_obj(ctx, obj); // the arena holds its own reference
  return h;
}

// The type code of a resolved check; 0 on any failure.
int32_t typeOf(fz_context* ctx, pdf_obj* obj)
{
  // Also the answer when a check throws: muCatch returns the error instead of raising it, and type
  // keeps this value.
  int32_t type = DAB_T_NULL;
  if (!obj)
    return type;
  // The checks look through references, so a reference to an integer counts as an integer. Streams
  // are tested before dictionaries because a stream also passes pdf_is_dict.
  muCatch(ctx, [&](fz_context* c) {
    if (pdf_is_int(c, obj))
      type = DAB_T_INTEGER;
    else if (pdf_is_real(c, obj))
      type = DAB_T_FIXED;
    else if (pdf_is_bool(c, obj))
      type = DAB_T_BOOLEAN;
    else if (pdf_is_name(c, obj))
      type = DAB_T_NAME;
    else if (pdf_is_string(c, obj))
      type = DAB_T_STRING;
    else if (pdf_is_array(c, obj))
      type = DAB_T_ARRAY;
    else if (pdf_is_indirect(c, obj) && pdf_is_stream(c, obj))
      type = DAB_T_STREAM;
    else if (pdf_is_dict(c, obj))
      type = DAB_T_DICT;
  });
  return type;
}

// Raises `code` unless the object is of the wanted kind (check answers nonzero).
template <class Check>
void requireKind(fz_context* ctx, pdf_obj* obj, DUErrorCode code, Check check)
{
  // Stays 0 for the null object, which therefore raises the same error as a wrong kind. Callers
  // that pass an ObjAccess rely on this: once the check passes, a.doc is set and can be
  // dereferenced.
  int ok = 0;
  if (obj)
    muTry(ctx, [&](fz_context* c) { ok = check(c, obj); });
  if (!ok)
    DURaise(code);
}

// Streams pass too, since pdf_is_dict resolves the reference to the stream's dictionary; the
// dictionary calls below thus work on them directly.
void requireDict(ObjAccess& a)
{
  requireKind(a.ctx, a.obj, DU_ERR_EXPECTED_DICT,
              [](fz_context* c, pdf_obj* o) { return pdf_is_dict(c, o); });
}

void requireArray(ObjAccess& a)
{
  requireKind(a.ctx, a.obj, DU_ERR_EXPECTED_ARRAY,
              [](fz_context* c, pdf_obj* o) { return pdf_is_array(c, o); });
}

// The object of a value to store into a container of doc (null = PDF null).
pdf_obj* storable(_t_DDDocRec* doc, DabObj value)
{
  if (isNullHandle(value))
    return PDF_NULL;
  if (!doc || docOfHandle(value) != doc)
    DURaise(DU_ERR_BAD_PARAMETER); // objects of another document are copied first
  // An indirect value comes back as a reference, so the container shares the object rather than
  // holding a copy.
  return objOf(*doc, value);
}

// Slot i holds the handle of integer i, so missing slots are filled in order: with 3 keys and
// index 5, it adds 3, 4 and 5. Reuse keeps index keys from adding arena entries on each
// enumeration. newObject locks the document again while DabObjEnum holds it, so the lock has to be
// re-entrant.
DabObj indexKey(_t_DDDocRec& doc, int index)
{
  auto& keys = dd::modelOf(doc).indexKeys;
  while (static_cast<int>(keys.size()) <= index) {
    const int next = static_cast<int>(keys.size());
    keys.push_back(
        newObject(&doc, 0, [next](fz_context* c, pdf_document*) { return pdf_new_int(c, next); }));
  }
  return keys[index];
}

} // namespace

extern "C" {

// Borrowed. Raises 0x40030003 when the trailer has no dictionary /Root.
DabObj DabDocGetRoot(DabDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  pdf_obj* root = nullptr;
  int ok = 0;
  muTry(ctx, [&](fz_context* c) {
    // root stays the unresolved value, so a reference in the trailer yields an indirect handle;
    // pdf_is_dict looks through it.
    root = pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root));
    ok = pdf_is_dict(c, root);
  });
  if (!ok)
    DURaise(DU_ERR_BAD_ROOT);
  return handleOf(rec, root);
}

// Borrowed; the null object when there is none.
DabObj DabDocGetInfoDict(DabDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  pdf_obj* info = nullptr;
  muTry(ctx, [&](fz_context* c) {
    info = pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Info));
    if (!pdf_is_dict(c, info))
      info = nullptr;
  });
  return info ? handleOf(rec, info) : nullHandle();
}

DabDoc DabObjGetDoc(DabObj obj)
{
  return docOfHandle(obj);
}

DabObj DabNewNull(void)
{
  return nullHandle();
}

// PDF_TRUE and PDF_FALSE are shared constants without a reference count, so keeping and dropping
// them does nothing. Each direct true in a document therefore gets the same handle.
DabObj DabNewBoolean(DabDoc doc, DUBool indirect, DUBool value)
{
  return newObject(doc, indirect,
                   [value](fz_context*, pdf_document*) { return value ? PDF_TRUE : PDF_FALSE; });
}

DabObj DabNewInteger(DabDoc doc, DUBool indirect, int32_t value)
{
  return newObject(doc, indirect,
                   [value](fz_context* c, pdf_document*) { return pdf_new_int(c, value); });
}

DabObj DabNewFixed(DabDoc doc, DUBool indirect, DUFixed value)
{
  // 16.16 fixed point: 98304 becomes 1.5. Dividing as double leaves a single rounding, to float.
  const float real = static_cast<float>(value / 65536.0);
  return newObject(doc, indirect,
                   [real](fz_context* c, pdf_document*) { return pdf_new_real(c, real); });
}

DabObj DabNewFloat(DabDoc doc, DUBool indirect, float value)
{
  // PDF number syntax cannot express infinity or NaN.
  if (!std::isfinite(value))
    DURaise(DU_ERR_BAD_PARAMETER);
  return newObject(doc, indirect,
                   [value](fz_context* c, pdf_document*) { return pdf_new_real(c, value); });
}

DabObj DabNewName(DabDoc doc, DUBool indirect, DUAtom name)
{
  // s outlives the newObject call. The lambda carries a bare pointer because MuPDF errors jump out
  // of frames without running destructors.
  const std::string s = keyName(name);
  const char* str = s.c_str();
  return newObject(doc, indirect,
                   [str](fz_context* c, pdf_document*) { return pdf_new_name(c, str); });
}

// Bytes as given (copied), zeros allowed.
DabObj DabNewString(DabDoc doc, DUBool indirect, const char* bytes, int32_t length)
{
  if (length < 0 || (!bytes && length > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  const char* data = bytes ? bytes : "";
  return newObject(doc, indirect, [data, length](fz_context* c, pdf_document*) {
    return pdf_new_string(c, data, static_cast<size_t>(length));
  });
}

DabObj DabNewDict(DabDoc doc, DUBool indirect, int32_t capacity)
{
  // The capacity is a starting size, not a limit: 0, negative values and 4096 or more become 4,
  // and the dictionary grows as entries arrive.
  const int cap = capacity > 0 && capacity < 4096 ? capacity : 4;
  return newObject(doc, indirect,
                   [cap](fz_context* c, pdf_document* pdf) { return pdf_new_dict(c, pdf, cap); });
}

DabObj DabNewArray(DabDoc doc, DUBool indirect, int32_t capacity)
{
  const int cap = capacity > 0 && capacity < 4096 ? capacity : 4;
  return newObject(doc, indirect,
                   [cap](fz_context* c, pdf_document* pdf) { return pdf_new_array(c, pdf, cap); });
}

// Never raises (a stale handle answers 0).
int32_t DabObjGetType(DabObj obj)
{
  try {
    bool ok = false;
    _t_DDDocRec* doc = docOfHandleOrNull(obj, &ok);
    if (!ok || !doc)
      return DAB_T_NULL;
    // The document was found without its lock, so objOfOrNull checks the handle again once it is
    // held. A failed check or a missing context reads as DAB_T_NULL.
    dd::DocLock lock = dd::lockDoc(*doc);
    pdf_obj* o = objOfOrNull(*doc, obj, &ok);
    fz_context* ctx = core::threadContextOrNull();
    return ok && ctx ? typeOf(ctx, o) : DAB_T_NULL;
  } catch (...) {
    return DAB_T_NULL;
  }
}

// Checks the handle against its document, not whether the object number exists. Stale handles
// answer 0.
DUBool DabObjIsIndirect(DabObj obj)
{
  bool ok = false;
  docOfHandleOrNull(obj, &ok);
  return ok && kindOf(obj) == kIndirect;
}

// The object number; 0 for direct objects.
int32_t DabObjGetID(DabObj obj)
{
  // Read from the handle's bits alone, so a stale handle still gives its number.
  return kindOf(obj) == kIndirect ? static_cast<int32_t>(obj.a) : 0;
}

// Identity, never value. Never raises.
DUBool DabObjEqual(DabObj a, DabObj b)
{
  // Comparing bits is enough because handleOf gives one arena index per pdf_obj. Two separately
  // made direct integers 5 differ; two handles to object 12 of one document agree within one
  // epoch.
  return a.a == b.a && a.b == b.b;
}

// Integers, and reals truncated toward zero.
int32_t DabIntegerValue(DabObj obj)
{
  ObjAccess a(obj);
  int ok = 0;
  int64_t value = 0;
  if (a.obj)
    muTry(a.ctx, [&](fz_context* c) {
      if (pdf_is_int(c, a.obj)) {
        ok = 1;
        value = pdf_to_int64(c, a.obj);
      } else if (pdf_is_real(c, a.obj)) {
        ok = 1;
        // Clamped before the cast, since converting an out-of-range double to an integer is
        // undefined. -2.7 gives -2 and 3e9 gives 2147483647.
        const double r = std::trunc(pdf_to_real(c, a.obj));
        value = r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : static_cast<int64_t>(r);
      }
    });
  if (!ok)
    DURaise(DU_ERR_EXPECTED_NUMBER);
  // Needed for integers, which are read in 64 bits: 5000000000 becomes 2147483647.
  return static_cast<int32_t>(value > INT32_MAX   ? INT32_MAX
                              : value < INT32_MIN ? INT32_MIN
                                                  : value);
}

// Numbers as fixed (saturated).
DUFixed DabFixedValue(DabObj obj)
{
  ObjAccess a(obj);
  int ok = 0;
  double value = 0;
  if (a.obj)
    muTry(a.ctx, [&](fz_context* c) {
      if (pdf_is_int(c, a.obj)) {
        ok = 1;
        value = static_cast<double>(pdf_to_int64(c, a.obj));
      } else if (pdf_is_real(c, a.obj)) {
        ok = 1;
        value = pdf_to_real(c, a.obj);
      }
    });
  if (!ok)
    DURaise(DU_ERR_EXPECTED_NUMBER);
  return FloatToDUFixed(value);
}

DUBool DabBooleanValue(DabObj obj)
{
  ObjAccess a(obj);
  int ok = 0, value = 0;
  if (a.obj)
    muTry(a.ctx, [&](fz_context* c) {
      ok = pdf_is_bool(c, a.obj);
      value = pdf_to_bool(c, a.obj);
    });
  if (!ok)
    DURaise(DU_ERR_EXPECTED_BOOLEAN);
  return value ? 1 : 0;
}

DUAtom DabNameValue(DabObj obj)
{
  ObjAccess a(obj);
  const char* name = nullptr;
  if (a.obj)
    muTry(a.ctx, [&](fz_context* c) {
      if (pdf_is_name(c, a.obj))
        name = pdf_to_name(c, a.obj);
    });
  if (!name)
    DURaise(DU_ERR_EXPECTED_NAME);
  // name may point into the MuPDF object, so it is interned while a still holds the lock.
  return du::internAtom(name);
}

// Borrowed while the object lives; zero-terminated, may hold zeros.
const char* DabStringValue(DabObj obj, int32_t* lengthOut)
{
  ObjAccess a(obj);
  const char* bytes = nullptr;
  size_t len = 0;
  if (a.obj)
    muTry(a.ctx, [&](fz_context* c) {
      if (pdf_is_string(c, a.obj))
        bytes = pdf_to_string(c, a.obj, &len);
    });
  // An empty string gives a non-null pointer with length 0, so null means only that the object is
  // no string.
  if (!bytes)
    DURaise(DU_ERR_EXPECTED_STRING);
  if (lengthOut)
    *lengthOut = static_cast<int32_t>(len);
  return bytes;
}

// Borrowed; the null object when absent.
DabObj DabDictGet(DabObj dict, DUAtom key)
{
  ObjAccess a(dict);
  requireDict(a);
  const std::string k = keyName(key);
  const char* ks = k.c_str();
  pdf_obj* value = nullptr;
  muTry(a.ctx, [&](fz_context* c) { value = pdf_dict_gets(c, a.obj, ks); });
  return valueHandle(*a.doc, value);
}

DUBool DabDictKnown(DabObj dict, DUAtom key)
{
  // A key whose value resolves to null counts as unknown. A handle that is no dictionary raises,
  // as in DabDictGet.
  return !isNullHandle(DabDictGet(dict, key));
}

// Stores or replaces; the null object removes the key.
void DabDictPut(DabObj dict, DUAtom key, DabObj value)
{
  ObjAccess a(dict);
  requireDict(a);
  const std::string k = keyName(key);
  const char* ks = k.c_str();
  // Checked before anything is changed, so a value from another document leaves the dictionary as
  // it was.
  pdf_obj* v = storable(a.doc, value);
  muTry(a.ctx, [&](fz_context* c) {
    // In PDF a null entry equals a missing one. A reference to a missing object is not PDF_NULL
    // and is stored.
    if (v == PDF_NULL)
      pdf_dict_dels(c, a.obj, ks);
    else
      pdf_dict_puts(c, a.obj, ks, v);
  });
  noteWrite(*a.doc, a.obj);
}

void DabDictRemove(DabObj dict, DUAtom key)
{
  // Takes the full write path even if the key is absent, so the document is still marked modified.
  DabDictPut(dict, key, nullHandle());
}

void DabDictRemoveKeyString(DabObj dict, const char* key)
{
  if (!key)
    DURaise(DU_ERR_BAD_PARAMETER);
  DabDictRemove(dict, du::internAtom(key));
}

int32_t DabDictLength(DabObj dict)
{
  ObjAccess a(dict);
  requireDict(a);
  int n = 0;
  muTry(a.ctx, [&](fz_context* c) { n = pdf_dict_len(c, a.obj); });
  return n;
}

// Borrowed. The value at an index in DabObjEnum's order.
DabObj DabDictGetValueObj(DabObj dict, int32_t index)
{
  ObjAccess a(dict);
  requireDict(a);
  int n = 0;
  pdf_obj* value = nullptr;
  muTry(a.ctx, [&](fz_context* c) {
    n = pdf_dict_len(c, a.obj);
    if (index >= 0 && index < n)
      value = pdf_dict_get_val(c, a.obj, index);
  });
  if (index < 0 || index >= n)
    DURaise(DU_ERR_BAD_PARAMETER);
  return valueHandle(*a.doc, value);
}

int32_t DabArrayLength(DabObj array)
{
  ObjAccess a(array);
  requireArray(a);
  int n = 0;
  muTry(a.ctx, [&](fz_context* c) { n = pdf_array_len(c, a.obj); });
  return n;
}

// Borrowed; the null object outside 0..length-1.
DabObj DabArrayGet(DabObj array, int32_t index)
{
  ObjAccess a(array);
  requireArray(a);
  pdf_obj* value = nullptr;
  muTry(a.ctx, [&](fz_context* c) {
    // Out of range leaves value null, unlike DabDictGetValueObj, which raises.
    if (index >= 0 && index < pdf_array_len(c, a.obj))
      value = pdf_array_get(c, a.obj, index);
  });
  return valueHandle(*a.doc, value);
}

// index == length appends; beyond raises 0x40000002.
void DabArrayPut(DabObj array, int32_t index, DabObj value)
{
  ObjAccess a(array);
  requireArray(a);
  // Null is stored as an element here, not treated as removal, so the other elements keep their
  // positions.
  pdf_obj* v = storable(a.doc, value);
  int n = 0;
  muTry(a.ctx, [&](fz_context* c) { n = pdf_array_len(c, a.obj); });
  // With length 3, indexes 0 to 2 replace, 3 appends and 4 raises.
  if (index < 0 || index > n)
    DURaise(DU_ERR_BAD_PARAMETER);
  muTry(a.ctx, [&](fz_context* c) {
    if (index == n)
      pdf_array_push(c, a.obj, v);
    else
      pdf_array_put(c, a.obj, index, v);
  });
  noteWrite(*a.doc, a.obj);
}

void DabArrayInsert(DabObj array, int32_t index, DabObj value)
{
  ObjAccess a(array);
  requireArray(a);
  pdf_obj* v = storable(a.doc, value);
  int n = 0;
  muTry(a.ctx, [&](fz_context* c) { n = pdf_array_len(c, a.obj); });
  if (index < 0 || index > n)
    DURaise(DU_ERR_BAD_PARAMETER);
  // Later elements move up: X at 1 in [A B C] gives [A X B C]; index 3 would append.
  muTry(a.ctx, [&](fz_context* c) { pdf_array_insert(c, a.obj, v, index); });
  noteWrite(*a.doc, a.obj);
}

void DabArrayRemoveNth(DabObj array, int32_t index)
{
  ObjAccess a(array);
  requireArray(a);
  int n = 0;
  muTry(a.ctx, [&](fz_context* c) { n = pdf_array_len(c, a.obj); });
  // Unlike insertion, index n is refused. Later elements move down, so a loop removing several
  // known indexes must start from the highest.
  if (index < 0 || index >= n)
    DURaise(DU_ERR_BAD_PARAMETER);
  muTry(a.ctx, [&](fz_context* c) { pdf_array_delete(c, a.obj, index); });
  noteWrite(*a.doc, a.obj);
}

// Dictionaries: each entry, key as a name object; arrays: each element with
// its index as an integer object. The entries are taken before the first
// call, so the procedure may change the container.
DUBool DabObjEnum(DabObj obj, DUBool (*proc)(DabObj key, DabObj value, void* clientData),
                  void* clientData)
{
  ObjAccess a(obj);
  // The null object and scalars count as fully enumerated, even when proc is null.
  if (!a.obj)
    return 1;
  const int32_t type = typeOf(a.ctx, a.obj);
  if (type != DAB_T_DICT && type != DAB_T_STREAM && type != DAB_T_ARRAY)
    return 1;
  if (!proc)
    DURaise(DU_ERR_BAD_PARAMETER);
  pdf_obj* resolved = nullptr;
  int n = 0;
  muTry(a.ctx, [&](fz_context* c) {
    resolved = pdf_resolve_indirect_chain(c, a.obj);
    n = type == DAB_T_ARRAY ? pdf_array_len(c, resolved) : pdf_dict_len(c, resolved);
  });
  // Handles, not pointers: direct values are kept by the arena even if proc removes them from the
  // container.
  std::vector<std::pair<DabObj, DabObj>> entries;
  entries.reserve(n);
  for (int i = 0; i < n; ++i) {
    if (type == DAB_T_ARRAY) {
      entries.emplace_back(indexKey(*a.doc, i),
                           valueHandle(*a.doc, pdf_array_get(a.ctx, resolved, i)));
    } else {
      pdf_obj* key = pdf_dict_get_key(a.ctx, resolved, i);
      entries.emplace_back(handleOf(*a.doc, key),
                           valueHandle(*a.doc, pdf_dict_get_val(a.ctx, resolved, i)));
    }
  }
  // A 0 from proc stops the walk and becomes the result. The document's lock is still held by a,
  // so proc runs under it.
  for (const auto& [key, value] : entries)
    if (!proc(key, value, clientData))
      return 0;
  return 1;
}

} // extern "C"
