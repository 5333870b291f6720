/*
 * Turns object handles into MuPDF objects and back, and spreads the effect of writes. Indirect
 * objects are named by number and reached through cached references; direct objects sit in a
 * per-document arena that owns one reference to each. Slot and epoch in a handle tell whether it
 * still fits the document. ObjAccess ties this together: find the document, lock it, then resolve
 * the object. After changing an object, callers pass it to noteWrite, which picks what to
 * invalidate.
 */
#include "dab/Handles.h"

#include "action/Shadow.h"
#include "core/MuTry.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"

#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <new>

namespace folvane::dab {

using core::muCatch;
using core::threadContext;

_t_DDDocRec* docOfHandleOrNull(DabObj h, bool* ok)
{
  *ok = true;
  if (isNullHandle(h))
    return nullptr;
  const uint32_t kind = kindOf(h);
  // A handle of kind 0 with other bits set is not the null object, so it ends as malformed.
  _t_DDDocRec* doc = kind == kNull ? nullptr : dd::docInSlot(slotOf(h));
  if (!doc || doc->model->closing) {
    *ok = false;
    return nullptr;
  }
  // Indirect handles are checked against idEpoch and the rest against epoch, so either group can
  // expire without the other.
  const bool epochOk = kind == kIndirect ? epochOf(h) == doc->idEpoch : epochOf(h) == doc->epoch;
  if (!epochOk || (kind != kIndirect && kind != kDirect && kind != kShadow)) {
    *ok = false;
    return nullptr;
  }
  return doc;
}

_t_DDDocRec* docOfHandle(DabObj h)
{
  bool ok = false;
  _t_DDDocRec* doc = docOfHandleOrNull(h, &ok);
  if (!ok)
    DURaise(DU_ERR_BAD_PARAMETER);
  return doc;
}

pdf_obj* objOfOrNull(_t_DDDocRec& doc, DabObj h, bool* ok)
{
  *ok = true;
  if (isNullHandle(h))
    return nullptr;
  *ok = false;
  if (slotOf(h) != doc.slot)
    return nullptr;
  auto& m = dd::modelOf(doc);
  switch (kindOf(h)) {
  case kIndirect: {
    if (epochOf(h) != doc.idEpoch || !doc.pdf)
      return nullptr;
    const int num = static_cast<int>(h.a);
    if (num <= 0 || num >= pdf_xref_len(threadContext(), doc.pdf))
      return nullptr;
    *ok = true;
    return refFor(doc, num);
  }
  case kDirect:
  case kShadow:
    if (epochOf(h) != doc.epoch || h.a >= m.arena.size())
      return nullptr;
    *ok = true;
    return m.arena[h.a];
  default:
    return nullptr;
  }
}

pdf_obj* objOf(_t_DDDocRec& doc, DabObj h)
{
  bool ok = false;
  pdf_obj* obj = objOfOrNull(doc, h, &ok);
  if (!ok)
    DURaise(DU_ERR_BAD_PARAMETER);
  return obj;
}

DabObj indirectHandle(const _t_DDDocRec& doc, int num)
{
  // For object 12 in slot 3 with idEpoch 5, a is 12 and b is 0x31005.
  return DabObj{static_cast<uint32_t>(num), packB(doc.slot, kIndirect, doc.idEpoch)};
}

DabObj handleOf(_t_DDDocRec& doc, pdf_obj* obj)
{
  if (!obj)
    return nullHandle();
  fz_context* ctx = threadContext();
  if (pdf_is_indirect(ctx, obj))
    return indirectHandle(doc, pdf_to_num(ctx, obj));
  auto& m = dd::modelOf(doc);
  // One pdf_obj gets one arena index, so asking again gives an equal handle, which DabObjEqual
  // relies on.
  const auto it = m.arenaIndex.find(obj);
  if (it != m.arenaIndex.end())
    return DabObj{it->second, packB(doc.slot, kDirect, doc.epoch)};
  const auto index = static_cast<uint32_t>(m.arena.size());
  try {
    m.arena.push_back(obj);
    m.arenaIndex.emplace(obj, index);
  } catch (const std::bad_alloc&) {
    // If emplace failed, the pushed pointer is still there; popping it keeps arena and arenaIndex
    // in step. The reference is taken only after both succeed.
    if (m.arena.size() > index)
      m.arena.pop_back();
    DURaise(DU_ERR_NO_MEMORY);
  }
  pdf_keep_obj(ctx, obj);
  return DabObj{index, packB(doc.slot, kDirect, doc.epoch)};
}

DabObj valueHandle(_t_DDDocRec& doc, pdf_obj* value)
{
  if (!value)
    return nullHandle();
  fz_context* ctx = threadContext();
  // Preset so that a MuPDF error reads as an absent value.
  int isNull = 1;
  if (muCatch(ctx, [&](fz_context* c) { isNull = pdf_is_null(c, value); }) != 0 || isNull)
    return nullHandle();
  return handleOf(doc, value);
}

pdf_obj* refFor(_t_DDDocRec& doc, int num)
{
  auto& m = dd::modelOf(doc);
  const auto it = m.refs.find(num);
  if (it != m.refs.end())
    return it->second;
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_obj* ref = nullptr;
  core::muTry(ctx, [&](fz_context* c) {
    // In an object stream's entry the second field is the index in the
    // stream; such objects have generation 0.
    pdf_xref_entry* entry = pdf_get_xref_entry_no_null(c, pdf, num);
    ref = pdf_new_indirect(c, pdf, num, entry && entry->type != 'o' ? entry->gen : 0);
  });
  try {
    m.refs.emplace(num, ref);
  } catch (const std::bad_alloc&) {
    pdf_drop_obj(ctx, ref);
    DURaise(DU_ERR_NO_MEMORY);
  }
  return ref;
}

void clearHandles(_t_DDDocRec& doc)
{
  fz_context* ctx = core::threadContextOrNull();
  auto& m = dd::modelOf(doc);
  if (ctx) {
    for (pdf_obj* obj : m.arena)
      pdf_drop_obj(ctx, obj);
    for (auto& [num, ref] : m.refs)
      pdf_drop_obj(ctx, ref);
  }
  m.arena.clear();
  // Keyed by address: a leftover entry could match a new object allocated at the same place.
  // indexKeys holds handles into the arena, so it must go too.
  m.arenaIndex.clear();
  m.refs.clear();
  m.indexKeys.clear();
  m.shadows.clear();
}

namespace {

// Whether the object is a page. The index is built on the first write when
// opening left it out: without it every write would drop every page's caches.
bool isIndexedPage(_t_DDDocRec& doc, int num)
{
  auto& m = dd::modelOf(doc);
  if (!m.pageIndexValid) {
    try {
      dd::ensurePageIndex(doc);
    } catch (const EngineError&) {
      // Without an index, noteWrite ends up invalidating the whole document.
      return false;
    }
  }
  return m.pageNumbers.count(num) != 0;
}

} // namespace

void noteWrite(_t_DDDocRec& doc, pdf_obj* container)
{
  dd::markModified(doc);
  // The container may be replaced here, so everything below must use the returned one.
  container = action::attachShadowOnWrite(doc, container);
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  int parent = 0;
  int annotPage = 0;
  if (pdf_is_indirect(ctx, container))
    parent = pdf_to_num(ctx, container);
  else
    parent = pdf_obj_parent_num(ctx, container);
  if (parent <= 0)
    return; // a new object not attached anywhere yet
  if (isIndexedPage(doc, parent)) {
    dd::pageChanged(doc, parent);
    return;
  }
  // An annotation names its page in /P: a write into object 20 whose /P is 4 0 R marks page object
  // 4 as changed, provided the index knows it. An error here leads to invalidating the whole
  // document.
  const DUErrorCode code = muCatch(ctx, [&](fz_context* c) {
    pdf_obj* obj = pdf_load_object(c, pdf, parent);
    if (pdf_is_dict(c, obj) && pdf_dict_get(c, obj, PDF_NAME(Subtype)) &&
        pdf_is_indirect(c, pdf_dict_get(c, obj, PDF_NAME(P))))
      annotPage = pdf_to_num(c, pdf_dict_get(c, obj, PDF_NAME(P)));
    pdf_drop_obj(c, obj);
  });
  if (code == 0 && annotPage > 0 && isIndexedPage(doc, annotPage)) {
    dd::pageChanged(doc, annotPage);
    return;
  }
  ++doc.generation;
  dd::documentChanged(doc);
}

ObjAccess::ObjAccess(DabObj h)
{
  ctx = threadContext();
  doc = docOfHandle(h);
  if (!doc)
    return;
  lock = dd::lockDoc(*doc);
  // The handle was first checked without the lock, so objOf checks slot and epoch again now that
  // it is held.
  obj = objOf(*doc, h);
}

} // namespace folvane::dab
