// Drawing a form XObject (an appearance stream) into the caller's memory.
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "render/Raster.h"
#include "render/RenderOptions.h"

#include <folvane/dd.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

using namespace folvane;
using namespace folvane::render;

// Runs the form's content stream through a draw device that writes straight into the caller's
// pixels. Bad arguments raise, while an empty target area answers 0 with nothing drawn.
int32_t DDDrawDabObjToMemoryRGBA(DabObj formXObject, const _t_DURealMatrix* m,
                                 const _t_DUFixedRect* updateRect, const _t_RipDeviceInfo* dev,
                                 void* pixels, int32_t /*reserved*/)
{
  if (!m || !pixels)
    DURaise(DU_ERR_BAD_PARAMETER);
  const RenderOptions options = readRenderOptions(dev, 0, 0x10000);
  // Form space stands where user space stands for pages (no page transform).
  const Placement placement = placeOnBitmap(fz_identity, *m, updateRect, options);
  dab::ObjAccess a(formXObject); // holds the document lock: the form is read while drawn
  if (!a.obj)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = a.ctx;
  if (!pdf_is_stream(ctx, a.obj))
    DURaise(DU_ERR_EXPECTED_STREAM);
  // Tested after the handle and stream checks, so a wrong object raises even when there is nothing
  // to draw.
  if (fz_is_empty_irect(placement.area))
    return 0;

  pdf_obj* form = a.obj;
  // All four start null, so the always block can drop them whichever step failed; MuPDF's drop
  // functions accept null.
  fz_pixmap* pixmap = nullptr;
  fz_device* draw = nullptr;
  fz_path* clip = nullptr;
  pdf_processor* proc = nullptr;
  const fz_irect& r = placement.area;
  core::muTry(ctx, [&](fz_context* c) {
    fz_try(c)
    {
      pixmap = wrapPixels(c, options, pixels);
      draw = newDrawDevice(c, options, pixmap, r.x0, r.y0, r.x1, r.y1);
      const fz_rect bbox = pdf_xobject_bbox(c, form);
      clip = fz_new_path(c);
      fz_rectto(c, clip, bbox.x0, bbox.y0, bbox.x1, bbox.y1);
      // Processing the contents directly does not clip to the form's bounding box, so the box is
      // pushed as a clip first and popped after the processor closes.
      fz_clip_path(c, draw, clip, 0, placement.ctm, fz_infinite_rect);
      proc = pdf_new_run_processor(c, draw, placement.ctm, "View", nullptr, nullptr, nullptr);
      pdf_process_contents(c, proc, pdf_get_bound_document(c, form), pdf_xobject_resources(c, form),
                           form, nullptr);
      pdf_close_processor(c, proc);
      fz_pop_clip(c, draw);
      fz_close_device(c, draw);
    }
    fz_always(c)
    {
      pdf_drop_processor(c, proc);
      fz_drop_path(c, clip);
      fz_drop_device(c, draw);
      fz_drop_pixmap(c, pixmap); // the wrapper only
    }
    fz_catch(c)
    {
      // By now the drops above have run; the error goes on to the enclosing muTry.
      fz_rethrow(c);
    }
  });
  return 0;
}
