// Numbers of the standard cursors that the viewer turns into cursors.
#pragma once

#include <cstdint>

enum StandardCursor : int32_t {
  kCursorArrow = 0,
  kCursorIBeam = 1,
  kCursorResizeAcross = 33,
  kCursorResizeUpDown = 35,
  kCursorCrossHair = 1000,
  kCursorResizeDiagonalDown = 1204,
  kCursorResizeDiagonalUp = 1205,
  kCursorMove = 1206,
};
