// Grid geometry and snapping, apart from any view: the thinning of minor
// divisions, line positions along one axis, snapping a coordinate to the
// grid or to the nearest guide. Lengths are view or device units.
#pragma once

#include <cstdint>
#include <vector>

// The grid as snapping sees it: minor cell size and offsets, already
// scaled by the zoom.
struct YSGridSetting {
  double width = 0;
  double height = 0;
  double offsetX = 0;
  double offsetY = 0;
};

// Major spacing never goes below this, for drawing and snapping alike.
constexpr double kGridMinSpacing = 2.0;
// Minor lines closer than this thin out.
constexpr double kGridMinMinor = 10.0;

// Minor divisions of a major cell of `spacing`: the subdivisions, or the
// next smaller divisor of them while cells would be under kGridMinMinor;
// 1 means no minor lines.
int32_t gridDivisions(double spacing, int32_t subdivisions);

struct YSGridLines {
  std::vector<double> major;
  std::vector<double> minor;
};
// Line positions from 0 (the page edge, never drawn) to extent.
YSGridLines gridLines(double spacing, double offset, int32_t divisions, double extent);

// Minor cell of a grid whose major cells are `size` page units at `zoom`.
YSGridSetting gridSetting(double width, double height, double offsetX, double offsetY,
                          int32_t subdivisions, double zoom);

enum YSSnapMode { kYSSnapDown = 0, kYSSnapUp = 1, kYSSnapNearest = 2, kYSSnapNone = 3 };
double snapToGrid(double value, double offset, double size, int mode);
// Directions of the snap entries: 0 nearest on both axes, 9..16 the eight
// compass modes; anything else leaves the point.
void snapPointToGrid(double* x, double* y, int16_t direction, const YSGridSetting& grid);

// Guides within this many device pixels catch a point.
constexpr double kGuideSnapDistance = 5.0;
// Moves y (a horizontal guide) or x to the nearest position when it lies
// within kGuideSnapDistance; the first wins among equals.
void snapToGuides(double* x, double* y, bool horz, const std::vector<double>& positions);
