// A page's annotations: count, index, create, add, remove, validity.
#include "action/HandOut.h"
#include "annot/AnnotCore.h"
#include "annot/AnnotDate.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace folvane;
using namespace folvane::annot;
using folvane::action::castHandle;
using folvane::action::handleKey;
using folvane::core::muTry;

namespace {

// -2 appends; otherwise 0..count.
int insertPosition(PageAccess& p, int32_t index)
{
  // The count is itself a legal position and means append: with 3 entries, 0 to 3 are accepted.
  const int n = annotCount(p);
  if (index == DD_ANNOT_INDEX_END)
    return n;
  if (index < 0 || index > n)
    DURaise(DU_ERR_BAD_PARAMETER);
  return index;
}

// Puts object num into /Annots at pos (creating the array) with /P set.
void insertAnnot(PageAccess& p, int pos, int num)
{
  pdf_obj* page = p.obj;
  pdf_document* pdf = p.doc.pdf;
  muTry(p.ctx, [&](fz_context* c) {
    pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
    // An /Annots value that is not an array is replaced by a new one.
    if (!pdf_is_array(c, annots))
      annots = pdf_dict_put_array(c, page, PDF_NAME(Annots), 1);
    pdf_obj* ref = pdf_new_indirect(c, pdf, num, 0);
    // The array keeps its own reference, so ref is dropped whether or not the insertion throws;
    // the error then goes on to the outer muTry.
    fz_try(c)
    {
      // Also covers the array just created, where pos and the length are both 0.
      if (pos >= pdf_array_len(c, annots))
        pdf_array_push(c, annots, ref);
      else
        pdf_array_insert(c, annots, ref, pos);
      // pdf_dict_put resolves the reference, so /P lands in the annotation dictionary itself. An
      // annotation that comes from another page of the document thereby names its new page.
      pdf_dict_put(c, ref, PDF_NAME(P), page);
    }
    fz_always(c) pdf_drop_obj(c, ref);
    fz_catch(c) fz_rethrow(c);
  });
  dd::markModified(p.doc);
  dd::pageChanged(p.doc, p.page.objNum);
}

void postAdded(PageAccess& p, DDAnnot annot)
{
  notify::post<NTF_DDPageDidAddAnnotProc>(NTF_DDPageDidAddAnnot, &p.page, annot, 0);
}

} // namespace

extern "C" {

int32_t DDPageGetNumAnnots(DDPage page)
{
  PageAccess p(page);
  return annotCount(p);
}

// Borrowed; made indirect when direct (not a modification).
DDAnnot DDPageGetAnnot(DDPage page, int32_t index)
{
  PageAccess p(page);
  return annotAt(p, index);
}

// -1 when not on the page (an annotation of another document included).
int32_t DDPageGetAnnotIndex(DDPage page, DDAnnot annot)
{
  PageAccess p(page);
  const DabObj h = castHandle<DabObj>(annot);
  if (dab::isNullHandle(h) || dab::docOfHandle(h) != &p.doc)
    return -1;
  pdf_obj* target = dab::objOf(p.doc, h);
  // For an indirect handle h.a is the object number, and it is compared with the number of each
  // reference in the array, because the resolved object is not the same pointer as the entry. A
  // direct annotation has no number and can only be matched by pointer.
  const bool byNumber = dab::kindOf(h) == dab::kIndirect;
  const int num = static_cast<int>(h.a);
  pdf_obj* pageObj = p.obj;
  int found = -1;
  muTry(p.ctx, [&](fz_context* c) {
    pdf_obj* annots = pdf_dict_get(c, pageObj, PDF_NAME(Annots));
    const int n = pdf_array_len(c, annots);
    for (int i = 0; i < n && found < 0; ++i) {
      pdf_obj* e = pdf_array_get(c, annots, i);
      if (byNumber ? pdf_is_indirect(c, e) && pdf_to_num(c, e) == num : e == target)
        found = i;
    }
  });
  return found;
}

DDAnnot DDPageCreateAnnot(DDPage page, DUAtom subtype, const _t_DUFixedRect* rect)
{
  return DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, subtype, rect);
}

// A new annotation at index (-2 = end) with /Type /Subtype /Rect /P /F 4 /M.
DDAnnot DDPageAddNewAnnot(DDPage page, int32_t index, DUAtom subtype, const _t_DUFixedRect* rect)
{
  bool found = false;
  // The copy guarantees a terminated string for pdf_dict_put_name, which a string view does not.
  const std::string type(du::atomString(subtype, &found));
  if (!found || !rect)
    DURaise(DU_ERR_BAD_PARAMETER);
  PageAccess p(page);
  // The index is checked before the object is created, so a bad one leaves the document unchanged.
  const int pos = insertPosition(p, index);
  const float l = DUFixedToFloat(rect->left), t = DUFixedToFloat(rect->top);
  const float r = DUFixedToFloat(rect->right), b = DUFixedToFloat(rect->bottom);
  const fz_rect box{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  const std::string date = nowPdfDate();
  const char* typeName = type.c_str();
  const char* dateText = date.c_str();
  pdf_document* pdf = p.doc.pdf;
  int num = 0;
  muTry(p.ctx, [&](fz_context* c) {
    // Six is the initial capacity: five entries here, plus the /P that insertAnnot adds.
    pdf_obj* dict = pdf_new_dict(c, pdf, 6);
    fz_try(c)
    {
      pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Annot));
      pdf_dict_put_name(c, dict, PDF_NAME(Subtype), typeName);
      pdf_dict_put_rect(c, dict, PDF_NAME(Rect), box);
      pdf_dict_put_int(c, dict, PDF_NAME(F), DD_ANNOT_PRINT);
      pdf_dict_put_string(c, dict, PDF_NAME(M), dateText, std::strlen(dateText));
      // The document keeps the new object under its number, so once the number is read the
      // reference can go.
      pdf_obj* ref = pdf_add_object(c, pdf, dict);
      num = pdf_to_num(c, ref);
      pdf_drop_obj(c, ref);
    }
    fz_always(c) pdf_drop_obj(c, dict);
    fz_catch(c) fz_rethrow(c);
  });
  insertAnnot(p, pos, num);
  const DDAnnot annot = castHandle<DDAnnot>(dab::indirectHandle(p.doc, num));
  postAdded(p, annot);
  return annot;
}

// An annotation of the same document (a removed one included) goes back at
// index (-2 = end). One already on this page raises 0x40000002: a second
// entry would make two annotations of one.
void DDPageAddAnnot(DDPage page, int32_t index, DDAnnot annot)
{
  PageAccess p(page);
  const DabObj h = castHandle<DabObj>(annot);
  if (dab::isNullHandle(h) || dab::docOfHandle(h) != &p.doc)
    DURaise(DU_ERR_BAD_PARAMETER);
  const int pos = insertPosition(p, index);
  // insertAnnot stores a reference, so the annotation needs an object number; from here on the
  // indirect handle stands for it in the duplicate check and the notification.
  const int num = action::indirectNumFor(p.doc, h);
  const DDAnnot indirect = castHandle<DDAnnot>(dab::indirectHandle(p.doc, num));
  // This opens a second PageAccess while p is alive, so the document lock must allow the same
  // thread to take it again.
  if (DDPageGetAnnotIndex(page, indirect) >= 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  insertAnnot(p, pos, num);
  auto& removed = dd::modelOf(p.doc).removedAnnots;
  // The caller's handle and the indirect one can have different keys. Both are erased, since a key
  // left behind would keep isRemoved true for that handle.
  removed.erase(handleKey(h));
  removed.erase(handleKey(castHandle<DabObj>(indirect)));
  postAdded(p, indirect);
}

// Removes exactly that entry; the object stays for undo.
void DDPageRemoveAnnot(DDPage page, int32_t index)
{
  PageAccess p(page);
  if (index < 0 || index >= annotCount(p))
    DURaise(DU_ERR_BAD_PARAMETER);
  removeAnnotAt(p, index);
}

// Only the handle's type changes and nothing is looked up. A handle to something other than a
// dictionary is noticed later, when AnnotAccess raises or DDAnnotIsValid returns 0.
DDAnnot DDAnnotFromDabObj(DabObj dict)
{
  return castHandle<DDAnnot>(dict);
}

DabObj DDAnnotGetDabObj(DDAnnot annot)
{
  return castHandle<DabObj>(annot);
}

// A dictionary with /Subtype, not taken off its page. Never raises.
DUBool DDAnnotIsValid(DDAnnot annot)
{
  try {
    const DabObj h = castHandle<DabObj>(annot);
    bool ok = false;
    // The OrNull calls report failure through ok or a null result, and the catch below turns
    // anything still thrown into 0.
    _t_DDDocRec* doc = dab::docOfHandleOrNull(h, &ok);
    fz_context* ctx = core::threadContextOrNull();
    if (!ok || !doc || !ctx)
      return 0;
    // Taken before the object and the removed set are read, as both belong to the document.
    dd::DocLock lock = dd::lockDoc(*doc);
    pdf_obj* obj = dab::objOfOrNull(*doc, h, &ok);
    if (!ok || !obj || isRemoved(*doc, annot))
      return 0;
    int valid = 0;
    // The returned error code is ignored on purpose: after a MuPDF error valid is still 0, which
    // is the answer wanted.
    core::muCatch(ctx, [&](fz_context* c) {
      valid = pdf_is_dict(c, obj) && pdf_is_name(c, pdf_dict_get(c, obj, PDF_NAME(Subtype)));
    });
    return valid ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

DUBool DDAnnotEqual(DDAnnot a, DDAnnot b)
{
  // Compares the two handle words without opening a document, so it needs no lock and also works
  // on a stale handle.
  return a.a == b.a && a.b == b.b;
}

} // extern "C"
