// Object layer: copies within and between documents, with copy tables.
#include "core/MuTry.h"
#include "dab/CopyEngine.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"

#include <folvane/dab.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

using namespace folvane;
using namespace folvane::dab;

extern "C" {

// Drops the copy tables whose target is doc.
void DabObjClearCopyTbl(DabDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  for (auto& [src, table] : dd::modelOf(rec).copyTables)
    fz_free(ctx, table.map);
  dd::modelOf(rec).copyTables.clear();
}

// A copy in dest: within a document without copyIndirect only direct parts
// are copied; otherwise reachable indirect objects are copied once per copy
// table. Engine's choice: references to pages of another document become
// null; pages of the same document stay shared.
DabObj DabObjCopy(DabObj obj, DabDoc dest, DUBool copyIndirect)
{
  _t_DDDocRec& dst = dd::checkedDoc(dest);
  _t_DDDocRec* src = docOfHandle(obj);
  if (!src)
    return nullHandle();
  dd::DocPairLock locks = dd::lockDocs(dst, *src);
  pdf_obj* o = objOf(*src, obj);
  const auto& sec = dd::modelOf(*src).security;
  if (src != &dst && sec.encrypted && sec.authLevel == 0)
    DURaise(DU_ERR_PASSWORD);
  fz_context* ctx = core::threadContext();
  CopyTable* table = nullptr;
  if (src != &dst || copyIndirect)
    table = &dd::modelOf(dst).copyTables[src];
  CopyState st{src->pdf, dst.pdf, table, src == &dst, nullptr, 0, 0};
  const bool indirect = kindOf(obj) == kIndirect;
  pdf_obj* result = nullptr;
  int resultNum = 0;
  core::muTry(ctx, [&](fz_context* c) {
    fz_try(c)
    {
      if (indirect && table) {
        result = mapReference(c, &st, o);
      } else if (indirect) {
        // Same document, shared references: a new object with the direct
        // parts copied (and the data of a stream).
        const int num = pdf_create_object(c, st.dst);
        fillObject(c, &st, pdf_to_num(c, o), num);
        result = pdf_new_indirect(c, st.dst, num, 0);
      } else {
        result = copyValue(c, &st, o, 0);
      }
      drainCopies(c, &st);
      if (indirect)
        resultNum = pdf_to_num(c, result);
    }
    fz_always(c)
    {
      fz_free(c, st.work);
    }
    fz_catch(c)
    {
      pdf_drop_obj(c, result);
      result = nullptr;
      fz_rethrow(c);
    }
  });
  if (table || indirect)
    dd::markModified(dst);
  if (indirect) {
    pdf_drop_obj(ctx, result);
    return resultNum > 0 ? indirectHandle(dst, resultNum) : nullHandle();
  }
  if (!result || result == PDF_NULL)
    return nullHandle();
  DabObj h{};
  try {
    h = handleOf(dst, result);
  } catch (...) {
    pdf_drop_obj(ctx, result);
    throw;
  }
  pdf_drop_obj(ctx, result);
  return h;
}

} // extern "C"
