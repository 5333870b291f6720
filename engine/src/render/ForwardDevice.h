// A MuPDF device that hands every call on to another device. Filters derive
// from it and replace the few calls they change.
#pragma once

#include <mupdf/fitz.h>

namespace folvane::render {

struct ForwardDevice {
  fz_device super;
  fz_device* target; // borrowed; outlives this device
};

// Allocates a device of `size` bytes (at least sizeof(ForwardDevice)) whose
// calls all forward to `target`; closing it closes the target too. Throws
// MuPDF errors (call inside fz_try).
fz_device* newForwardDevice(fz_context* ctx, fz_device* target, int size);

// Points every drawing call of `dev` (all but close and drop) at the static
// member of Calls with the camel-case name.
template <class Calls> void setDeviceCalls(fz_device* dev)
{
  dev->fill_path = Calls::fillPath;
  dev->stroke_path = Calls::strokePath;
  dev->clip_path = Calls::clipPath;
  dev->clip_stroke_path = Calls::clipStrokePath;
  dev->fill_text = Calls::fillText;
  dev->stroke_text = Calls::strokeText;
  dev->clip_text = Calls::clipText;
  dev->clip_stroke_text = Calls::clipStrokeText;
  dev->ignore_text = Calls::ignoreText;
  dev->fill_shade = Calls::fillShade;
  dev->fill_image = Calls::fillImage;
  dev->fill_image_mask = Calls::fillImageMask;
  dev->clip_image_mask = Calls::clipImageMask;
  dev->pop_clip = Calls::popClip;
  dev->begin_mask = Calls::beginMask;
  dev->end_mask = Calls::endMask;
  dev->begin_group = Calls::beginGroup;
  dev->end_group = Calls::endGroup;
  dev->begin_tile = Calls::beginTile;
  dev->end_tile = Calls::endTile;
  dev->render_flags = Calls::renderFlags;
  dev->set_default_colorspaces = Calls::setDefaultColorspaces;
  dev->begin_layer = Calls::beginLayer;
  dev->end_layer = Calls::endLayer;
}

} // namespace folvane::render
