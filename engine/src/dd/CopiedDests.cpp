/*
 * Carries a link's or outline item's destination from a source document to a target one.
 * sourceTarget picks the raw value, targetPage resolves it to a page object number and an explicit
 * array, and explicitOn rebuilds that array around a page of the target. The first two hand out
 * borrowed source objects; the caller owns the array from explicitOn.
 */
#include "dd/CopiedDests.h"

#include <mupdf/pdf.h>

namespace folvane::dd {
namespace {

// A named destination: the catalog's /Dests dictionary first, then for a
// string the /Names tree (files may have both).
pdf_obj* namedDest(fz_context* c, pdf_document* doc, pdf_obj* name)
{
  pdf_obj* dests = pdf_dict_getp(c, pdf_trailer(c, doc), "Root/Dests");
  pdf_obj* found = pdf_is_name(c, name) ? pdf_dict_get(c, dests, name)
                                        : pdf_dict_gets(c, dests, pdf_to_str_buf(c, name));
  if (!found && pdf_is_string(c, name))
    found = pdf_lookup_name(c, doc, PDF_NAME(Dests), name);
  return found;
}

} // namespace

pdf_obj* sourceTarget(fz_context* c, pdf_obj* item)
{
  if (pdf_obj* dest = pdf_dict_get(c, item, PDF_NAME(Dest)))
    return dest;
  pdf_obj* action = pdf_dict_get(c, item, PDF_NAME(A));
  if (pdf_name_eq(c, pdf_dict_get(c, action, PDF_NAME(S)), PDF_NAME(GoTo)))
    return pdf_dict_get(c, action, PDF_NAME(D));
  return nullptr;
}

int targetPage(fz_context* c, pdf_document* src, pdf_obj* srcDest, pdf_obj** explicitOut)
{
  pdf_obj* dest = srcDest;
  if (pdf_is_name(c, dest) || pdf_is_string(c, dest))
    dest = namedDest(c, src, dest);
  // A named destination may be a dictionary wrapping the array in /D. Only one level is unwrapped:
  // a /D that is itself a name yields 0.
  if (pdf_is_dict(c, dest))
    dest = pdf_dict_get(c, dest, PDF_NAME(D));
  if (!pdf_is_array(c, dest) || pdf_array_len(c, dest) < 1)
    return 0;
  pdf_obj* page = pdf_array_get(c, dest, 0);
  // An integer is a page index from 0: in a source of 10 pages, 9 is looked up and 10 yields 0.
  if (pdf_is_int(c, page)) {
    const int index = pdf_to_int(c, page);
    if (index < 0 || index >= pdf_count_pages(c, src))
      return 0;
    page = pdf_lookup_page_obj(c, src, index);
  }
  if (!pdf_name_eq(c, pdf_dict_get(c, page, PDF_NAME(Type)), PDF_NAME(Page)))
    return 0;
  *explicitOut = dest;
  // This is 0 for a direct page object even though *explicitOut is set, so callers must go by the
  // return value.
  return pdf_to_num(c, page);
}

pdf_obj* explicitOn(fz_context* c, pdf_document* doc, int pageNum, pdf_obj* dest)
{
  const int n = pdf_array_len(c, dest);
  pdf_obj* out = pdf_new_array(c, doc, n);
  fz_try(c)
  {
    pdf_array_push_drop(c, out, pageNum ? pdf_new_indirect(c, doc, pageNum, 0) : PDF_NULL);
    // Replaced values keep their slot, so later coordinates do not shift: /XYZ 10 (x) 2 becomes
    // /XYZ 10 null 2.
    for (int i = 1; i < n; ++i) {
      pdf_obj* v = pdf_array_get(c, dest, i);
      // Fit type names and coordinates; anything else means nothing here.
      pdf_array_push_drop(
          c, out, pdf_is_name(c, v) || pdf_is_number(c, v) ? pdf_deep_copy_obj(c, v) : PDF_NULL);
    }
  }
  fz_catch(c)
  {
    pdf_drop_obj(c, out);
    fz_rethrow(c);
  }
  return out;
}

} // namespace folvane::dd
