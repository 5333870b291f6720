// The annotation services' logic that needs no viewer: the hit test of a
// link's quadrilaterals, whatever order their corners come in, and the
// page labels of a document's number tree, and the border a link shows.
#include "AnnotDrawing.h"
#include "AnnotsImports.h"
#include "Fixtures.h"
#include "LinkGeometry.h"
#include "PageLabels.h"

#include <folvane/folvane.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The corners span a rectangle turned by 45 degrees: a point is inside when x + y lies in 10 to 50
// and x - y in -10 to 10. So (25, 25) with sum 50 hits right on the edge, while (2, 2) and (28,
// 28) miss although the upright bounding box holds them.
TEST(LinkQuad, HitInsideTheHullOfItsCornersInAnyOrderAndNowhereForALine)
{
  // A quad tilted like text on a turned page, listed in the file's usual
  // order and in two others.
  const LinkDevicePoint usual[4] = {{10, 0}, {30, 20}, {0, 10}, {20, 30}};
  // This order walks round the outline. Joined in turn, the corners of the other two orders cross
  // at (15, 15), the first point probed.
  const LinkDevicePoint around[4] = {{10, 0}, {30, 20}, {20, 30}, {0, 10}};
  const LinkDevicePoint crossed[4] = {{0, 10}, {30, 20}, {10, 0}, {20, 30}};
  const struct {
    int64_t x, y;
    bool hit;
  } points[] = {{15, 15, true},  {10, 0, true},   {25, 25, true}, {2, 2, false},
                {28, 28, false}, {31, 20, false}, {15, -1, false}};
  for (const auto* quad : {usual, around, crossed})
    for (const auto& p : points)
      EXPECT_EQ(LinkQuadContains(quad, p.x, p.y), p.hit) << p.x << "," << p.y;

  // The corners enclose no area, so even (10, 10), itself a corner, is no hit.
  const LinkDevicePoint line[4] = {{0, 0}, {10, 10}, {20, 20}, {30, 30}};
  EXPECT_FALSE(LinkQuadContains(line, 10, 10));
}

TEST(PageLabels, EachStyleWithPrefixAndStart)
{
  // Letters repeat after z: 26 is "z", 27 "aa" and 28 "bb". An empty style and the unknown style
  // "Q" both give the prefix without a number.
  const struct {
    const char* style;
    const char* prefix;
    int32_t number;
    const char* label;
  } cases[] = {{"D", "", 7, "7"},         {"R", "", 14, "XIV"}, {"r", "", 1999, "mcmxcix"},
               {"A", "", 1, "A"},         {"a", "", 28, "bb"},  {"D", "A-", 5, "A-5"},
               {"", "Cover", 1, "Cover"}, {"Q", "x", 3, "x"}};
  for (const auto& c : cases)
    EXPECT_EQ(
        AnnotsFormatPageLabel(QString::fromLatin1(c.style), QString::fromLatin1(c.prefix), c.number)
            .toStdString(),
        c.label)
        << c.style << c.number;
  // Numbers near the largest make short labels.
  for (const char* style : {"A", "a", "R", "r"})
    EXPECT_LE(AnnotsFormatPageLabel(QString::fromLatin1(style), QString(), INT32_MAX).size(), 120)
        << style;
}

void fillEngineImports()
{
// Each entry of the import list stores the address of the global function of that name in the gAnn
// member of the same name; table and selector are not used. The tests that open documents run this
// first, and running it again stores the same addresses.
#define FILL_ENGINE(table, selector, name) gAnn.name = &::name;
  ANNOTS_ENGINE_IMPORTS(FILL_ENGINE)
#undef FILL_ENGINE
}

TEST(PageLabels, ReadFromTheNumberTreeAcrossKidsAndNoneWithout)
{
  fillEngineImports();
  QTemporaryDir dir;
  const std::string labelled = dir.filePath("labels.pdf").toStdString();
  // The ranges start at pages 0, 3 and 5, spread over two kids. Page 4 is one past the start of
  // its range, so its number is 5 + 1 and its label "A-6"; the last range has no style and shows
  // just its prefix.
  tessarin::test::makePdf(labelled, std::vector<tessarin::test::PageSpec>(6),
                          "/PageLabels << /Kids [<< /Nums [0 << /S /r >>] >> "
                          "<< /Nums [3 << /S /D /P (A-) /St 5 >> 5 << /P (Back) >>] >>] >>");
  DDDoc doc = tessarin::test::openDoc(labelled);
  ASSERT_NE(doc, nullptr);
  const char* expected[] = {"i", "ii", "iii", "A-5", "A-6", "Back"};
  for (int32_t page = 0; page < 6; ++page)
    EXPECT_EQ(AnnotsPageLabel(doc, page).toStdString(), expected[page]) << page;
  DDDocClose(doc);

  const std::string plain = dir.filePath("plain.pdf").toStdString();
  tessarin::test::makePdf(plain, std::vector<tessarin::test::PageSpec>(2));
  doc = tessarin::test::openDoc(plain);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(AnnotsPageLabel(doc, 1).isEmpty());
  DDDocClose(doc);

  // A start near the largest number saturates; a long prefix is cut.
  const std::string huge = dir.filePath("huge.pdf").toStdString();
  // Page 2 would be number 2147483649, which does not fit in 32 bits, so the label stays at
  // 2147483647. Of the 1000 prefix letters 256 remain.
  tessarin::test::makePdf(huge, std::vector<tessarin::test::PageSpec>(3),
                          "/PageLabels << /Nums [0 << /S /D /St 2147483647 /P (" +
                              std::string(1000, 'p') + ") >>] >>");
  doc = tessarin::test::openDoc(huge);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(AnnotsPageLabel(doc, 2).toStdString(), std::string(256, 'p') + "2147483647");
  DDDocClose(doc);
}

TEST(LinkBorder, FromBorderStyleOrBorderArrayInItsColour)
{
  fillEngineImports();
  // Each row gives the entries of one link and the border expected from them. /BS wins over
  // /Border, a dashed style without its own array gets {3}, and dashes that are all zero count as
  // none. A missing /C means black, but an empty one means no colour.
  const struct {
    const char* entries;
    double width;
    std::vector<double> dashes;
    bool coloured;
    double red, green, blue;
  } cases[] = {
      {"", 1, {}, true, 0, 0, 0}, // the default border [0 0 1], black
      {"/Border [0 0 0] /C [0 0 1]", 0, {}, true, 0, 0, 1},
      {"/Border [0 0 3 [4 2]] /C [1 0 0]", 3, {4, 2}, true, 1, 0, 0},
      {"/Border [0 0 2 [0 0]] /C [0.5]", 2, {}, true, 0.5, 0.5, 0.5},
      {"/BS << /W 5 >> /Border [0 0 1] /C [0 1 0]", 5, {}, true, 0, 1, 0},
      {"/BS << /W 2 /S /D >>", 2, {3}, true, 0, 0, 0},
      {"/BS << /S /D /D [1 1] >>", 1, {1, 1}, true, 0, 0, 0},
      {"/Border [0 0 2] /C [0 0 0 1]", 2, {}, true, 0, 0, 0},
      {"/Border [0 0 2] /C []", 2, {}, false, 0, 0, 0},
  };
  QTemporaryDir dir;
  std::string annots;
  // The links go on one page in table order, so annotation i belongs to row i when they are read
  // back.
  for (const auto& c : cases)
    annots += std::string("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] ") + c.entries + " >> ";
  const std::string file = dir.filePath("borders.pdf").toStdString();
  tessarin::test::PageSpec spec;
  spec.extra = "/Annots [" + annots + "]";
  tessarin::test::makePdf(file, {spec});
  DDDoc doc = tessarin::test::openDoc(file);
  ASSERT_NE(doc, nullptr);
  DDPage page = DDDocAcquirePage(doc, 0);
  for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.entries);
    const LinkBorder b = ReadLinkBorder(DDPageGetAnnot(page, i));
    EXPECT_DOUBLE_EQ(b.width, c.width);
    EXPECT_EQ(b.dashes, c.dashes);
    EXPECT_EQ(b.coloured, c.coloured);
    // Without a colour the components mean nothing, so they are not compared.
    if (c.coloured) {
      EXPECT_NEAR(b.red, c.red, 0.01);
      EXPECT_NEAR(b.green, c.green, 0.01);
      EXPECT_NEAR(b.blue, c.blue, 0.01);
    }
  }
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
