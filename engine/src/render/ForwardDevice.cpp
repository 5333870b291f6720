/*
 * Builds a device that hands its calls on to a target device with the arguments unchanged, as a
 * base for devices that alter a few of them. newForwardDevice allocates it, stores the target and
 * installs the Forward functions; a wrapper may then replace single callbacks. A call comes in
 * through a MuPDF fz_ function, lands in Forward and goes out through the same kind of function on
 * the target. Errors from the target pass straight up, as nothing here catches them.
 */
#include "render/ForwardDevice.h"

namespace folvane::render {
namespace {

fz_device* to(fz_device* dev)
{
  // Works only for devices made by newForwardDevice, where the fz_device sits at the start of the
  // ForwardDevice.
  return reinterpret_cast<ForwardDevice*>(dev)->target;
}

// Static functions, because MuPDF stores plain function pointers, grouped in a struct so that
// setDeviceCalls can take them as one type. They go through the public fz_ functions and not the
// target's pointers, since those functions skip a callback that the target leaves null.
struct Forward {
  // A device may finish its work on close, so closing the wrapper has to reach the target as well.
  static void closeDevice(fz_context* ctx, fz_device* dev) { fz_close_device(ctx, to(dev)); }

  static void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                       fz_color_params cp)
  {
    fz_fill_path(ctx, to(dev), path, evenOdd, ctm, cs, color, alpha, cp);
  }

  static void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                         const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
  {
    fz_stroke_path(ctx, to(dev), path, stroke, ctm, cs, color, alpha, cp);
  }

  // The clip stays open on the target until popClip. A wrapper that holds back a clip must hold
  // back its pop too, or the target's clip stack goes out of step.
  static void clipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd,
                       fz_matrix ctm, fz_rect scissor)
  {
    fz_clip_path(ctx, to(dev), path, evenOdd, ctm, scissor);
  }

  static void clipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                             const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor)
  {
    fz_clip_stroke_path(ctx, to(dev), path, stroke, ctm, scissor);
  }

  static void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                       fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
  {
    fz_fill_text(ctx, to(dev), text, ctm, cs, color, alpha, cp);
  }

  static void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                         const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
  {
    fz_stroke_text(ctx, to(dev), text, stroke, ctm, cs, color, alpha, cp);
  }

  static void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                       fz_rect scissor)
  {
    fz_clip_text(ctx, to(dev), text, ctm, scissor);
  }

  static void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                             const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor)
  {
    fz_clip_stroke_text(ctx, to(dev), text, stroke, ctm, scissor);
  }

  // Text that is not painted, such as invisible text, is still passed on because a target that
  // extracts text can use it.
  static void ignoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
  {
    fz_ignore_text(ctx, to(dev), text, ctm);
  }

  static void fillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm,
                        float alpha, fz_color_params cp)
  {
    fz_fill_shade(ctx, to(dev), shade, ctm, alpha, cp);
  }

  static void fillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                        float alpha, fz_color_params cp)
  {
    fz_fill_image(ctx, to(dev), image, ctm, alpha, cp);
  }

  static void fillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                            fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
  {
    fz_fill_image_mask(ctx, to(dev), image, ctm, cs, color, alpha, cp);
  }

  static void clipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                            fz_rect scissor)
  {
    fz_clip_image_mask(ctx, to(dev), image, ctm, scissor);
  }

  // This also ends a soft mask: the order is beginMask, the mask's content, endMask, the masked
  // content, popClip.
  static void popClip(fz_context* ctx, fz_device* dev) { fz_pop_clip(ctx, to(dev)); }

  static void beginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity,
                        fz_colorspace* cs, const float* bc, fz_color_params cp)
  {
    fz_begin_mask(ctx, to(dev), area, luminosity, cs, bc, cp);
  }

  static void endMask(fz_context* ctx, fz_device* dev) { fz_end_mask(ctx, to(dev)); }

  static void beginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs,
                         int isolated, int knockout, int blendmode, float alpha)
  {
    fz_begin_group(ctx, to(dev), area, cs, isolated, knockout, blendmode, alpha);
  }

  static void endGroup(fz_context* ctx, fz_device* dev) { fz_end_group(ctx, to(dev)); }

  static int beginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep,
                       float ystep, fz_matrix ctm, int id)
  {
    // The answer must go back to the caller: nonzero means the target already holds this tile, so
    // its content can be skipped up to endTile. The id is what a target can recognise the tile by;
    // plain fz_begin_tile would pass 0 instead.
    return fz_begin_tile_id(ctx, to(dev), area, view, xstep, ystep, ctm, id);
  }

  static void endTile(fz_context* ctx, fz_device* dev) { fz_end_tile(ctx, to(dev)); }

  static void renderFlags(fz_context* ctx, fz_device* dev, int set, int clear)
  {
    fz_render_flags(ctx, to(dev), set, clear);
  }

  // No reference is taken here; a target that keeps the colour spaces beyond this call needs its
  // own.
  static void setDefaultColorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* cs)
  {
    fz_set_default_colorspaces(ctx, to(dev), cs);
  }

  static void beginLayer(fz_context* ctx, fz_device* dev, const char* name)
  {
    fz_begin_layer(ctx, to(dev), name);
  }

  static void endLayer(fz_context* ctx, fz_device* dev) { fz_end_layer(ctx, to(dev)); }
};

} // namespace

// The size must be at least that of ForwardDevice. A larger struct must have the ForwardDevice as
// its first member, and its additional fields start zeroed for the caller to fill in.
fz_device* newForwardDevice(fz_context* ctx, fz_device* target, int size)
{
  fz_device* dev = fz_new_device_of_size(ctx, size);
  // Stored without taking a reference, so the target must stay alive as long as calls are made on
  // this device.
  reinterpret_cast<ForwardDevice*>(dev)->target = target;
  // Code that looks at a device's hints and flags before drawing should see those of the target.
  // They are copied once: later changes to the target's fields do not show up here.
  dev->hints = target->hints;
  dev->flags = target->flags;
  dev->close_device = Forward::closeDevice;
  setDeviceCalls<Forward>(dev);
  return dev;
}

} // namespace folvane::render
