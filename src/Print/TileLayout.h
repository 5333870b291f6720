// Poster tiles: how many sheets a page needs, where each tile sits and its
// cut marks, as plain functions shared by the print job and its preview.
#pragma once

#include "Print/PrintGeometry.h"

#include <folvane/types.h>

#include <QPointF>

#include <cstdint>
#include <vector>

struct PrintInfo;

namespace TileLayout {

// One page on one kind of paper, in device units of r per inch.
struct TileInput {
  float resolution = 72;
  float paperWidth = 0, paperHeight = 0;
  float w = 0, h = 0; // page units, after the rotation
  int32_t rotation = 0;
  _t_DURealMatrix pageMatrix{1, 0, 0, 1, 0, 0};
};

struct TileCount {
  int32_t cols = 0, rows = 0;
  bool turned = false;
  int32_t upright = 0, turnedCount = 0; // sheets either way
};

// The mark margin in inches: room for marks or labels.
float MarkMargin(const PrintInfo& info);
// The paper left for the page on each tile less the overlap; the tiles can
// only be counted when both are positive.
bool HasUsablePaper(const PrintInfo& info, float paperWidth, float paperHeight, float resolution);
// Zero columns and rows when the paper leaves no room.
TileCount CountTiles(const TileInput& in, const PrintInfo& info);
// The page fits one sheet at its own size, with a tenth of an inch to spare.
bool FitsOneSheet(const TileInput& in, const PrintInfo& info);

struct Tile {
  _t_DURealMatrix matrix{1, 0, 0, 1, 0, 0}; // page to device
  tagRECT clip;                             // on the sheet
  tagRECT inner;                            // the clip less the overlap with neighbours
};
Tile TileAt(const TileInput& in, const PrintInfo& info, const TileCount& count, int32_t col,
            int32_t row);

// The polylines of the cut and overlap marks around a tile.
std::vector<std::vector<QPointF>> CutMarkLines(const tagRECT& outer, const tagRECT& inner,
                                               int32_t style, float resolution);
float CutMarkLineWidth(float resolution);

} // namespace TileLayout
