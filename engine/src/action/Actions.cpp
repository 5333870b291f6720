// Actions: validity, conversions, subtype, construction, destination and
// file specification, destruction, and the catalog's open action.
#include "action/HandOut.h"
#include "action/Shadow.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <string>

using namespace folvane;
using namespace folvane::action;
using folvane::core::muTry;

namespace {

bool isDead(_t_DDDocRec& doc, DabObj h)
{
  return dd::modelOf(doc).deadActions.count(handleKey(h)) != 0;
}

// A locked access to a live action; destroyed actions raise 0x40000002.
struct ActionAccess : dab::ObjAccess {
  explicit ActionAccess(DDAction a) : dab::ObjAccess(castHandle<DabObj>(a))
  {
    if (doc && isDead(*doc, castHandle<DabObj>(a)))
      DURaise(DU_ERR_BAD_PARAMETER);
  }
};

std::string nameOf(DUAtom atom)
{
  bool found = false;
  const std::string_view s = du::atomString(atom, &found);
  if (!found)
    DURaise(DU_ERR_BAD_PARAMETER);
  return std::string(s);
}

// A value of another handle to store into doc (null stays null).
pdf_obj* sameDocValue(_t_DDDocRec& doc, DabObj value)
{
  if (dab::isNullHandle(value))
    return nullptr;
  if (dab::docOfHandle(value) != &doc)
    DURaise(DU_ERR_BAD_PARAMETER);
  return dab::objOf(doc, value);
}

// A new indirect << /Type /Action /S subtype >> with key = value when given.
DDAction newAction(_t_DDDocRec& doc, const std::string& subtype, pdf_obj* key, pdf_obj* value)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  const char* s = subtype.c_str();
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* dict = pdf_new_dict(c, pdf, 3);
    fz_try(c)
    {
      pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Action));
      pdf_dict_put_name(c, dict, PDF_NAME(S), s);
      if (value)
        pdf_dict_put(c, dict, key, value);
      pdf_obj* ref = pdf_add_object(c, pdf, dict);
      num = pdf_to_num(c, ref);
      pdf_drop_obj(c, ref);
    }
    fz_always(c) pdf_drop_obj(c, dict);
    fz_catch(c) fz_rethrow(c);
  });
  dd::markModified(doc);
  return castHandle<DDAction>(dab::indirectHandle(doc, num));
}

DabObj actionValue(DDAction a, pdf_obj* key)
{
  if (dab::isNullHandle(castHandle<DabObj>(a)))
    return dab::nullHandle();
  ActionAccess acc(a);
  pdf_obj* value = nullptr;
  muTry(acc.ctx, [&](fz_context* c) {
    if (pdf_is_dict(c, acc.obj))
      value = pdf_dict_get(c, acc.obj, key);
  });
  return dab::valueHandle(*acc.doc, value);
}

} // namespace

extern "C" {

// A dictionary or an array, not destroyed. Never raises.
DUBool DDActionIsValid(DDAction a)
{
  try {
    const DabObj h = castHandle<DabObj>(a);
    bool ok = false;
    _t_DDDocRec* doc = dab::docOfHandleOrNull(h, &ok);
    fz_context* ctx = core::threadContextOrNull();
    if (!ok || !doc || !ctx)
      return 0;
    dd::DocLock lock = dd::lockDoc(*doc);
    pdf_obj* obj = dab::objOfOrNull(*doc, h, &ok);
    if (!ok || !obj || isDead(*doc, h))
      return 0;
    int valid = 0;
    core::muCatch(ctx, [&](fz_context* c) { valid = pdf_is_dict(c, obj) || pdf_is_array(c, obj); });
    return valid ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

DDAction DDActionFromDabObj(DabObj obj)
{
  return castHandle<DDAction>(obj);
}

DabObj DDActionGetDabObj(DDAction a)
{
  return castHandle<DabObj>(a);
}

DUAtom DDActionGetSubtype(DDAction a)
{
  if (dab::isNullHandle(castHandle<DabObj>(a)))
    return DU_ATOM_NULL;
  ActionAccess acc(a);
  const char* name = nullptr;
  muTry(acc.ctx, [&](fz_context* c) {
    pdf_obj* s = pdf_is_dict(c, acc.obj) ? pdf_dict_get(c, acc.obj, PDF_NAME(S)) : nullptr;
    if (pdf_is_name(c, s))
      name = pdf_to_name(c, s);
  });
  return name ? du::internAtom(name) : DU_ATOM_NULL;
}

DDAction DDActionNew(DDDoc doc, DUAtom subtype)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  const std::string s = nameOf(subtype);
  dd::DocLock lock = dd::lockDoc(rec);
  return newAction(rec, s, nullptr, nullptr);
}

// The destination is shared; one of another document raises 0x40000002.
DDAction DDActionNewFromDest(DDDoc doc, DDViewDest dest, DDDoc destDoc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  if (destDoc != doc || dab::isNullHandle(castHandle<DabObj>(dest)))
    DURaise(DU_ERR_BAD_PARAMETER);
  dd::DocLock lock = dd::lockDoc(rec);
  pdf_obj* d = sameDocValue(rec, castHandle<DabObj>(dest));
  return newAction(rec, "GoTo", PDF_NAME(D), d);
}

DDAction DDActionNewFromFileSpec(DDDoc doc, DUAtom subtype, DDFileSpec fs)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  const std::string s = nameOf(subtype);
  dd::DocLock lock = dd::lockDoc(rec);
  pdf_obj* f = sameDocValue(rec, castHandle<DabObj>(fs));
  return newAction(rec, s, PDF_NAME(F), f);
}

DDViewDest DDActionGetDest(DDAction a)
{
  return castHandle<DDViewDest>(actionValue(a, PDF_NAME(D)));
}

DDFileSpec DDActionGetFileSpec(DDAction a)
{
  return castHandle<DDFileSpec>(actionValue(a, PDF_NAME(F)));
}

// Engine's choice: an indirect action stays in the file until a full save
// finds it unreferenced (deleting it could break a reference elsewhere).
void DDActionDestroy(DDAction a)
{
  const DabObj h = castHandle<DabObj>(a);
  if (dab::isNullHandle(h))
    return;
  dab::ObjAccess acc(h);
  auto& m = dd::modelOf(*acc.doc);
  m.deadActions.insert(handleKey(h));
  std::erase_if(m.shadows, [&](const ShadowAction& s) { return s.action == acc.obj; });
}

// Catalog /OpenAction: a dictionary is handed out, an array answers a
// shadow GoTo action, anything else the null object.
DDAction DDDocGetOpenAction(DDDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  pdf_obj* catalog = nullptr;
  pdf_obj* open = nullptr;
  int isDict = 0, isArray = 0, catalogNum = 0;
  muTry(ctx, [&](fz_context* c) {
    catalog = pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root));
    catalogNum = pdf_to_num(c, catalog);
    open = pdf_dict_gets(c, catalog, "OpenAction");
    isDict = pdf_is_dict(c, open);
    isArray = pdf_is_array(c, open);
  });
  if (isDict)
    return castHandle<DDAction>(handOutKey(rec, catalog, "OpenAction"));
  if (isArray && catalogNum > 0)
    return castHandle<DDAction>(shadowAction(rec, catalogNum, open, true));
  return castHandle<DDAction>(dab::nullHandle());
}

} // extern "C"
