// Flattening: normal appearances burnt into the page content as form
// XObjects, the annotations removed.
#include "annot/AnnotCore.h"
#include "annot/PageContents.h"
#include "dd/DocModel.h"

#include <folvane/dd.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace folvane;
using namespace folvane::annot;
using folvane::core::muCatch;
using folvane::core::muTry;

namespace {

// The page's own /XObject resources, made when missing (inherited
// resources are shared when indirect, copied when direct).
pdf_obj* pageXObjects(fz_context* c, pdf_obj* page)
{
  // MuPDF lookups answer null for a missing key, so no /Resources and one of the wrong type take
  // the same path.
  pdf_obj* res = pdf_dict_get(c, page, PDF_NAME(Resources));
  if (!pdf_is_dict(c, res)) {
    pdf_obj* inherited = pdf_dict_get_inheritable(c, page, PDF_NAME(Resources));
    // Names added later then land in the dictionary that other pages inherit too. burnAppearances
    // only takes free names, so their entries stay as they are.
    if (pdf_is_indirect(c, inherited) && pdf_is_dict(c, inherited)) {
      pdf_dict_put(c, page, PDF_NAME(Resources), inherited);
      res = inherited;
    } else if (pdf_is_dict(c, inherited)) {
      // The put takes over the copy's reference, so res is fetched again as a pointer that the
      // page owns and nobody here drops.
      pdf_dict_put_drop(c, page, PDF_NAME(Resources), pdf_deep_copy_obj(c, inherited));
      res = pdf_dict_get(c, page, PDF_NAME(Resources));
    } else {
      res = pdf_dict_put_dict(c, page, PDF_NAME(Resources), 2);
    }
  }
  pdf_obj* xobjs = pdf_dict_get(c, res, PDF_NAME(XObject));
  if (!pdf_is_dict(c, xobjs))
    xobjs = pdf_dict_put_dict(c, res, PDF_NAME(XObject), 4);
  return xobjs;
}

// The normal appearance stream of an annotation (the /AS state's), or null.
pdf_obj* normalAppearance(fz_context* c, pdf_obj* annot)
{
  // Without /AP the inner lookup is null and so is the outer one, which the last check turns into
  // null for the caller.
  pdf_obj* n = pdf_dict_get(c, pdf_dict_get(c, annot, PDF_NAME(AP)), PDF_NAME(N));
  // To MuPDF a stream is also a dictionary, so the stream test is what separates a single
  // appearance from a dictionary of states. With /AS /On the stream is taken from /N /On; without
  // a name in /AS there is none.
  if (pdf_is_dict(c, n) && !pdf_is_stream(c, n)) {
    pdf_obj* as = pdf_dict_get(c, annot, PDF_NAME(AS));
    n = pdf_is_name(c, as) ? pdf_dict_get(c, n, as) : nullptr;
  }
  // The caller puts this object into the page's resources, where a stream can only be held by
  // reference.
  return pdf_is_indirect(c, n) && pdf_is_stream(c, n) ? n : nullptr;
}

// Wraps the existing content in q ... Q and appends the marks after it.
void appendMarks(fz_context* c, pdf_document* pdf, pdf_obj* page, fz_buffer* marks)
{
  fz_buffer* pre = nullptr;
  pdf_obj* preRef = nullptr;
  pdf_obj* postRef = nullptr;
  pdf_obj* array = nullptr;
  // MuPDF errors leave by longjmp. fz_var keeps the values of these locals reliable in fz_always,
  // which drops whatever was made before the error.
  fz_var(pre);
  fz_var(preRef);
  fz_var(postRef);
  fz_var(array);
  fz_try(c)
  {
    // The Q that matches this q is the first line of marks, written by burnAppearances. The page's
    // own content thus cannot leave a changed matrix or clip behind for the marks.
    pre = fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char*>("q\n"), 2);
    preRef = pdf_add_stream(c, pdf, pre, nullptr, 0);
    postRef = pdf_add_stream(c, pdf, marks, nullptr, 0);
    pdf_obj* contents = pdf_dict_get(c, page, PDF_NAME(Contents));
    array = pdf_new_array(c, pdf, 4);
    pdf_array_push(c, array, preRef);
    // An array [A B] becomes [pre A B post], a single stream A becomes [pre A post], and a page
    // without content gets [pre post].
    if (pdf_is_array(c, contents)) {
      const int n = pdf_array_len(c, contents);
      for (int i = 0; i < n; ++i)
        pdf_array_push(c, array, pdf_array_get(c, contents, i));
    } else if (!pdf_is_null(c, contents)) {
      pdf_array_push(c, array, contents);
    }
    pdf_array_push(c, array, postRef);
    // The page is touched only once the array is complete, so an error in an earlier step leaves
    // the old /Contents in place.
    pdf_dict_put(c, page, PDF_NAME(Contents), array);
  }
  fz_always(c)
  {
    pdf_drop_obj(c, array);
    pdf_drop_obj(c, postRef);
    pdf_drop_obj(c, preRef);
    fz_drop_buffer(c, pre);
  }
  fz_catch(c) fz_rethrow(c);
}

// Adds a mark for each listed annotation that has an appearance (indexes
// ascending: the page's drawing order).
void burnAppearances(PageAccess& p, const std::vector<int>& list)
{
  const int* idx = list.data();
  const int count = static_cast<int>(list.size());
  pdf_obj* page = p.obj;
  pdf_document* pdf = p.doc.pdf;
  fz_buffer* marks = nullptr;
  // muCatch hands back the code instead of raising, so marks can be dropped before DURaise leaves
  // the function.
  const DUErrorCode code = muCatch(p.ctx, [&](fz_context* c) {
    pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
    pdf_obj* xobjs = nullptr;
    int counter = 0;
    for (int k = 0; k < count; ++k) {
      pdf_obj* annot = pdf_array_get(c, annots, idx[k]);
      pdf_obj* ap = pdf_is_dict(c, annot) ? normalAppearance(c, annot) : nullptr;
      if (!ap)
        continue;
      const fz_rect rect = pdf_dict_get_rect(c, annot, PDF_NAME(Rect));
      const fz_rect box = fz_transform_rect(pdf_dict_get_rect(c, ap, PDF_NAME(BBox)),
                                            pdf_dict_get_matrix(c, ap, PDF_NAME(Matrix)));
      // An empty box would divide by zero below. Such an annotation gets no mark, but flatten
      // still removes it.
      if (fz_is_empty_rect(rect) || fz_is_empty_rect(box))
        continue;
      // Scale and offset carry the transformed /BBox onto /Rect. Box 10 0 110 50 and rect 200 300
      // 250 350 give sx 0.5, sy 1 and the offsets 200 - 10 * 0.5 = 195 and 300.
      const float sx = (rect.x1 - rect.x0) / (box.x1 - box.x0);
      const float sy = (rect.y1 - rect.y0) / (box.y1 - box.y0);
      // Fetched at the first real mark, so a page with nothing to draw gets no new resources.
      if (!xobjs)
        xobjs = pageXObjects(c, page);
      char name[32];
      // The counter runs on from one annotation to the next and skips names in use: with Fx0
      // taken, the first mark becomes Fx1.
      do
        std::snprintf(name, sizeof name, "Fx%d", counter++);
      while (!pdf_is_null(c, pdf_dict_gets(c, xobjs, name)));
      // Do draws a stream as a form only by its /Subtype. The key is added to the appearance
      // stream itself, not to a copy.
      if (pdf_is_null(c, pdf_dict_get(c, ap, PDF_NAME(Subtype))))
        pdf_dict_put(c, ap, PDF_NAME(Subtype), PDF_NAME(Form));
      pdf_dict_puts(c, xobjs, name, ap);
      if (!marks) {
        marks = fz_new_buffer(c, 256);
        fz_append_string(c, marks, "Q\n");
      }
      // Each mark has its own q and Q, otherwise the cm of one would also move the next.
      fz_append_printf(c, marks, "q %g 0 0 %g %g %g cm /%s Do Q\n", sx, sy, rect.x0 - box.x0 * sx,
                       rect.y0 - box.y0 * sy, name);
    }
    if (marks)
      appendMarks(c, pdf, page, marks);
  });
  fz_drop_buffer(p.ctx, marks);
  if (code)
    DURaise(code);
}

// Burning comes before removing because the appearances are read through /Annots by index. The
// content notifications go out last, when the page has its final state.
void flatten(DDPage page, const int32_t* indexes, int32_t count, bool all)
{
  PageAccess p(page);
  const int n = annotCount(p);
  std::vector<int> list;
  if (all) {
    pdf_obj* pageObj = p.obj;
    for (int i = 0; i < n; ++i) {
      int hidden = 0;
      muTry(p.ctx, [&](fz_context* c) {
        pdf_obj* a = pdf_array_get(c, pdf_dict_get(c, pageObj, PDF_NAME(Annots)), i);
        hidden = (pdf_dict_get_int(c, a, PDF_NAME(F)) & DD_ANNOT_HIDDEN) != 0;
      });
      if (!hidden)
        list.push_back(i);
    }
  } else {
    // The whole list is checked before anything is written, so one bad index leaves the page
    // unchanged. A null pointer is accepted when count is 0.
    if (count < 0 || (count > 0 && !indexes))
      DURaise(DU_ERR_BAD_PARAMETER);
    for (int32_t k = 0; k < count; ++k) {
      if (indexes[k] < 0 || indexes[k] >= n)
        DURaise(DU_ERR_BAD_PARAMETER);
      list.push_back(indexes[k]);
    }
    // Ascending order keeps the drawing order, and a repeated index would burn twice and then
    // remove a second annotation: 3, 1, 3 becomes 1, 3.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  if (list.empty())
    return;
  burnAppearances(p, list);
  dd::markModified(p.doc);
  // Going from the highest index down keeps the remaining ones right: of 1 and 3, removing 3 first
  // leaves 1 in its place.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it < annotCount(p)) // a notification procedure may have changed the page
      removeAnnotAt(p, *it);
  contentsChanged(p.page, true);
}

} // namespace

extern "C" {

// Engine's choice: arg4 and arg5 are ignored.
void DDPageAnnotationFlatten(DDPage page, const int32_t* indexes, int32_t count, int32_t, int32_t)
{
  flatten(page, indexes, count, false);
}

// Every annotation that is not Hidden; the index list is not used.
void DDPageAnnotationFlattenAll(DDPage page, const int32_t*, int32_t, int32_t, int32_t)
{
  flatten(page, nullptr, 0, true);
}

} // extern "C"
