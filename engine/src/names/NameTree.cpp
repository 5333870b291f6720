// Name trees: the catalog's /Names entries, lookups by byte key, inserts,
// removals and enumeration in tree order.
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"
#include "names/LeafOrder.h"
#include "names/NameTreeWalk.h"

#include <folvane/dd.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <string>

using namespace folvane;
using namespace folvane::dab;
using folvane::core::muTry;

namespace {

DabObj toObj(DDNameTree t)
{
  return DabObj{t.a, t.b};
}

DDNameTree toTree(DabObj h)
{
  return DDNameTree{h.a, h.b};
}

std::string keyName(DUAtom name)
{
  bool found = false;
  const std::string_view s = du::atomString(name, &found);
  if (!found)
    DURaise(DU_ERR_BAD_PARAMETER);
  return std::string(s);
}

// The catalog's /Names /<name>; null when absent. With create, makes the
// /Names dictionary and an empty indirect tree first.
pdf_obj* namesEntry(_t_DDDocRec& doc, const std::string& name, bool create)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  const char* key = name.c_str();
  pdf_obj* tree = nullptr;
  int rootOk = 0;
  bool created = false;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root));
    rootOk = pdf_is_dict(c, root);
    if (!rootOk)
      return;
    pdf_obj* names = pdf_dict_get(c, root, PDF_NAME(Names));
    tree = pdf_dict_gets(c, names, key);
    if (!create || (tree && !pdf_is_null(c, tree)))
      return;
    if (!pdf_is_dict(c, names))
      names = pdf_dict_put_dict(c, root, PDF_NAME(Names), 4);
    pdf_obj* fresh = pdf_add_new_dict(c, pdf, 2);
    fz_try(c)
    {
      pdf_dict_put_array(c, fresh, PDF_NAME(Names), 4);
      pdf_dict_puts(c, names, key, fresh);
    }
    fz_always(c) pdf_drop_obj(c, fresh);
    fz_catch(c) fz_rethrow(c);
    tree = pdf_dict_gets(c, names, key);
    created = true;
  });
  if (!rootOk)
    DURaise(DU_ERR_BAD_ROOT);
  if (created)
    dd::markModified(doc);
  return tree;
}

// The tree's root object under the document lock; null for the null tree.
struct TreeAccess : ObjAccess {
  explicit TreeAccess(DDNameTree t) : ObjAccess(toObj(t)) {}
  bool valid() const { return doc && names::isTree(ctx, obj); }
};

DabObj lookup(DDNameTree tree, const char* key, int32_t length)
{
  if (length < 0 || (!key && length > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  TreeAccess a(tree);
  if (!a.valid())
    return nullHandle();
  names::Location loc;
  names::LeafOrder& order = names::leafOrder(*a.doc);
  order.begin();
  if (!names::find(a.ctx, a.obj, std::string_view(key ? key : "", length), &loc, &order))
    return nullHandle();
  pdf_obj* value = nullptr;
  muTry(a.ctx, [&](fz_context* c) { value = pdf_array_get(c, loc.names, loc.index + 1); });
  return valueHandle(*a.doc, value);
}

} // namespace

extern "C" {

// Borrowed; the null tree when absent. Creates nothing.
DDNameTree DDDocGetNameTree(DDDoc doc, DUAtom name)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  return toTree(valueHandle(rec, namesEntry(rec, keyName(name), false)));
}

// Borrowed; creates /Names and an empty indirect tree when missing.
DDNameTree DDDocCreateNameTree(DDDoc doc, DUAtom name)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  return toTree(valueHandle(rec, namesEntry(rec, keyName(name), true)));
}

DDNameTree DDNameTreeNew(DabDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* fresh = pdf_add_new_dict(c, pdf, 2);
    fz_try(c)
    {
      pdf_dict_put_array(c, fresh, PDF_NAME(Names), 4);
      num = pdf_to_num(c, fresh);
    }
    fz_always(c) pdf_drop_obj(c, fresh);
    fz_catch(c) fz_rethrow(c);
  });
  dd::markModified(rec);
  return toTree(indirectHandle(rec, num));
}

DDNameTree DDNameTreeFromDabObj(DabObj obj)
{
  return toTree(obj);
}

DabObj DDNameTreeGetDabObj(DDNameTree tree)
{
  return toObj(tree);
}

DUBool DDNameTreeIsValid(DDNameTree tree)
{
  bool ok = false;
  _t_DDDocRec* doc = docOfHandleOrNull(toObj(tree), &ok);
  if (!ok || !doc)
    return 0;
  dd::DocLock lock = dd::lockDoc(*doc);
  pdf_obj* obj = objOfOrNull(*doc, toObj(tree), &ok);
  fz_context* ctx = core::threadContextOrNull();
  return ok && ctx && names::isTree(ctx, obj) ? 1 : 0;
}

DabObj DDNameTreeGet(DDNameTree tree, const char* key, int32_t length)
{
  return lookup(tree, key, length);
}

DabObj DDNameTreeLookup(DDNameTree tree, const char* key, int32_t length)
{
  return lookup(tree, key, length);
}

// key must be a string object; the tree stores a copy of its bytes.
void DDNameTreePut(DDNameTree tree, DabObj key, DabObj value)
{
  TreeAccess a(tree);
  if (!a.valid())
    DURaise(DU_ERR_EXPECTED_DICT);
  for (DabObj h : {key, value})
    if (!isNullHandle(h) && docOfHandle(h) != a.doc)
      DURaise(DU_ERR_BAD_PARAMETER);
  pdf_obj* keyObj = objOf(*a.doc, key);
  pdf_obj* valueObj = objOf(*a.doc, value);
  const char* bytes = nullptr;
  size_t len = 0;
  int isString = 0;
  muTry(a.ctx, [&](fz_context* c) {
    isString = keyObj && pdf_is_string(c, keyObj);
    if (isString) {
      bytes = pdf_to_str_buf(c, keyObj);
      len = pdf_to_str_len(c, keyObj);
    }
  });
  if (!isString)
    DURaise(DU_ERR_EXPECTED_STRING);
  // The key object may sit inside the tree itself; insert a copy of its bytes.
  const std::string keyCopy(bytes, len);
  names::LeafOrder& order = names::leafOrder(*a.doc);
  order.begin();
  names::put(a.ctx, a.doc->pdf, a.obj, keyCopy, valueObj, &order);
  dd::markModified(*a.doc);
  order.keep();
}

// An absent key or an invalid tree does nothing.
void DDNameTreeRemove(DDNameTree tree, const char* key, int32_t length)
{
  if (length < 0 || (!key && length > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  TreeAccess a(tree);
  if (!a.valid())
    return;
  names::LeafOrder& order = names::leafOrder(*a.doc);
  order.begin();
  if (names::remove(a.ctx, a.obj, std::string_view(key ? key : "", length), &order)) {
    dd::markModified(*a.doc);
    order.keep();
  }
}

// Every pair in tree order. The pairs are collected before the first call,
// so proc may change the tree.
DUBool DDNameTreeEnum(DDNameTree tree, DUBool (*proc)(DabObj key, DabObj value, void* clientData),
                      void* clientData)
{
  if (!proc)
    DURaise(DU_ERR_BAD_PARAMETER);
  TreeAccess a(tree);
  if (!a.valid())
    return 1;
  std::vector<std::pair<DabObj, DabObj>> handles;
  for (const auto& [k, v] : names::pairs(a.ctx, a.obj))
    handles.emplace_back(handleOf(*a.doc, k), valueHandle(*a.doc, v));
  for (const auto& [k, v] : handles)
    if (!proc(k, v, clientData))
      return 0;
  return 1;
}

} // extern "C"
