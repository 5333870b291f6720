/*
 * Computes grid line positions and moves coordinates onto grid lines or guides. For drawing,
 * gridDivisions thins the minor divisions and its result can be passed to gridLines, which handles
 * one axis per call. For snapping, gridSetting scales the cell by the zoom, and snapPointToGrid
 * turns a direction into one mode per axis for snapToGrid. Nothing is kept between calls.
 */
#include "PageView/YSGrid.h"

#include <algorithm>
#include <cmath>

int32_t gridDivisions(double spacing, int32_t subdivisions)
{
  const int32_t n = std::max(subdivisions, 1);
  std::vector<int32_t> divisors;
  // Collects the divisors between 1 and n in ascending order, so the back of the list is the next
  // one to try.
  for (int32_t d = 2; d <= n / 2; ++d)
    if (n % d == 0)
      divisors.push_back(d);
  int32_t divisions = n;
  // With a spacing of 50 and 12 subdivisions, 12 gives 4.2 and 6 gives 8.3, both under 10; 4 gives
  // 12.5 and is the answer.
  while (divisions > 1 && spacing / divisions < kGridMinMinor) {
    if (divisors.empty()) {
      divisions = 1;
      break;
    }
    divisions = divisors.back();
    divisors.pop_back();
  }
  return divisions;
}

YSGridLines gridLines(double spacing, double offset, int32_t divisions, double extent)
{
  YSGridLines lines;
  if (spacing <= 0)
    return lines;
  // Steps back to a line at or before the page edge, so the minor lines of a cell cut by that edge
  // are found too.
  double pos = offset;
  while (pos > 0)
    pos -= spacing;
  for (; pos < extent; pos += spacing) {
    // A line on the page edge is left to the page's own border.
    if (pos > 0)
      lines.major.push_back(pos);
    for (int32_t k = 1; k < divisions; ++k) {
      const double minor = pos + k * spacing / divisions;
      if (minor > 0 && minor < extent)
        lines.minor.push_back(minor);
    }
  }
  return lines;
}

YSGridSetting gridSetting(double width, double height, double offsetX, double offsetY,
                          int32_t subdivisions, double zoom)
{
  const int32_t n = std::max(subdivisions, 1);
  // The same lower bound as drawing, so a zero width cannot divide by zero.
  return YSGridSetting{std::max(kGridMinSpacing, width) * zoom / n,
                       std::max(kGridMinSpacing, height) * zoom / n, offsetX * zoom,
                       offsetY * zoom};
}

double snapToGrid(double value, double offset, double size, int mode)
{
  if (size <= 0)
    return value;
  const double c = (value - offset) / size;
  // A value of 18 with offset 2 and size 5 lies 3.2 cells in, between 17 and 22. On a grid line
  // floor and ceil agree, so the value stays put.
  const double low = std::floor(c) * size + offset;
  const double high = std::ceil(c) * size + offset;
  switch (mode) {
  case kYSSnapDown:
    return low;
  case kYSSnapUp:
    return high;
  // A tie goes to the lower line.
  case kYSSnapNearest:
    return (high - value) < (value - low) ? high : low;
  default:
    return value;
  }
}

void snapPointToGrid(double* x, double* y, int16_t direction, const YSGridSetting& grid)
{
  // The compass directions of the snap entries, x and y.
  struct Modes {
    int16_t direction;
    int x, y;
  };
  static constexpr Modes kModes[] = {
      {0, kYSSnapNearest, kYSSnapNearest}, {9, kYSSnapDown, kYSSnapDown},
      {10, kYSSnapNone, kYSSnapDown},      {11, kYSSnapUp, kYSSnapDown},
      {12, kYSSnapUp, kYSSnapNone},        {13, kYSSnapUp, kYSSnapUp},
      {14, kYSSnapNone, kYSSnapUp},        {15, kYSSnapDown, kYSSnapUp},
      {16, kYSSnapDown, kYSSnapNone},
  };
  // A direction not in the table keeps these modes, and snapToGrid then returns both coordinates
  // unchanged.
  Modes m{direction, kYSSnapNone, kYSSnapNone};
  for (const Modes& entry : kModes)
    if (entry.direction == direction)
      m = entry;
  if (x)
    *x = snapToGrid(*x, grid.offsetX, grid.width, m.x);
  if (y)
    *y = snapToGrid(*y, grid.offsetY, grid.height, m.y);
}

void snapToGuides(double* x, double* y, bool horz, const std::vector<double>& positions)
{
  // A horizontal guide has a fixed y, so only that coordinate can snap to it.
  double* value = horz ? y : x;
  if (!value || positions.empty())
    return;
  double best = positions.front();
  for (double p : positions)
    if (std::abs(p - *value) < std::abs(best - *value))
      best = p;
  if (std::abs(best - *value) <= kGuideSnapDistance)
    *value = best;
}
