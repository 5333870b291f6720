/*
 * Turns the caller's device record into checked RenderOptions, then uses these to wrap the
 * caller's pixels as a pixmap and to make draw devices over it. The format fixes the bytes per
 * pixel, on which both the stride check and the pixmap's colour space and alpha rest.
 * Anti-aliasing is a setting of the MuPDF context, so newDrawDevice changes it only while a device
 * is being made.
 */
#include "render/RenderOptions.h"

#include "core/Context.h"

#include <folvane/dd.h>
#include <folvane/errors.h>
#include <folvane/prefs.h>
#include <mupdf/fitz.h>

#include <climits>
#include <cstddef>

namespace folvane::render {

RenderOptions readRenderOptions(const _t_RipDeviceInfo* dev, int32_t flags, DUFixed lineScale)
{
  if (!dev)
    DURaise(DU_ERR_BAD_PARAMETER);
  RenderOptions o;
  int bytesPerPixel = 0;
  switch (dev->format) {
  case DD_RIP_FORMAT_RGBA:
    bytesPerPixel = 4;
    break;
  case DD_RIP_FORMAT_BGR:
    bytesPerPixel = 3;
    o.bgr = true;
    break;
  default:
    DURaise(DU_ERR_BAD_PARAMETER);
  }
  if ((dev->bitsPerComponent != 0 && dev->bitsPerComponent != 8) ||
      (dev->bitsPerPixel != 0 && dev->bitsPerPixel != 8 * bytesPerPixel))
    DURaise(DU_ERR_BAD_PARAMETER);
  // The width bound keeps width * bytesPerPixel within an int in the stride lines below.
  if (dev->width < 0 || dev->height < 0 || dev->width > INT_MAX / bytesPerPixel)
    DURaise(DU_ERR_BAD_PARAMETER);
  o.width = dev->width;
  o.height = dev->height;
  // Zero rowBytes means tightly packed rows; a negative or too short value fails the next check.
  o.stride = dev->rowBytes != 0 ? dev->rowBytes : dev->width * bytesPerPixel;
  if (o.stride < o.width * bytesPerPixel)
    DURaise(DU_ERR_BAD_PARAMETER);

  // Fields the record's size covers speak for this render; the engine
  // preferences stand in for the others (engine's choice).
  const auto present = [dev](size_t offset) {
    // The whole field must lie inside the record: size 40 covers a field at offset 36, but not one
    // at 40.
    return dev->size >= 0 && static_cast<size_t>(dev->size) >= offset + sizeof(int32_t);
  };
  o.textAA = present(offsetof(_t_RipDeviceInfo, antialiasText))
                 ? dev->antialiasText != 0
                 : DDGetPreference(DD_PREF_ANTIALIAS_TEXT) != 0;
  o.graphicsAA = present(offsetof(_t_RipDeviceInfo, antialiasGraphics))
                     ? dev->antialiasGraphics != 0
                     : DDGetPreference(DD_PREF_ANTIALIAS_GRAPHICS) != 0;
  o.smoothImages = present(offsetof(_t_RipDeviceInfo, antialiasImages))
                       ? dev->antialiasImages != 0
                       : DDGetPreference(DD_PREF_ANTIALIAS_IMAGES) != 0;
  // In 16.16, 0x18000 is 1.5; zero or a negative scale counts as 1.
  const float scale = lineScale > 0 ? static_cast<float>(lineScale) / 65536.0f : 1.0f;
  if (present(offsetof(_t_RipDeviceInfo, smoothThinLines)) && dev->smoothThinLines != 0)
    o.minLinePixels = scale;
  if (flags & DD_DRAW_HIDE_LINE_WEIGHTS)
    o.strokePixels = scale;
  return o;
}

fz_pixmap* wrapPixels(fz_context* ctx, const RenderOptions& o, void* pixels)
{
  fz_colorspace* cs = o.bgr ? fz_device_bgr(ctx) : fz_device_rgb(ctx);
  // Colour components plus alpha must match the bytes per pixel checked earlier: 3 + 0 for BGR, 3
  // + 1 for RGBA.
  return fz_new_pixmap_with_data(ctx, cs, o.width, o.height, nullptr, o.bgr ? 0 : 1, o.stride,
                                 static_cast<unsigned char*>(pixels));
}

fz_device* newDrawDevice(fz_context* ctx, const RenderOptions& o, fz_pixmap* pixmap, int x0, int y0,
                         int x1, int y1)
{
  // The draw device takes its anti-aliasing from the context when made.
  const int oldText = fz_text_aa_level(ctx);
  const int oldGraphics = fz_graphics_aa_level(ctx);
  const float oldMinLine = fz_graphics_min_line_width(ctx);
  fz_set_text_aa_level(ctx, o.textAA ? 8 : 0);
  fz_set_graphics_aa_level(ctx, o.graphicsAA ? 8 : 0);
  // Zero minLinePixels keeps the width the context already has.
  fz_set_graphics_min_line_width(ctx, o.minLinePixels > 0 ? o.minLinePixels : oldMinLine);
  fz_device* dev = nullptr;
  const fz_irect clip = {x0, y0, x1, y1};
  fz_try(ctx)
  {
    dev = fz_new_draw_device_with_bbox(ctx, fz_identity, pixmap, &clip);
  }
  fz_always(ctx)
  {
    // Restored on success and on error alike, or later devices made from this context would
    // inherit this render's levels.
    fz_set_text_aa_level(ctx, oldText);
    fz_set_graphics_aa_level(ctx, oldGraphics);
    fz_set_graphics_min_line_width(ctx, oldMinLine);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
  if (!o.smoothImages)
    fz_enable_device_hints(ctx, dev, FZ_DONT_INTERPOLATE_IMAGES);
  return dev;
}

WrappedPixels::~WrappedPixels()
{
  // Dropping needs a context, and a destructor has none passed in, so the thread's own is looked
  // up; without one nothing is dropped.
  if (fz_context* ctx = core::threadContextOrNull())
    fz_drop_pixmap(ctx, pixmap);
}

} // namespace folvane::render
