/*
 * Copies PDF object graphs without recursing through references. copyValue walks the direct parts
 * of a value and hands each reference to mapReference, which, for an object not yet mapped,
 * creates an empty target, records its number in the table and queues the source number.
 * drainCopies then takes queued numbers and has fillObject fill them, which may queue more.
 * Callers must therefore run drainCopies after copying, or new targets stay empty.
 */
#include "dab/CopyEngine.h"

#include "core/Limits.h"
#include "dd/DocModel.h"

#include <mupdf/pdf.h>

namespace folvane::dab {
namespace {

bool isPageObject(fz_context* c, pdf_obj* ref)
{
  return pdf_name_eq(c, pdf_dict_get(c, ref, PDF_NAME(Type)), PDF_NAME(Page));
}

void queueCopy(fz_context* c, CopyState* st, int srcNum)
{
  if (st->workLen == st->workCap) {
    st->workCap = st->workCap ? st->workCap * 2 : 16;
    st->work = static_cast<int*>(fz_realloc(c, st->work, st->workCap * sizeof(int)));
  }
  st->work[st->workLen++] = srcNum;
}

} // namespace

void growTable(fz_context* c, CopyTable* t, pdf_document* src)
{
  // A same-document copy adds objects to the very xref it reads, so the length is measured anew on
  // each call. New slots are zeroed because 0 means not copied yet.
  const int len = pdf_xref_len(c, src) + 1;
  if (len <= t->len)
    return;
  t->map = static_cast<int*>(fz_realloc(c, t->map, len * sizeof(int)));
  for (int i = t->len; i < len; ++i)
    t->map[i] = 0;
  t->len = len;
}

pdf_obj* mapReference(fz_context* c, CopyState* st, pdf_obj* ref)
{
  if (!st->table)
    return pdf_keep_obj(c, ref);
  const int num = pdf_to_num(c, ref);
  if (num <= 0 || num >= pdf_xref_len(c, st->src))
    return PDF_NULL;
  CopyTable* t = st->table;
  growTable(c, t, st->src);
  if (t->map[num])
    return pdf_new_indirect(c, st->dst, t->map[num], 0);
  if (isPageObject(c, ref)) // a page means nothing elsewhere and is never duplicated here
    return st->sameDoc ? pdf_keep_obj(c, ref) : PDF_NULL;
  // Recorded before the contents are copied, so cycles end: if 5 and 7 refer to each other,
  // filling 7 finds 5 already mapped and only makes a reference.
  t->map[num] = pdf_create_object(c, st->dst);
  queueCopy(c, st, num);
  return pdf_new_indirect(c, st->dst, t->map[num], 0);
}

pdf_obj* copyValue(fz_context* c, CopyState* st, pdf_obj* obj, int depth)
{
  // Counts direct nesting only, since references are queued instead of descended into.
  if (depth > core::kMaxStructureDepth)
    fz_throw(c, FZ_ERROR_SYNTAX, "object nesting too deep");
  if (!obj)
    return PDF_NULL;
  if (pdf_is_indirect(c, obj))
    return mapReference(c, st, obj);
  if (pdf_is_dict(c, obj)) {
    const int n = pdf_dict_len(c, obj);
    pdf_obj* out = pdf_new_dict(c, st->dst, n);
    fz_try(c)
    {
      for (int i = 0; i < n; ++i) {
        pdf_obj* v = copyValue(c, st, pdf_dict_get_val(c, obj, i), depth + 1);
        pdf_dict_put_drop(c, out, pdf_dict_get_key(c, obj, i), v);
      }
    }
    fz_catch(c)
    {
      pdf_drop_obj(c, out);
      fz_rethrow(c);
    }
    return out;
  }
  if (pdf_is_array(c, obj)) {
    const int n = pdf_array_len(c, obj);
    pdf_obj* out = pdf_new_array(c, st->dst, n);
    fz_try(c)
    {
      for (int i = 0; i < n; ++i)
        pdf_array_push_drop(c, out, copyValue(c, st, pdf_array_get(c, obj, i), depth + 1));
    }
    fz_catch(c)
    {
      pdf_drop_obj(c, out);
      fz_rethrow(c);
    }
    return out;
  }
  return pdf_deep_copy_obj(c, obj); // scalars are bound to no document
}

void fillObject(fz_context* c, CopyState* st, int srcNum, int dstNum)
{
  pdf_obj* src = pdf_load_object(c, st->src, srcNum);
  pdf_obj* copy = nullptr;
  fz_buffer* data = nullptr;
  pdf_obj* ref = nullptr;
  fz_var(copy);
  fz_var(data);
  fz_var(ref);
  fz_try(c)
  {
    copy = copyValue(c, st, src, 0);
    pdf_update_object(c, st->dst, dstNum, copy);
    // The dictionary is stored first; the raw bytes follow with the compressed flag set, so they
    // still match the copied /Filter.
    if (pdf_obj_num_is_stream(c, st->src, srcNum)) {
      data = pdf_load_raw_stream_number(c, st->src, srcNum);
      ref = pdf_new_indirect(c, st->dst, dstNum, 0);
      pdf_update_stream(c, st->dst, ref, data, 1);
    }
  }
  fz_always(c)
  {
    pdf_drop_obj(c, ref);
    fz_drop_buffer(c, data);
    pdf_drop_obj(c, copy);
    pdf_drop_obj(c, src);
  }
  fz_catch(c)
  {
    fz_rethrow(c);
  }
}

void drainCopies(fz_context* c, CopyState* st)
{
  while (st->workLen > 0) {
    // Last in, first out. fillObject may queue more or move the map, so both are read afresh each
    // round.
    const int srcNum = st->work[--st->workLen];
    fillObject(c, st, srcNum, st->table->map[srcNum]);
  }
}

} // namespace folvane::dab
