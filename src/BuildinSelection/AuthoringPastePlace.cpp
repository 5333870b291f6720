/*
 * Works out a paste's top-left in 64-bit integers, so that adding two page edges cannot overflow,
 * and narrows to DUFixed on return.
 */
#include "BuildinSelection/AuthoringPastePlace.h"

#include <algorithm>

namespace {

constexpr int64_t kStep = int64_t{10} * DU_FIXED_ONE;

// How many whole steps fit in half the spare room of one side.
int64_t stepsOfRoom(int64_t extent, DUFixed size)
{
  // A group larger than the visible side gives 0 steps; a count of -1 would make the divisor n + 1
  // zero.
  return std::max<int64_t>(0, (extent - size) / 2) / kStep;
}

} // namespace

AuthPastePlace AuthoringPastePlace(const _t_DUFixedRect& visible, DUFixed width, DUFixed height,
                                   int32_t copyCount, int32_t rotation)
{
  const int64_t n = std::min(stepsOfRoom(int64_t{visible.right} - visible.left, width),
                             stepsOfRoom(int64_t{visible.top} - visible.bottom, height));
  // With n = 3, counts 0 to 3 give offsets of 0, 10, 20 and 30 points, and count 4 starts again at
  // 0.
  const int64_t d = (std::max(copyCount, 0) % (n + 1)) * kStep;
  int64_t dx = 0;
  int64_t dy = 0;
  switch (rotation) {
  case 0:
    dx = d, dy = -d;
    break;
  case 90:
    dx = d, dy = d;
    break;
  case 180:
    dx = -d, dy = d;
    break;
  case 270:
    dx = -d, dy = -d;
    break;
  default:
    break;
  }
  const int64_t x = (int64_t{visible.left} + visible.right - width) / 2 + dx;
  const int64_t y = (int64_t{visible.bottom} + visible.top + height) / 2 + dy;
  return {static_cast<DUFixed>(x), static_cast<DUFixed>(y)};
}
