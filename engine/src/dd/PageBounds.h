// The page sizes and user units a file may give. A page's side in points
// is its extent times its user unit; past the largest page the standard
// allows (14,400 units of at most 75,000 points each) or not a finite
// positive number, the view would spend its time laying out and tiling an
// endless page. Such a box is read as US Letter and such a unit as 1.
#pragma once

#include <cmath>

namespace folvane::dd {

constexpr double kMaxUserUnit = 75000;
constexpr double kMaxPageSide = 14400 * kMaxUserUnit;

inline float usableUserUnit(double unit)
{
  return unit > 0 && unit <= kMaxUserUnit ? static_cast<float>(unit) : 1.0f;
}

// A normalised box, x0 <= x1 and y0 <= y1 when usable.
inline bool usablePageBox(double x0, double y0, double x1, double y1, float unit)
{
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return false;
  const double w = x1 - x0, h = y1 - y0;
  return w > 0 && h > 0 && w * unit <= kMaxPageSide && h * unit <= kMaxPageSide;
}

} // namespace folvane::dd
