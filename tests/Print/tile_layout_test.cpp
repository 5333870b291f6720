/*
 * Checks how a page is cut into sheets for poster printing. A TileInput gives the page and the
 * paper, a PrintInfo the scale, marks and overlap. CountTiles turns both into a grid and an
 * orientation, and TileAt takes that same count to place a single tile. CutMarkLines then works
 * from the tile's clip and inner rectangles.
 */
#include "Print/PrintInfo.h"
#include "Print/TileLayout.h"

#include <gtest/gtest.h>

#include <folvane/du.h>

using namespace TileLayout;

namespace {

// The paper is scaled from points to the given resolution, while w and h are passed on unscaled:
// at 72 the width stays 612, at 144 it becomes 1224.
TileInput letterOnLetter(float w = 612, float h = 792, float resolution = 72)
{
  TileInput in;
  in.resolution = resolution;
  in.paperWidth = 612 * resolution / 72;
  in.paperHeight = 792 * resolution / 72;
  in.w = w;
  in.h = h;
  return in;
}

QPointF apply(const _t_DURealMatrix& m, float x, float y)
{
  return {m.a * x + m.c * y + m.h, m.b * x + m.d * y + m.v};
}

} // namespace

TEST(TileLayout, CountsUprightOrTurned)
{
  struct Case {
    const char* name;
    float w, h;
    int32_t scale, marks;
    float overlap;
    int32_t cols, rows;
    bool turned;
  };
  // At scale 200 the poster measures 1224 by 1584, which 2 by 2 upright sheets cover exactly.
  // Marks take room from the sheet, so the same poster then needs 2 by 3 turned tiles. A setting
  // that leaves no room gives 0 by 0, and HasUsablePaper has to agree with that.
  const Case cases[] = {
      {"one tile", 612, 792, 100, 0, 0, 1, 1, false},
      {"twice", 612, 792, 200, 0, 0, 2, 2, false},
      {"twice with marks", 612, 792, 200, 1, 0, 2, 3, true},
      {"landscape page", 792, 612, 200, 0, 0, 2, 2, true},
      {"no room", 612, 792, 200, 1, 8.0f, 0, 0, false},
  };
  for (const Case& c : cases) {
    PrintInfo info;
    info.tileScale = c.scale;
    info.cutMarks = c.marks;
    info.tileOverlap = c.overlap;
    const TileCount n = CountTiles(letterOnLetter(c.w, c.h), info);
    EXPECT_EQ(n.cols, c.cols) << c.name;
    EXPECT_EQ(n.rows, c.rows) << c.name;
    EXPECT_EQ(n.turned, c.turned) << c.name;
    EXPECT_EQ(HasUsablePaper(info, 612, 792, 72), c.cols > 0) << c.name;
  }
  PrintInfo info;
  EXPECT_TRUE(FitsOneSheet(letterOnLetter(), info));
  // A landscape page fits because the sheet may be turned; 1008 is longer than both paper sides,
  // so turning does not help there.
  EXPECT_TRUE(FitsOneSheet(letterOnLetter(792, 612), info));
  EXPECT_FALSE(FitsOneSheet(letterOnLetter(612, 1008), info));
}

TEST(TileLayout, TilesCoverThePosterCornerToCorner)
{
  PrintInfo info;
  info.tileScale = 200;
  const TileInput in = letterOnLetter();
  const TileCount n = CountTiles(in, info);
  // With y pointing up, (0, 792) is the page's top left corner, and the first tile has to put it
  // on the sheet's own top left.
  const QPointF topLeft = apply(TileAt(in, info, n, 0, 0).matrix, 0, 792);
  EXPECT_NEAR(topLeft.x(), 0, 0.01);
  EXPECT_NEAR(topLeft.y(), 792, 0.01);
  const QPointF bottomRight = apply(TileAt(in, info, n, 1, 1).matrix, 612, 0);
  EXPECT_NEAR(bottomRight.x(), 612, 0.01);
  EXPECT_NEAR(bottomRight.y(), 0, 0.01);
}

TEST(TileLayout, CutMarksLieOutsideTheTileAndMarkOnlySharedSides)
{
  PrintInfo info;
  info.tileScale = 200;
  info.tileOverlap = 0.5f;
  // Portrait paper turns the tiles, landscape paper keeps them upright; the
  // first tile's neighbours lie right and below on the poster either way.
  struct Case {
    float paperWidth, paperHeight;
    bool turned;
    bool left, top, right, bottom; // sides moved inward by the overlap
  };
  const Case cases[] = {{792, 612, false, false, false, true, true},
                        {612, 792, true, false, true, true, false}};
  for (const Case& c : cases)
    for (int32_t style : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.paperWidth << " style " << style);
      info.cutMarks = style;
      TileInput in = letterOnLetter();
      in.paperWidth = c.paperWidth;
      in.paperHeight = c.paperHeight;
      const TileCount n = CountTiles(in, info);
      // The side flags below hold for one orientation only, so a wrong turn ends the test here.
      ASSERT_EQ(n.turned, c.turned);
      const Tile tile = TileAt(in, info, n, 0, 0);
      // A shared side shows as an inner edge that differs from the clip edge. In the turned case
      // the poster's right side becomes the tile's top and its bottom becomes the tile's right.
      EXPECT_EQ(tile.inner.left != tile.clip.left, c.left);
      EXPECT_EQ(tile.inner.top != tile.clip.top, c.top);
      EXPECT_EQ(tile.inner.right != tile.clip.right, c.right);
      EXPECT_EQ(tile.inner.bottom != tile.clip.bottom, c.bottom);
      const auto lines = CutMarkLines(tile.clip, tile.inner, style, 72);
      EXPECT_EQ(lines.size(), 8u + 4u);
      for (const auto& line : lines)
        for (const QPointF& p : line) {
          // The comparisons are strict, so a mark may touch the clip edge but not enter the tile.
          const bool inside = p.x() > tile.clip.left && p.x() < tile.clip.right &&
                              p.y() > tile.clip.bottom && p.y() < tile.clip.top;
          EXPECT_FALSE(inside) << p.x() << "," << p.y();
        }
    }
  EXPECT_TRUE(CutMarkLines({0, 100, 100, 0}, {0, 100, 100, 0}, 0, 300).empty());
  EXPECT_EQ(CutMarkLineWidth(100), 1);
  EXPECT_EQ(CutMarkLineWidth(300), 1);
  EXPECT_EQ(CutMarkLineWidth(600), 3);
}
