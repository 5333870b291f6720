// The rectangle the annotations of a print render cover.
#include "annot/AnnotCore.h"
#include "render/PageList.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

using namespace folvane;
using namespace folvane::annot;
using folvane::core::muTry;

extern "C" {

// Union of the rectangles of the annotations a print render with drawFlags
// draws (not Hidden, Print set, with an appearance; widgets and comments as
// the flags choose). NoRotate ones turn by rotation about their top-left
// corner. False (r untouched) when there is none.
DUBool DDPageGetAnnotsBBox(DDPage page, int32_t drawFlags, int16_t rotation, _t_DUFixedRect* r)
{
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  PageAccess p(page);
  const render::ListKind kind = render::listKindFor(drawFlags | DD_DRAW_PRINT);
  const bool widgets = kind.widgets, comments = kind.annots;
  const float degrees = static_cast<float>(rotation % 360);
  pdf_obj* pageObj = p.obj;
  fz_rect total = fz_empty_rect;
  int any = 0;
  muTry(p.ctx, [&](fz_context* c) {
    pdf_obj* annots = pdf_dict_get(c, pageObj, PDF_NAME(Annots));
    const int n = pdf_array_len(c, annots);
    for (int i = 0; i < n; ++i) {
      pdf_obj* a = pdf_array_get(c, annots, i);
      if (!pdf_is_dict(c, a))
        continue;
      const int flags = pdf_dict_get_int(c, a, PDF_NAME(F));
      if ((flags & DD_ANNOT_HIDDEN) || !(flags & DD_ANNOT_PRINT))
        continue;
      const bool widget = pdf_name_eq(c, pdf_dict_get(c, a, PDF_NAME(Subtype)), PDF_NAME(Widget));
      if (widget ? !widgets : !comments)
        continue;
      if (pdf_is_null(c, pdf_dict_get(c, pdf_dict_get(c, a, PDF_NAME(AP)), PDF_NAME(N))))
        continue;
      fz_rect rect = pdf_dict_get_rect(c, a, PDF_NAME(Rect));
      if (fz_is_empty_rect(rect))
        continue;
      if ((flags & DD_ANNOT_NO_ROTATE) && degrees != 0) {
        const fz_matrix turn =
            fz_concat(fz_concat(fz_translate(-rect.x0, -rect.y1), fz_rotate(degrees)),
                      fz_translate(rect.x0, rect.y1));
        rect = fz_transform_rect(rect, turn);
      }
      total = any ? fz_union_rect(total, rect) : rect;
      any = 1;
    }
  });
  if (!any)
    return 0;
  *r = _t_DUFixedRect{FloatToDUFixed(total.x0), FloatToDUFixed(total.y1), FloatToDUFixed(total.x1),
                      FloatToDUFixed(total.y0)};
  return 1;
}

} // extern "C"
