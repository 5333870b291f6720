/*
 * Tests the pure helpers of printing on tables of values: rectangles taken through a matrix to
 * whole numbers, rectangles changed from one form to another, and paths given a new extension.
 */
#include "Print/PrintGeometry.h"
#include "Print/PrintPath.h"

#include <folvane/du.h>

#include <QRectF>

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the sides in the order left, top, right, bottom; y grows upwards, so top is the larger
// value.
_t_DUFixedRect fixedRect(float left, float top, float right, float bottom)
{
  return {FloatToDUFixed(left), FloatToDUFixed(top), FloatToDUFixed(right), FloatToDUFixed(bottom)};
}

TEST(PrintGeometryTest, TransformedRectanglesRoundOutwardsAcrossAndInwardsUpDown)
{
  const struct {
    _t_DURealMatrix matrix;
    _t_DUFixedRect rect;
    float left, top, right, bottom;
  } cases[] = {
      {{1, 0, 0, 1, 0, 0}, fixedRect(0, 20.25f, 10.5f, 0), 0, 20, 11, 0},
      // Scaled and moved: 2 * (0.25 .. 10.5) + 3, 2 * (1.5 .. 20.25) + 4.
      {{2, 0, 0, 2, 3, 4}, fixedRect(0.25f, 20.25f, 10.5f, 1.5f), 3, 44, 24, 7},
      // A quarter turn: x' = -y + 100, y' = x.
      {{0, 1, -1, 0, 100, 0}, fixedRect(0, 20.25f, 10.5f, 0), 79, 10, 100, 0},
  };
  // In the scaled case left 3.5 becomes 3 and top 44.5 becomes 44, while right is exactly 24.
  for (const auto& c : cases) {
    const tagRECT r = Util_MxRt(c.matrix, c.rect);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right, c.right);
    EXPECT_EQ(r.bottom, c.bottom);
  }
}

TEST(PrintGeometryTest, RectanglesConvertInTheirOrderAndToTheYUpPlatformForm)
{
  const tagRECT rect{10, 200, 110, 50};
  _t_DURealRect real{};
  RectToRealRect(rect, &real);
  EXPECT_EQ(real.left, 10);
  EXPECT_EQ(real.top, 200);
  EXPECT_EQ(real.right, 110);
  EXPECT_EQ(real.bottom, 50);
  // The platform form keeps the lower edge as its y: 50, with height 200 - 50 = 150.
  EXPECT_EQ(CRectToCGRect(rect), QRectF(10, 50, 100, 150));
}

// A dot in a folder's name, as in "/tmp/out.d/copy", must not be taken for the start of an
// extension.
TEST(PrintPathTest, OnlyTheLastComponentsExtensionIsReplaced)
{
  const struct {
    const char* path;
    const char* renamed;
  } cases[] = {
      {"/tmp/abc.tmp", "/tmp/abc.pdf"},
      {"/tmp/abc", "/tmp/abc.pdf"},
      {"/tmp/out.d/copy", "/tmp/out.d/copy.pdf"},
      {"out.d/copy", "out.d/copy.pdf"},
      {"/tmp/a.b/c.tar.gz", "/tmp/a.b/c.tar.pdf"},
      {"/tmp/file.pdf", "/tmp/file.pdf"},
      {"name", "name.pdf"},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    PathRenameExtension(path, ".pdf");
    EXPECT_EQ(path, c.renamed) << c.path;
  }
}

} // namespace
