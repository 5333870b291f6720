/*
 * Gives dictionaries an object number, either where they sit in a container or when a handle is
 * about to be stored elsewhere. The two hand-out functions swap a direct dictionary for a
 * reference inside its dict or array, so a second call finds the reference and moves nothing.
 * indirectNumFor tries the handle's own number first, then a pending shadow, then an object that
 * already holds the dictionary, and makes a new object last.
 */
#include "action/HandOut.h"

#include "action/Shadow.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"

#include <folvane/errors.h>
#include <mupdf/pdf.h>

namespace folvane::action {

using core::muTry;
using core::threadContext;

namespace {

// Moves a direct dictionary value to a new object; answers its number.
int moveToNewObject(fz_context* c, pdf_document* pdf, pdf_obj* value)
{
  pdf_obj* ref = pdf_add_object(c, pdf, value);
  const int num = pdf_to_num(c, ref);
  pdf_drop_obj(c, ref);
  return num;
}

} // namespace

DabObj handOutKey(_t_DDDocRec& doc, pdf_obj* dict, const char* key)
{
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_obj* value = nullptr;
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    value = pdf_dict_gets(c, dict, key);
    if (value && !pdf_is_indirect(c, value) && pdf_is_dict(c, value)) {
      // The new object must hold the dictionary before the next line overwrites the slot, which
      // drops the container's own reference to it.
      num = moveToNewObject(c, pdf, value);
      pdf_dict_puts_drop(c, dict, key, pdf_new_indirect(c, pdf, num, 0));
    }
  });
  return num ? dab::indirectHandle(doc, num) : dab::valueHandle(doc, value);
}

DabObj handOutIndex(_t_DDDocRec& doc, pdf_obj* array, int index)
{
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_obj* value = nullptr;
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    value = pdf_array_get(c, array, index);
    if (value && !pdf_is_indirect(c, value) && pdf_is_dict(c, value)) {
      num = moveToNewObject(c, pdf, value);
      pdf_array_put_drop(c, array, index, pdf_new_indirect(c, pdf, num, 0));
    }
  });
  return num ? dab::indirectHandle(doc, num) : dab::valueHandle(doc, value);
}

int indirectNumFor(_t_DDDocRec& doc, DabObj h)
{
  pdf_obj* obj = dab::objOf(doc, h);
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  int isDict = 0;
  muTry(ctx, [&](fz_context* c) { isDict = obj && pdf_is_dict(c, obj); });
  if (!isDict)
    DURaise(DU_ERR_EXPECTED_DICT);
  if (dab::kindOf(h) == dab::kIndirect)
    return static_cast<int>(h.a);
  // Zero covers both a dictionary that is no pending shadow and a shadow whose owner has changed;
  // either one then gets an object below.
  if (const int num = attachShadow(doc, obj))
    return num;
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    // An arena dictionary may already be the value of an object (an
    // attached shadow): keep that object rather than making a second one.
    const int parent = pdf_obj_parent_num(c, obj);
    // The parent number alone proves little: a dictionary nested inside object 12 also reports 12.
    // Only when the entry's value is this very dictionary is the number its own.
    if (parent > 0 && parent < pdf_xref_len(c, pdf)) {
      pdf_xref_entry* entry = pdf_get_xref_entry_no_null(c, pdf, parent);
      if (entry && entry->obj == obj)
        num = parent;
    }
    if (!num)
      num = moveToNewObject(c, pdf, obj);
  });
  return num;
}

} // namespace folvane::action
