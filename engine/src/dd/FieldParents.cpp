/*
 * Cuts looping /Parent links above a page's annotations, walking up from each annotation with the
 * objects passed kept in a list.
 */
#include "dd/FieldParents.h"

#include "core/Limits.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <vector>

namespace folvane::dd {

void breakFieldParentLoops(fz_context* ctx, pdf_obj* pageObj)
{
  pdf_obj* annots = pdf_dict_get(ctx, pageObj, PDF_NAME(Annots));
  const int count = pdf_array_len(ctx, annots);
  std::vector<pdf_obj*> chain;
  for (int i = 0; i < count; ++i) {
    chain.clear();
    pdf_obj* node = pdf_array_get(ctx, annots, i);
    for (int depth = 0; pdf_is_dict(ctx, node) && depth < core::kMaxStructureDepth; ++depth) {
      chain.push_back(pdf_resolve_indirect(ctx, node));
      pdf_obj* parent = pdf_dict_get(ctx, node, PDF_NAME(Parent));
      if (!parent)
        break;
      // Compares resolved objects, since two references to one object may differ as pointers. With
      // A to B to A, B's link is deleted and the chain ends at B.
      if (std::find(chain.begin(), chain.end(), pdf_resolve_indirect(ctx, parent)) != chain.end()) {
        pdf_dict_del(ctx, node, PDF_NAME(Parent));
        break;
      }
      node = parent;
    }
  }
}

} // namespace folvane::dd
