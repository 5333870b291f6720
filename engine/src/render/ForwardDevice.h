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

} // namespace folvane::render
