/*
 * Splits an enlarged page over several sheets of paper and works out what each sheet shows.
 * CountTiles chooses the number of tiles and whether the poster lies turned on the paper. Its
 * result goes into TileAt, which gives one tile's matrix, its clip and the inner part that
 * neighbours do not repeat. CutMarkLines builds the marks from those two rectangles. Margins and
 * overlap are in inches and are multiplied by the resolution where they are used; y runs upwards.
 */
#include "Print/TileLayout.h"

#include "Print/PrintInfo.h"

#include <folvane/du.h>

#include <algorithm>
#include <cmath>

namespace TileLayout {

namespace {

constexpr float kMarkMargin = 0.375f; // inches
constexpr float kSpare = 0.1f;        // inches

struct Usable {
  float width, height; // per tile, less the overlap
};

// The paper left for new content on each tile. The overlap is taken off because that strip repeats
// what a neighbour shows.
Usable usable(const PrintInfo& info, float pw, float ph, float r)
{
  const float reserve = MarkMargin(info) > 0 ? 2 * kMarkMargin * r : 0;
  const float ov = info.tileOverlap * r;
  return {pw - reserve - ov, ph - reserve - ov};
}

// Tiles across a length; a page no longer than the overlap takes one.
int32_t tilesFor(float length, float ov, float step)
{
  // n tiles cover n steps plus one overlap, hence the subtraction. A length of 1000 with an
  // overlap of 50 and steps of 450 gives 950 / 450, rounded up to 3 tiles.
  return std::max(1, static_cast<int32_t>(std::ceil((length - ov) / step)));
}

float scaleOf(const TileInput& in, const PrintInfo& info)
{
  // From points, 72 to the inch, to device units: 200 percent at 300 units per inch is about 8.33
  // units per point.
  return float(info.tileScale) / 100.0f * in.resolution / 72.0f;
}

} // namespace

float MarkMargin(const PrintInfo& info)
{
  return info.cutMarks != 0 || info.tileLabels ? kMarkMargin : 0;
}

bool HasUsablePaper(const PrintInfo& info, float paperWidth, float paperHeight, float resolution)
{
  const Usable u = usable(info, paperWidth, paperHeight, resolution);
  return u.width > 0 && u.height > 0;
}

TileCount CountTiles(const TileInput& in, const PrintInfo& info)
{
  TileCount out;
  const Usable u = usable(info, in.paperWidth, in.paperHeight, in.resolution);
  // Never a division by a width that is not positive.
  if (u.width <= 0 || u.height <= 0)
    return out;
  const float s = scaleOf(in, info);
  const float sw = in.w * s, sh = in.h * s, ov = info.tileOverlap * in.resolution;
  const int32_t a = tilesFor(sw, ov, u.width), b = tilesFor(sh, ov, u.height);
  // Turned, the poster's width runs along the paper's height, so the two steps change places.
  const int32_t at = tilesFor(sw, ov, u.height), bt = tilesFor(sh, ov, u.width);
  out.upright = a * b;
  out.turnedCount = at * bt;
  // On a tie the poster stays upright.
  out.turned = out.turnedCount < out.upright;
  out.cols = out.turned ? at : a;
  out.rows = out.turned ? bt : b;
  return out;
}

// Tests the page at its own size, without the tile scale, in both orientations. The spare tenth of
// an inch lets a page as large as the paper pass the strict comparison: 8.5 inches counts as 8.4.
// With a mark margin only 7.75 inches remain, and the same page does not fit.
bool FitsOneSheet(const TileInput& in, const PrintInfo& info)
{
  const float r = in.resolution;
  const float reserve = MarkMargin(info) > 0 ? 2 * kMarkMargin * r : 0;
  const float uw = in.paperWidth - reserve, uh = in.paperHeight - reserve;
  const float w = (in.w / 72 - kSpare) * r, h = (in.h / 72 - kSpare) * r;
  return (w < uw && h < uh) || (h < uw && w < uh);
}

Tile TileAt(const TileInput& in, const PrintInfo& info, const TileCount& count, int32_t col,
            int32_t row)
{
  const float r = in.resolution, s = scaleOf(in, info);
  // The strip by which neighbouring sheets overlap when assembled: both mark margins and the
  // overlap itself.
  const float m = MarkMargin(info), t = (2 * m + info.tileOverlap) * r;
  const float sw = in.w * s, sh = in.h * s;
  const auto pwi = float(static_cast<int32_t>(in.paperWidth));
  const auto phi = float(static_cast<int32_t>(in.paperHeight));
  const int32_t cols = count.cols, rows = count.rows;
  const float mr = std::trunc(m * r);
  // The poster's columns run across the sheet, or up it when turned.
  const float across = count.turned ? phi : pwi, down = count.turned ? pwi : phi;
  // Two sheets 3000 wide that share 300 make a poster area of 5700, in which the page is centred.
  const float twt = across * float(cols) - float(cols - 1) * t;
  const float tht = down * float(rows) - float(rows - 1) * t;
  // Brings negative and large rotations into 0 to 359, so -90 is handled as 270 by the default
  // case.
  const int32_t q = ((in.rotation % 360) + 360) % 360;
  float a, b, c, d, x, y;
  // x and y hold twice the offset that centres the page and are halved below. Where the rotation
  // draws the page left or down from its origin, the page size is added instead of subtracted.
  if (!count.turned) {
    switch (q) {
    case 0:
      a = s, b = 0, c = 0, d = s, x = twt - sw, y = tht - sh;
      break;
    case 90:
      a = 0, b = -s, c = s, d = 0, x = twt - sw, y = tht + sh;
      break;
    case 180:
      a = -s, b = 0, c = 0, d = -s, x = twt + sw, y = tht + sh;
      break;
    default:
      a = 0, b = s, c = -s, d = 0, x = twt + sw, y = tht - sh;
      break;
    }
  } else {
    switch (q) {
    case 0:
      a = 0, b = s, c = -s, d = 0, x = twt - sw, y = tht - sh;
      break;
    case 90:
      a = s, b = 0, c = 0, d = s, x = twt - sw, y = tht + sh;
      break;
    case 180:
      a = 0, b = -s, c = s, d = 0, x = twt + sw, y = tht + sh;
      break;
    default:
      a = -s, b = 0, c = 0, d = -s, x = twt + sw, y = tht - sh;
      break;
    }
  }
  Tile tile;
  _t_DURealMatrix place{a, b, c, d, 0, 0};
  const float marginX = std::trunc((twt - sw) / 2), marginY = std::trunc((tht - sh) / 2);
  const float ov = std::trunc(info.tileOverlap * r);
  tagRECT& o = tile.clip;
  tagRECT& i = tile.inner;
  if (!count.turned) {
    place.h = x / 2 - float(col) * (pwi - t);
    // Row 0 is the top one, so it is shifted down the furthest. With two rows the shift is phi - t
    // for row 0 and 0 for row 1.
    place.v = y / 2 - ((tht - phi) - float(row) * (phi - t));
    // The poster's outer sides are cut at the page's edge, the sides towards a neighbour at the
    // mark margin.
    o.left = col == 0 ? marginX : mr;
    o.right = in.paperWidth - (col == cols - 1 ? marginX : mr);
    o.top = in.paperHeight - (row == 0 ? marginY : mr);
    o.bottom = row == rows - 1 ? marginY : mr;
    i = o;
    if (col > 0)
      i.left += ov;
    if (row > 0)
      i.top -= ov;
    if (col < cols - 1)
      i.right -= ov;
    if (row < rows - 1)
      i.bottom += ov;
  } else {
    // Turned, rows advance across the sheet and columns up it, so y now feeds h and x feeds v.
    place.h = (tht - float(row) * (pwi - t)) - y / 2;
    place.v = x / 2 - float(col) * (phi - t);
    o.left = row == 0 ? marginY : mr;
    o.right = in.paperWidth - (row == rows - 1 ? marginY : mr);
    o.top = in.paperHeight - (col == cols - 1 ? marginX : mr);
    o.bottom = col == 0 ? marginX : mr;
    i = o;
    if (row > 0)
      i.left += ov;
    if (col < cols - 1)
      i.top -= ov;
    if (row < rows - 1)
      i.right -= ov;
    if (col > 0)
      i.bottom += ov;
  }
  DURealMatrixConcat(&tile.matrix, &place, &in.pageMatrix);
  return tile;
}

std::vector<std::vector<QPointF>> CutMarkLines(const tagRECT& o, const tagRECT& in, int32_t style,
                                               float resolution)
{
  std::vector<std::vector<QPointF>> lines;
  if (style != 1 && style != 2)
    return lines;
  // At 300 units per inch, marks reach from 37 to 112 units outside the corner, which keeps them
  // inside the reserved margin.
  const float l = std::trunc(kMarkMargin * resolution), s = std::trunc(0.125f * resolution);
  struct Corner {
    float x, y, sx, sy; // the signs point away from the tile
  };
  const Corner corners[] = {{o.left, o.top, -1, 1},
                            {o.right, o.top, 1, 1},
                            {o.left, o.bottom, -1, -1},
                            {o.right, o.bottom, 1, -1}};
  for (const Corner& k : corners) {
    if (style == 1) {
      lines.push_back({{k.x, k.y + k.sy * s}, {k.x, k.y + k.sy * l}});
      lines.push_back({{k.x + k.sx * s, k.y}, {k.x + k.sx * l, k.y}});
    } else {
      lines.push_back(
          {{k.x, k.y + k.sy * l}, {k.x, k.y + k.sy * s}, {k.x + k.sx * l, k.y + k.sy * s}});
      lines.push_back(
          {{k.x + k.sx * l, k.y}, {k.x + k.sx * s, k.y}, {k.x + k.sx * s, k.y + k.sy * l}});
    }
  }
  // Where the overlap begins, on the sides that have a neighbour.
  const auto vertical = [&](float x, float sx) {
    // The short hook points into the overlap, towards the neighbouring tile.
    lines.push_back({{x, o.top + s}, {x, o.top + l}, {x + sx * s, o.top + l}});
    lines.push_back({{x, o.bottom - s}, {x, o.bottom - l}, {x + sx * s, o.bottom - l}});
  };
  const auto horizontal = [&](float y, float sy) {
    lines.push_back({{o.left - s, y}, {o.left - l, y}, {o.left - l, y + sy * s}});
    lines.push_back({{o.right + s, y}, {o.right + l, y}, {o.right + l, y + sy * s}});
  };
  // TileAt copies the clip and moves only the sides with a neighbour, so an exact comparison is
  // enough. With no overlap the sides are equal and no marks are added.
  if (in.left != o.left)
    vertical(in.left, -1);
  if (in.right != o.right)
    vertical(in.right, 1);
  if (in.top != o.top)
    horizontal(in.top, 1);
  if (in.bottom != o.bottom)
    horizontal(in.bottom, -1);
  return lines;
}

float CutMarkLineWidth(float resolution)
{
  // Low resolutions would round to nothing: 100 gives 0.5, cut to 0 and raised to 1.
  return std::max(1.0f, std::trunc(0.005f * resolution));
}

} // namespace TileLayout
