// Where a paste of copied authoring objects lands: centred in the visible
// part of the page, each further paste one 10-point step down and to the
// right on screen, back to the centre when the room runs out.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct AuthPastePlace {
  DUFixed x; // the group's top-left on the page
  DUFixed y;
};

// visible: the shown part of the page in page space, ordered (top above
// bottom); width and height: the copied group's size; copyCount: the
// pastes made so far; rotation: the page's shown rotation in degrees.
AuthPastePlace AuthoringPastePlace(const _t_DUFixedRect& visible, DUFixed width, DUFixed height,
                                   int32_t copyCount, int32_t rotation);
