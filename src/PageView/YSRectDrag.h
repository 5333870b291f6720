// The rectangle rule shared by every rectangle drag: which coordinates a
// handle moves, minimum size, aspect lock with Shift, snapping and the
// limit. Device rectangles of the logical page, y downwards.
#pragma once

#include "Common/DeviceGeometry.h"

#include <cstdint>

// Handle types of a drag.
enum YSDragHandle : int32_t {
  kYSDragMove = 0,
  kYSDragTopLeft = 1,
  kYSDragTopRight = 2,
  kYSDragBottomRight = 3,
  kYSDragBottomLeft = 4,
  kYSDragTop = 5,
  kYSDragRight = 6,
  kYSDragBottom = 7,
  kYSDragLeft = 8,
};

// What snaps the points of a drag.
class YSPointSnap {
public:
  // Snaps a device point in place; either coordinate may be null.
  virtual void snap(int32_t* x, int32_t* y) const = 0;

protected:
  ~YSPointSnap() = default;
};

struct YSRectRule {
  int32_t xStart = 0, yStart = 0;
  int32_t xNow = 0, yNow = 0;
  DVRect start{0, 0, 0, 0};
  int32_t handle = kYSDragMove;
  uint32_t modifiers = 0; // viewer flags; 1 Shift locks the aspect
  // Null: no snapping. Borrowed.
  const YSPointSnap* snap = nullptr;
  // Minimum width and height in device units, when set.
  bool hasMinSize = false;
  int32_t minWidth = 0, minHeight = 0;
  // Null: no limit check.
  const DVRect* limit = nullptr;
};

// The rectangle the rule gives, normalised.
DVRect snapRectCommon(const YSRectRule& rule);
