/*
 * Gives the other annotation calls locked access to pages and annotation dictionaries, and
 * performs removal together with its notifications. Both access constructors resolve a handle,
 * take the document lock and then fetch the object, so callers work on obj while the access is
 * alive. Removal leaves a handle key in a set kept per document, which isRemoved later consults.
 */
#include "annot/AnnotCore.h"

#include "action/HandOut.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"
#include "notify/Registry.h"

#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

namespace folvane::annot {

using action::castHandle;
using action::handleKey;
using core::muTry;

// Members initialise in declaration order: the page is checked before its document is read, and
// the lock is held before the page object is fetched.
PageAccess::PageAccess(DDPage p)
    : page(dd::checkedPage(p)), doc(*page.doc), lock(dd::lockDoc(doc)), ctx(core::threadContext()),
      obj(dd::pageObject(page))
{}

int annotCount(PageAccess& p)
{
  int n = 0;
  pdf_obj* page = p.obj;
  muTry(p.ctx,
        [&](fz_context* c) { n = pdf_array_len(c, pdf_dict_get(c, page, PDF_NAME(Annots))); });
  return n;
}

DDAnnot annotAt(PageAccess& p, int index)
{
  if (index < 0 || index >= annotCount(p))
    DURaise(DU_ERR_BAD_PARAMETER);
  pdf_obj* annots = nullptr;
  pdf_obj* page = p.obj;
  muTry(p.ctx, [&](fz_context* c) { annots = pdf_dict_get(c, page, PDF_NAME(Annots)); });
  return castHandle<DDAnnot>(action::handOutIndex(p.doc, annots, index));
}

void removeAnnotAt(PageAccess& p, int index)
{
  // Fetched before the delete, because afterwards the index names the next entry while the last
  // notification still needs this handle.
  const DDAnnot annot = annotAt(p, index);
  DDPage page = &p.page;
  notify::post<NTF_DDPageWillRemoveAnnotProc>(NTF_DDPageWillRemoveAnnot, page, index);
  pdf_obj* pageObj = p.obj;
  muTry(p.ctx, [&](fz_context* c) {
    pdf_array_delete(c, pdf_dict_get(c, pageObj, PDF_NAME(Annots)), index);
  });
  // The key makes DDAnnotIsValid answer 0 until DDPageAddAnnot erases it.
  const DabObj h = castHandle<DabObj>(annot);
  if (!dab::isNullHandle(h))
    dd::modelOf(p.doc).removedAnnots.insert(handleKey(h));
  dd::markModified(p.doc);
  dd::pageChanged(p.doc, p.page.objNum);
  notify::post<NTF_DDPageDidRemoveAnnotProc>(NTF_DDPageDidRemoveAnnot, page, index, 0);
  // This notification carries the annotation instead of its index, hence the callback type of the
  // added notification.
  notify::post<NTF_DDPageDidAddAnnotProc>(NTF_DDPageDidRemoveAnnotEx, page, annot, 0);
}

bool isRemoved(_t_DDDocRec& doc, DDAnnot annot)
{
  return dd::modelOf(doc).removedAnnots.count(handleKey(castHandle<DabObj>(annot))) != 0;
}

AnnotAccess::AnnotAccess(DDAnnot a)
{
  const DabObj h = castHandle<DabObj>(a);
  if (dab::isNullHandle(h))
    DURaise(DU_ERR_BAD_PARAMETER);
  ctx = core::threadContext();
  doc = dab::docOfHandle(h);
  lock = dd::lockDoc(*doc);
  obj = dab::objOf(*doc, h);
  int isDict = 0;
  pdf_obj* o = obj;
  muTry(ctx, [&](fz_context* c) { isDict = pdf_is_dict(c, o); });
  if (!isDict)
    DURaise(DU_ERR_EXPECTED_DICT);
}

void postWillChange(DDAnnot annot, const char* key)
{
  notify::post<NTF_DDAnnotWillChangeProc>(NTF_DDAnnotWillChange, annot, du::internAtom(key));
}

void postDidChange(DDAnnot annot, const char* key, DUErrorCode error)
{
  notify::post<NTF_DDAnnotDidChangeProc>(NTF_DDAnnotDidChange, annot, du::internAtom(key), error);
}

void noteAnnotWrite(_t_DDDocRec& doc, pdf_obj* obj)
{
  dab::noteWrite(doc, obj);
}

} // namespace folvane::annot
