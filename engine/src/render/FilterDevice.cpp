/*
 * Wraps a target device so that drawing calls pass through to it, with image calls and, when
 * asked, strokes handled on the way. newFilterDevice starts from a forwarding device and then
 * replaces some of its callbacks, which find the target and the options through the device pointer
 * they are given. While an image call runs, the sink holds that image as current, and the field is
 * cleared again however the call ends.
 */
#include "render/FilterDevice.h"

#include "render/DrawErrorSink.h"
#include "render/ForwardDevice.h"

namespace folvane::render {
namespace {

// MuPDF allocates this as raw zeroed memory, so no constructor runs and the default values in
// FilterOptions do not apply until options is assigned.
struct FilterDevice {
  // Must stay the first member: the casts between fz_device and this struct rely on both having
  // the same address.
  ForwardDevice base;
  FilterOptions options;
};

FilterDevice* self(fz_device* dev)
{
  return reinterpret_cast<FilterDevice*>(dev);
}

fz_device* to(fz_device* dev)
{
  return self(dev)->base.target;
}

// Runs one image call with the image marked as current, so that decoder
// warnings and errors are charged to it. Aborts pass through.
#define FOLVANE_IMAGE_CALL(ctx, dev, image, call)                                                  \
  do {                                                                                             \
    DrawErrorSink* sink_ = self(dev)->options.sink;                                                \
    sink_->current = (image);                                                                      \
    fz_try(ctx)                                                                                    \
    {                                                                                              \
      call;                                                                                        \
    }                                                                                              \
    fz_always(ctx)                                                                                 \
    {                                                                                              \
      sink_->current = nullptr;                                                                    \
    }                                                                                              \
    fz_catch(ctx)                                                                                  \
    {                                                                                              \
      if (fz_caught(ctx) == FZ_ERROR_ABORT || fz_caught(ctx) == FZ_ERROR_MEMORY)                   \
        fz_rethrow(ctx);                                                                           \
      sink_->noteImage(image);                                                                     \
    }                                                                                              \
  } while (0)

// A failed fill is noted in the sink and ends here, so the caller sees a normal return. That works
// because a fill opens nothing that a later call has to close. Abort and out of memory are
// rethrown without noting the image.
void fillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
               fz_color_params cp)
{
  FOLVANE_IMAGE_CALL(ctx, dev, image, fz_fill_image(ctx, to(dev), image, ctm, alpha, cp));
}

void fillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                   fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
  FOLVANE_IMAGE_CALL(ctx, dev, image,
                     fz_fill_image_mask(ctx, to(dev), image, ctm, cs, color, alpha, cp));
}

void clipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor)
{
  // A clip must reach the target even when the mask is broken, or the
  // clip stack goes out of step; the target's own handling covers that.
  self(dev)->options.sink->current = image;
  fz_try(ctx)
  {
    fz_clip_image_mask(ctx, to(dev), image, ctm, scissor);
  }
  fz_always(ctx)
  {
    self(dev)->options.sink->current = nullptr;
  }
  fz_catch(ctx)
  {
    // Unlike a failed fill, no error is swallowed here: a normal return would tell the caller that
    // the clip was pushed.
    fz_rethrow(ctx);
  }
}

#undef FOLVANE_IMAGE_CALL

// A copy of the stroke state whose width is `pixels` device pixels under ctm.
fz_stroke_state* fixedWidth(fz_context* ctx, const fz_stroke_state* stroke, fz_matrix ctm,
                            float pixels)
{
  // The stroke passed in is borrowed and may be shared, so the width is changed on a copy that
  // keeps the dashes, caps and joins. The caller owns the copy and must drop it.
  fz_stroke_state* copy = fz_clone_stroke_state(ctx, const_cast<fz_stroke_state*>(stroke));
  const float expansion = fz_matrix_expansion(ctm);
  // The target scales the width by ctm, so dividing first cancels that: for 1 pixel under a
  // uniform scale of 4, the width becomes 0.25 and is drawn 4 * 0.25 = 1 pixel wide. A matrix that
  // flattens everything has expansion 0 and gets width 0 instead of a division by zero.
  copy->linewidth = expansion > 0 ? pixels / expansion : 0;
  return copy;
}

void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                fz_color_params cp)
{
  // Made before fz_try: if cloning throws there is nothing to drop yet, and the pointer does not
  // change inside the try block, so it needs no fz_var.
  fz_stroke_state* fixed = fixedWidth(ctx, stroke, ctm, self(dev)->options.strokePixels);
  fz_try(ctx)
  {
    fz_stroke_path(ctx, to(dev), path, fixed, ctm, cs, color, alpha, cp);
  }
  fz_always(ctx)
  {
    fz_drop_stroke_state(ctx, fixed);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
}

void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                fz_color_params cp)
{
  // The width follows from ctm alone; the font size held in the text does not enter into it.
  fz_stroke_state* fixed = fixedWidth(ctx, stroke, ctm, self(dev)->options.strokePixels);
  fz_try(ctx)
  {
    fz_stroke_text(ctx, to(dev), text, fixed, ctm, cs, color, alpha, cp);
  }
  fz_always(ctx)
  {
    fz_drop_stroke_state(ctx, fixed);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
}

} // namespace

fz_device* newFilterDevice(fz_context* ctx, fz_device* target, const FilterOptions& options)
{
  fz_device* dev = newForwardDevice(ctx, target, sizeof(FilterDevice));
  // The options are copied, but the sink is only pointed to and must outlive the device's drawing
  // calls.
  self(dev)->options = options;
  // These assignments must follow newForwardDevice, which installs the plain forwards and would
  // overwrite them.
  dev->fill_image = fillImage;
  dev->fill_image_mask = fillImageMask;
  dev->clip_image_mask = clipImageMask;
  // With 0 or less the plain forwards stay, so strokes keep their own widths and no copy is made.
  if (options.strokePixels > 0) {
    dev->stroke_path = strokePath;
    dev->stroke_text = strokeText;
  }
  return dev;
}

} // namespace folvane::render
