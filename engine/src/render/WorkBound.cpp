/*
 * Puts a counting device in front of a target device and stops a run that draws too much or too
 * long. Calls that draw or open something pass through step(), which counts them and throws once
 * the bound is cut; closing calls skip it. Meanwhile opened() and closed() keep the stack of what
 * is open on the target in the caller's WorkBound. That record outlives the throw, and closeCut()
 * unwinds it on the target afterwards.
 */
#include "render/WorkBound.h"

#include "render/ForwardDevice.h"

namespace folvane::render {
namespace {

// base must stay the first member: MuPDF passes the device around as fz_device*, and the casts
// below read the same address as BoundDevice or ForwardDevice.
struct BoundDevice {
  ForwardDevice base;
  WorkBound* bound;
};

WorkBound& boundOf(fz_device* dev)
{
  return *reinterpret_cast<BoundDevice*>(dev)->bound;
}

fz_device* to(fz_device* dev)
{
  return reinterpret_cast<ForwardDevice*>(dev)->target;
}

// Counts the call and throws once the run is past its bound; the clock is
// read every few hundred calls only.
fz_device* step(fz_context* ctx, fz_device* dev)
{
  WorkBound& b = boundOf(dev);
  // A cut is final: later calls neither count nor read the clock, they throw at once.
  if (!b.cut) {
    ++b.calls;
    // Call 2,000,000 still passes and the next one throws. Time is checked at calls 256, 512 and
    // so on: if it runs out during call 300, calls up to 511 still go through and 512 throws. It
    // runs from the making of the WorkBound, not from the first call.
    if (b.calls > WorkBound::kMaxCalls ||
        ((b.calls & 255) == 0 &&
         std::chrono::steady_clock::now() - b.started > WorkBound::kMaxTime))
      b.cut = true;
  }
  // step() is evaluated as an argument of the target's call, so a throw here leaves the target
  // untouched and the opened() after it unreached.
  if (b.cut)
    fz_throw(ctx, FZ_ERROR_ABORT, "page contents cut: more work than any page needs");
  return to(dev);
}

// Call it after the target's call has returned; noted earlier, an opening that threw would stay
// listed and closeCut() would close it.
void opened(fz_device* dev, WorkBound::Open what)
{
  boundOf(dev).open.push_back(what);
}

// Called before the target's closing call, so that a close that throws is not tried again by
// closeCut(). The kind is not compared: the innermost entry goes. A close with nothing open leaves
// the list empty but is still passed on.
void closed(fz_device* dev)
{
  std::vector<WorkBound::Open>& open = boundOf(dev).open;
  if (!open.empty())
    open.pop_back();
}

struct Bounded {
  static void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                       fz_color_params cp)
  {
    fz_fill_path(ctx, step(ctx, dev), path, evenOdd, ctm, cs, color, alpha, cp);
  }
  static void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                         const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
  {
    fz_stroke_path(ctx, step(ctx, dev), path, stroke, ctm, cs, color, alpha, cp);
  }
  static void clipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd,
                       fz_matrix ctm, fz_rect scissor)
  {
    fz_clip_path(ctx, step(ctx, dev), path, evenOdd, ctm, scissor);
    opened(dev, WorkBound::Open::Clip);
  }
  static void clipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                             const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor)
  {
    fz_clip_stroke_path(ctx, step(ctx, dev), path, stroke, ctm, scissor);
    opened(dev, WorkBound::Open::Clip);
  }
  static void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                       fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
  {
    fz_fill_text(ctx, step(ctx, dev), text, ctm, cs, color, alpha, cp);
  }
  static void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                         const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
  {
    fz_stroke_text(ctx, step(ctx, dev), text, stroke, ctm, cs, color, alpha, cp);
  }
  static void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                       fz_rect scissor)
  {
    fz_clip_text(ctx, step(ctx, dev), text, ctm, scissor);
    opened(dev, WorkBound::Open::Clip);
  }
  static void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                             const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor)
  {
    fz_clip_stroke_text(ctx, step(ctx, dev), text, stroke, ctm, scissor);
    opened(dev, WorkBound::Open::Clip);
  }
  static void ignoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
  {
    // Invisible text counts like any mark, since it costs the interpreter work too.
    fz_ignore_text(ctx, step(ctx, dev), text, ctm);
  }
  static void fillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm,
                        float alpha, fz_color_params cp)
  {
    fz_fill_shade(ctx, step(ctx, dev), shade, ctm, alpha, cp);
  }
  static void fillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                        float alpha, fz_color_params cp)
  {
    fz_fill_image(ctx, step(ctx, dev), image, ctm, alpha, cp);
  }
  static void fillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                            fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
  {
    fz_fill_image_mask(ctx, step(ctx, dev), image, ctm, cs, color, alpha, cp);
  }
  static void clipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                            fz_rect scissor)
  {
    fz_clip_image_mask(ctx, step(ctx, dev), image, ctm, scissor);
    opened(dev, WorkBound::Open::Clip);
  }
  // Closing calls are never refused, so that what is open can be closed.
  static void popClip(fz_context* ctx, fz_device* dev)
  {
    closed(dev);
    fz_pop_clip(ctx, to(dev));
  }
  static void beginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity,
                        fz_colorspace* cs, const float* bc, fz_color_params cp)
  {
    fz_begin_mask(ctx, step(ctx, dev), area, luminosity, cs, bc, cp);
    opened(dev, WorkBound::Open::Mask);
  }
  // The mask's definition ends; it stays on as a clip.
  static void endMask(fz_context* ctx, fz_device* dev)
  {
    // The Mask entry gives way to a Clip, which the later popClip removes: beginMask leaves
    // [Mask], endMask [Clip], popClip [].
    closed(dev);
    fz_end_mask(ctx, to(dev));
    opened(dev, WorkBound::Open::Clip);
  }
  static void beginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs,
                         int isolated, int knockout, int blendmode, float alpha)
  {
    // Openings count as well, so forms that nest without end reach the bound even if they never
    // paint.
    fz_begin_group(ctx, step(ctx, dev), area, cs, isolated, knockout, blendmode, alpha);
    opened(dev, WorkBound::Open::Group);
  }
  static void endGroup(fz_context* ctx, fz_device* dev)
  {
    closed(dev);
    fz_end_group(ctx, to(dev));
  }
  static int beginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep,
                       float ystep, fz_matrix ctm, int id)
  {
    // A nonzero answer means the target has the tile already and the caller may skip its contents.
    // The caller ends the tile either way, so it is listed in both cases.
    const int cached = fz_begin_tile_id(ctx, step(ctx, dev), area, view, xstep, ystep, ctm, id);
    opened(dev, WorkBound::Open::Tile);
    return cached;
  }
  static void endTile(fz_context* ctx, fz_device* dev)
  {
    closed(dev);
    fz_end_tile(ctx, to(dev));
  }
  static void renderFlags(fz_context* ctx, fz_device* dev, int set, int clear)
  {
    // Sets state and opens nothing, so it is neither counted nor refused, even after a cut.
    fz_render_flags(ctx, to(dev), set, clear);
  }
  static void setDefaultColorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* cs)
  {
    fz_set_default_colorspaces(ctx, to(dev), cs);
  }
  static void beginLayer(fz_context* ctx, fz_device* dev, const char* name)
  {
    fz_begin_layer(ctx, step(ctx, dev), name);
    opened(dev, WorkBound::Open::Layer);
  }
  static void endLayer(fz_context* ctx, fz_device* dev)
  {
    closed(dev);
    fz_end_layer(ctx, to(dev));
  }
};

} // namespace

// The size asked for leaves room for `bound` behind the ForwardDevice part. `bound` must not be
// null, as step() reads it unchecked. Count, start time and cut live there, so each run needs a
// fresh WorkBound.
fz_device* newWorkBoundDevice(fz_context* ctx, fz_device* target, WorkBound* bound)
{
  fz_device* dev = newForwardDevice(ctx, target, sizeof(BoundDevice));
  reinterpret_cast<BoundDevice*>(dev)->bound = bound;
  setDeviceCalls<Bounded>(dev);
  return dev;
}

// Pass the target itself, not the bounding device, whose closing calls would pop the same list a
// second time. With [Clip, Group, Mask] open, the target gets end mask, pop clip, end group, pop
// clip. After a balanced run the list is empty and nothing happens.
void closeCut(fz_context* ctx, fz_device* target, WorkBound& bound)
{
  while (!bound.open.empty()) {
    const WorkBound::Open what = bound.open.back();
    // Popped before the call, so an entry whose close throws is not met again.
    bound.open.pop_back();
    switch (what) {
    case WorkBound::Open::Clip:
      fz_pop_clip(ctx, target);
      break;
    case WorkBound::Open::Mask:
      // A mask cut in its definition masks nothing more.
      fz_end_mask(ctx, target);
      // Ending the definition turns the mask into a clip, and the single Mask entry stands for
      // both; without this pop the clip would stay open on the target.
      fz_pop_clip(ctx, target);
      break;
    case WorkBound::Open::Group:
      fz_end_group(ctx, target);
      break;
    case WorkBound::Open::Tile:
      fz_end_tile(ctx, target);
      break;
    case WorkBound::Open::Layer:
      fz_end_layer(ctx, target);
      break;
    }
  }
}

} // namespace folvane::render
