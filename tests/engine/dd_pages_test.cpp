// Page records: counting, acquiring, boxes, rotation, user unit, creation.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tessarin::test;

namespace {

// Turns points into the fixed-point type, so that expected box edges can be compared exactly.
DUFixed fx(double v)
{
  return FloatToDUFixed(v);
}

TEST(DdPages, BoxesRotationAndUserUnitComeFromThePageObject)
{
  const std::string dir = makeScratchFolder("dd-pages");
  // Each page tries one group of rules; a field left alone keeps the PageSpec default, which gives
  // page 0 its 612 by 792 media box.
  std::vector<PageSpec> specs(4);
  specs[0].extra = "/CropBox [10 20 300 400] /TrimBox [0 0 1000 1000] /UserUnit 2";
  specs[1].rotate = -90;
  specs[1].width = 200;
  specs[1].height = 100;
  specs[2].rotate = 400;                         // 40 after normalising: rounds to 0
  specs[3].extra = "/CropBox [500 500 900 900]"; // outside the media box
  DDDoc doc = openDoc(makePdf(dir + "/boxes.pdf", specs));
  ASSERT_EQ(DDDocGetNumPages(doc), 4);

  DDPage p0 = DDDocAcquirePage(doc, 0);
  EXPECT_EQ(DDDocAcquirePage(doc, 0), p0) << "same record while held";
  // Gives back only the second hold. The first one keeps p0 usable until the loop at the end.
  DDPageRelease(p0);
  _t_DUFixedRect r{};
  DDPageGetMediaBox(p0, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, fx(792));
  EXPECT_EQ(r.right, fx(612));
  EXPECT_EQ(r.bottom, 0);
  // The PDF array lists left, bottom, right, top, whereas the rectangle's fields run left, top,
  // right, bottom. So [10 20 300 400] has its 20 in bottom and its 400 in top.
  DDPageGetCropBox(p0, &r);
  EXPECT_EQ(r.left, fx(10));
  EXPECT_EQ(r.bottom, fx(20));
  EXPECT_EQ(r.right, fx(300));
  EXPECT_EQ(r.top, fx(400));
  DDPageGetBox(p0, DUAtomFromString("Trim"), &r); // clipped to the media box
  EXPECT_EQ(r.right, fx(612));
  EXPECT_EQ(r.top, fx(792));
  DDPageGetBox(p0, DUAtomFromString("Bleed"), &r); // defaults to the crop box
  EXPECT_EQ(r.right, fx(300));
  EXPECT_FLOAT_EQ(DDPageGetUserUnitSize(p0), 2.0f);
  EXPECT_EQ(DDPageGetRotate(p0), 0);

  DDPage p1 = DDDocAcquirePage(doc, 1);
  // The -90 in the file is brought into the range from 0 to 270.
  EXPECT_EQ(DDPageGetRotate(p1), 270);
  EXPECT_FLOAT_EQ(DDPageGetUserUnitSize(p1), 1.0f);
  _t_DUFixedMatrix m{};
  DDPageGetDefaultMatrix(p1, &m); // rotated: a 200 x 100 page shows 100 wide
  // The top right corner of the unrotated page. At 270 degrees the horizontal position becomes 100
  // - y, so y = 100 lands on the left edge at 0; without the rotation it would stay at 200.
  _t_DUFixedPoint corner{fx(200), fx(100)}, out{};
  DUFixedMatrixTransform(&out, &m, &corner);
  EXPECT_NEAR(DUFixedToFloat(out.h), 0, 0.01);

  DDPage p2 = DDDocAcquirePage(doc, 2);
  EXPECT_EQ(DDPageGetRotate(p2), 0);
  DDPage p3 = DDDocAcquirePage(doc, 3);
  DDPageGetCropBox(p3, &r); // an empty intersection falls back to the media box
  EXPECT_EQ(r.right, fx(612));

  EXPECT_EQ(raisedCode([&] { DDPageGetBox(p0, DUAtomFromString("Nope"), &r); }),
            DU_ERR_BAD_PARAMETER);
  // Four pages make 0 to 3 the valid numbers, so 4 is the first one past the end.
  EXPECT_EQ(raisedCode([&] { DDDocAcquirePage(doc, 4); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedCode([&] { DDDocAcquirePage(doc, -1); }), DU_ERR_BAD_PARAMETER);
  // Each record still has one hold from its first acquire, given back before the document closes.
  for (DDPage p : {p0, p1, p2, p3})
    DDPageRelease(p);
  DDDocClose(doc);
}

// A document of `nodes` x `perNode` pages under intermediate nodes that
// pass down media boxes and rotations; pages override some of them.
std::string makeTreeDocument(const std::string& path, int nodes, int perNode)
{
  // Nodes and root are reserved first and written last: a page must name its parent before that
  // parent's list of kids is known. All the pages share one content stream.
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  const int content = w.addStream("", "BT /F1 12 Tf 72 700 Td (page) Tj ET");
  std::string nodeKids;
  for (int n = 0; n < nodes; ++n) {
    const int node = w.reserve();
    nodeKids += std::to_string(node) + " 0 R ";
    std::string kids;
    for (int i = 0; i < perNode; ++i) {
      // The page's number in the whole document, so tests can work out from the remainders which
      // pages carry a box, unit or rotation of their own.
      const int k = n * perNode + i;
      std::string extra;
      if (k % 7 == 3)
        extra += " /MediaBox [0 0 612 1008]";
      if (k % 11 == 5)
        extra += " /CropBox [36 36 400 500]";
      if (k % 13 == 6)
        extra += " /UserUnit 2 /Rotate 180";
      kids += std::to_string(w.add("<< /Type /Page /Parent " + std::to_string(node) +
                                   " 0 R /Contents " + std::to_string(content) + " 0 R" + extra +
                                   " >>")) +
              " 0 R ";
    }
    // The nodes take turns: the first of three passes down a portrait box, the second a landscape
    // box with a rotation of 90, and the third nothing, so its pages get 612 by 792 from the root.
    const std::string inherited = n % 3 == 0   ? " /MediaBox [0 0 595 842]"
                                  : n % 3 == 1 ? " /MediaBox [0 0 842 595] /Rotate 90"
                                               : "";
    w.set(node, "<< /Type /Pages /Parent " + std::to_string(root) + " 0 R /Kids [" + kids +
                    "] /Count " + std::to_string(perNode) + inherited + " >>");
  }
  // The root's count is the total over all nodes, which lets a reader learn the number of pages
  // without walking the tree.
  w.set(root, "<< /Type /Pages /Kids [" + nodeKids + "] /Count " + std::to_string(nodes * perNode) +
                  " /MediaBox [0 0 612 792] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// Uses DDDocGetPageReadCount to show that work is done per page asked for, not per page in the
// document.
TEST(DdPages, LargeDocumentOpensAndCountsWithoutReadingPages)
{
  const std::string dir = makeScratchFolder("dd-pages-lazy");
  // 30 nodes of 100 pages give the 3000 expected below.
  DDDoc doc = openDoc(makeTreeDocument(dir + "/large.pdf", 30, 100));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(DDDocGetNumPages(doc), 3000);
  EXPECT_EQ(DDDocGetPageReadCount(doc), 0) << "opening and counting read no page";

  // One page asked for reads that page: its number, boxes and drawing.
  DDPage page = DDDocAcquirePage(doc, 2245);
  EXPECT_EQ(DDPageGetNumber(page), 2245);
  _t_DUFixedRect r{};
  DDPageGetCropBox(page, &r);
  // Page 2245 is page 45 of node 22. As 22 % 3 is 1, that node passes down the box 842 wide. The
  // remainders of 2245 by 7, 11 and 13 are 5, 1 and 9, so the page overrides nothing, and its crop
  // box defaults to the inherited media box.
  EXPECT_EQ(r.right, fx(842)) << "inherited from its node";
  _t_RipDeviceInfo dev{};
  dev.size = DD_RIP_DEVICE_INFO_SIZE;
  dev.format = DD_RIP_FORMAT_RGBA;
  dev.width = dev.height = 40;
  // Four bytes for each of 40 by 40 pixels. The result is not looked at; the drawing is there to
  // show that it adds no page reads beyond the two expected below.
  std::vector<uint8_t> pixels(40 * 40 * 4, 0xFF);
  const _t_DURealMatrix m = {0.05f, 0, 0, 0.05f, 0, 0};
  DDPageDrawContentsToMemoryExV3(page, &m, 0, nullptr, 0, &dev, pixels.data(), nullptr, nullptr);
  EXPECT_EQ(DDDocGetPageReadCount(doc), 2) << "the page's dictionary, then the page";
  DDPageRelease(page);

  // Past the end, as before.
  EXPECT_EQ(raisedCode([&] { DDDocAcquirePage(doc, 3000); }), DU_ERR_BAD_PARAMETER);
  DDDocClose(doc);
}

// The one-pass geometry of every page against what each page's own calls
// answer; answers the pass.
std::vector<_t_DDPageGeometry> expectGeometryOfPageCalls(DDDoc doc, const std::string& what)
{
  // The pass runs before the loop acquires the pages, so it cannot lean on records made by the
  // calls it is compared with.
  const int n = DDDocGetNumPages(doc);
  std::vector<_t_DDPageGeometry> all(static_cast<size_t>(n));
  DDDocGetPageGeometry(doc, 0, n, all.data());
  for (int i = 0; i < n; ++i) {
    DDPage page = DDDocAcquirePage(doc, i);
    _t_DUFixedRect crop{};
    DDPageGetCropBox(page, &crop);
    // Ties the four edges together so that one comparison covers the box and a failure names the
    // page once.
    EXPECT_EQ(std::tie(all[i].cropBox.left, all[i].cropBox.top, all[i].cropBox.right,
                       all[i].cropBox.bottom),
              std::tie(crop.left, crop.top, crop.right, crop.bottom))
        << what << ", page " << i;
    EXPECT_EQ(all[i].rotate, DDPageGetRotate(page)) << what << ", page " << i;
    EXPECT_FLOAT_EQ(all[i].userUnit, DDPageGetUserUnitSize(page)) << what << ", page " << i;
    DDPageRelease(page);
  }
  // Handed back so that callers can also check fixed values: agreement alone would hold if both
  // ways were wrong alike.
  return all;
}

TEST(DdPages, GeometryPassAnswersWhatThePageCallsAnswer)
{
  const std::string dir = makeScratchFolder("dd-pages-geometry");
  DDDoc doc = openDoc(makeTreeDocument(dir + "/tree.pdf", 6, 20));
  ASSERT_EQ(DDDocGetNumPages(doc), 120);
  const std::vector<_t_DDPageGeometry> all = expectGeometryOfPageCalls(doc, "tree");
  // Spot checks of the mix: a node's rotation, a page's own box and unit.
  EXPECT_EQ(all[25].rotate, 90);
  // Page 3 has 3 % 7 == 3, so its own box 1008 high wins over the 842 of its node. Page 25 above
  // takes its 90 from node 1, and page 6 has 6 % 13 == 6, which gives it a rotation of 180 and a
  // unit of 2.
  EXPECT_EQ(all[3].cropBox.top, fx(1008));
  EXPECT_EQ(all[6].rotate, 180);
  EXPECT_FLOAT_EQ(all[6].userUnit, 2.0f);

  std::vector<_t_DDPageGeometry> part(3);
  // Pages 117 to 119, a run that ends exactly at the last page and is still accepted. The results
  // start at part[0], not at the index of the page.
  DDDocGetPageGeometry(doc, 117, 3, part.data());
  EXPECT_EQ(part[0].cropBox.right, all[117].cropBox.right);
  // A negative start, a run of 118 + 3 = 121 that passes the end by one page, and a negative
  // count. All raise, even where the start itself is a valid page.
  for (auto [first, count] : {std::pair{-1, 1}, {118, 3}, {0, -1}})
    EXPECT_EQ(raisedCode([&] { DDDocGetPageGeometry(doc, first, count, part.data()); }),
              DU_ERR_BAD_PARAMETER)
        << first << " + " << count;
  DDDocClose(doc);
}

// Page dictionaries the pass reads from the file's bytes, and those it
// leaves to the full parser (references, escaped keys, odd numbers, a page
// larger than its read window), in a clean and in a repaired file, and
// after edits made in memory.
std::string repeated(const std::string& part, int times)
{
  // Joins copies of one piece of text. Repeating "<< /K [" 105 times opens 210 levels, a
  // dictionary and an array each time.
  std::string out;
  for (int i = 0; i < times; ++i)
    out += part;
  return out;
}

TEST(DdPages, GeometryPassReadsOddPageDictionariesAsThePageCallsDo)
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  // Values kept in objects of their own, so that some rows below can name them by reference
  // instead of writing them in the page dictionary.
  const int box = w.add("[0 0 300 400]");
  const int angle = w.add("270");
  const int unit = w.add("3");
  const std::string big(70000, 'x');
  // Each row is the tail of one page dictionary, and its position is the page number checked
  // below. In "/Media#42ox" the #42 is the PDF escape for B, so the key reads as /MediaBox. In the
  // row with /X, the string holds an escaped bracket and the text after % is a comment, so neither
  // ">>" in them ends the dictionary.
  const std::vector<std::string> extras = {
      "",
      "/MediaBox " + std::to_string(box) + " 0 R",
      "/MediaBox [0 0 " + std::to_string(box) + " 0 R]",
      "/CropBox null /Rotate null /MediaBox null",
      "/MediaBox [0 0 100]",
      "/MediaBox (no box) /Rotate /Left",
      "/MediaBox [300 400 0 0] /CropBox [-10 -10 150 1000]",
      "/MediaBox [0 0 0 0] /CropBox [700 700 800 800]",
      "/MediaBox [0 0 500.5 .5e1] /Rotate -90",
      "/Rotate 450 /UserUnit 0",
      "/Rotate " + std::to_string(angle) + " 0 R /UserUnit " + std::to_string(unit) + " 0 R",
      "/Rotate 89.6 /UserUnit 1.5",
      "/UserUnit /Big /Media#42ox [0 0 200 200]",
      "/Resources << /X (>> \\) ( nested ) ) /Y <3e3e> /Z [<< >>] >> % >>\n /MediaBox [0 0 250 "
      "260]",
      "/Resources << /Pad (" + big + ") >> /MediaBox [0 0 123 456]",
      "/CropBox [10 10 20 20] /MediaBox [0 0 30 30] /MediaBox [0 0 15 15]",
      // Nesting the quick read follows, and nesting it leaves to MuPDF.
      "/Deep " + std::string(150, '[') + std::string(150, ']') + " /MediaBox [0 0 210 220]",
      "/Deep " + repeated("<< /K [", 105) + repeated("] >>", 105) + " /MediaBox [0 0 230 240]",
  };
  std::string kids;
  for (const std::string& extra : extras)
    kids += std::to_string(
                w.add("<< /Type /Page /Parent " + std::to_string(root) + " 0 R " + extra + " >>")) +
            " 0 R ";
  // Every page inherits from here what it does not set itself. That is why row 0 shows a rotation
  // of 90, and why row 14, whose media box is 123 wide, gets a crop box of 123: the inherited 350
  // is clipped to it.
  w.set(root, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(extras.size()) +
                  " /MediaBox [0 0 400 600] /Rotate 90 /CropBox [0 0 350 550] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
  const std::string bytes = w.finish(catalog);
  // Every offset in the table points ten bytes early: MuPDF repairs.
  const std::string shifted = bytes.substr(0, 9) + std::string(10, ' ') + bytes.substr(9);

  const std::string dir = makeScratchFolder("dd-pages-odd");
  // Both rounds use one path and expect the same values. The document must be closed at the end of
  // each round, because opening a path that is still open answers the earlier document.
  for (const auto& [name, file] : {std::pair{"clean", bytes}, {"repaired", shifted}}) {
    writeFileBytes(dir + "/odd.pdf", file);
    DDDoc doc = openDoc(dir + "/odd.pdf");
    // The checks below index up to row 17, so a wrong count has to stop the test.
    ASSERT_EQ(DDDocGetNumPages(doc), static_cast<int>(extras.size())) << name;
    const auto all = expectGeometryOfPageCalls(doc, name);
    EXPECT_EQ(all[0].rotate, 90) << name;
    EXPECT_EQ(all[14].cropBox.right, fx(123)) << name;
    EXPECT_EQ(all[16].cropBox.right, fx(210)) << name;
    EXPECT_EQ(all[17].cropBox.right, fx(230)) << name;
    DDDocClose(doc);
  }

  writeFileBytes(dir + "/odd.pdf", bytes);
  DDDoc doc = openDoc(dir + "/odd.pdf");
  // From here the file on disk stays as it was and only the document in memory changes. The pass
  // must therefore answer from the edited page, not from the bytes in the file.
  DDPage first = DDDocAcquirePage(doc, 0);
  DDPageSetRotate(first, 180);
  // Field order is left, top, right, bottom, so this box runs from (5, 6) to (100, 200).
  const _t_DUFixedRect crop{fx(5), fx(200), fx(100), fx(6)};
  DDPageSetCropBox(first, &crop);
  // Released before the comparison, so the edits have to be held by the document and not just by
  // this record.
  DDPageRelease(first);
  const auto edited = expectGeometryOfPageCalls(doc, "edited");
  EXPECT_EQ(edited[0].rotate, 180);
  EXPECT_EQ(edited[0].cropBox.right, fx(100));
  DDDocClose(doc);
}

TEST(DdPages, SizesPastTheLargestPageReadAsLetterAndUnitsAsOne)
{
  // Larger than any page, and read alike by MuPDF and the quick scan.
  const std::string huge = "2000000000";
  // Every row is expected to end with a 612 by 792 box, so only the unit varies. Box and unit are
  // judged apart: the row with the 200000 box loses the box but keeps its unit of 70000, while
  // 75001 is refused and reads as 1.
  const struct {
    std::string extra;
    float unit;
  } cases[] = {
      {"/MediaBox [0 0 " + huge + " 500]", 1},
      {"/MediaBox [-" + huge + " 0 300 " + huge + "]", 1},
      {"/UserUnit " + huge, 1},
      {"/UserUnit 75001", 1},
      {"/UserUnit -2", 1},
      {"/MediaBox [0 0 200000 200000] /UserUnit 70000", 70000},
      {"/MediaBox [0 0 0 0]", 1},
  };
  PdfWriter w;
  const int catalog = w.reserve();
  const int root = w.reserve();
  std::string kids;
  for (const auto& c : cases)
    kids += std::to_string(w.add("<< /Type /Page /Parent " + std::to_string(root) + " 0 R " +
                                 c.extra + " >>")) +
            " 0 R ";
  // The root passes down no media box, so the rows that set only a unit also have to fall back to
  // 612 by 792.
  w.set(root,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(std::size(cases)) + " >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
  const std::string dir = makeScratchFolder("dd-pages-huge");
  writeFileBytes(dir + "/huge.pdf", w.finish(catalog));
  DDDoc doc = openDoc(dir + "/huge.pdf");
  ASSERT_EQ(DDDocGetNumPages(doc), static_cast<int>(std::size(cases)));
  const auto all = expectGeometryOfPageCalls(doc, "huge");
  // The helper has shown that the pass and the page calls agree; this loop pins down which values
  // they agree on.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(std::pair(all[i].cropBox.right, all[i].cropBox.top), std::pair(fx(612), fx(792)))
        << cases[i].extra;
    EXPECT_FLOAT_EQ(all[i].userUnit, cases[i].unit) << cases[i].extra;
  }
  DDDocClose(doc);
}

TEST(DdPages, CreateDocumentAndPages)
{
  DDDoc doc = DDDocCreate();
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_NO_FILE, DD_DOC_NO_FILE);
  EXPECT_EQ(DDDocGetNumPages(doc), 0);
  // A document made in memory has no file behind it and answers null here.
  EXPECT_EQ(DDDocGetFile(doc), nullptr);
  const _t_DUFixedRect box{0, fx(300), fx(200), 0};
  // Page a starts as number 0. Putting b in front of it moves it to 1, and c goes to the end as 2.
  // The records are held throughout, so each must answer its present number, not the one it was
  // created with.
  DDPage a = DDDocCreatePage(doc, DD_BEFORE_FIRST_PAGE, &box);
  // Left and right are swapped, and so are top and bottom. The page must store them in order: left
  // 0, right 100, top 50.
  const _t_DUFixedRect box2{fx(100), 0, 0, fx(50)}; // not normalised
  DDPage b = DDDocCreatePage(doc, DD_BEFORE_FIRST_PAGE, &box2);
  DDPage c = DDDocCreatePage(doc, DD_LAST_PAGE, &box);
  EXPECT_EQ(DDDocGetNumPages(doc), 3);
  EXPECT_EQ(DDPageGetNumber(b), 0);
  EXPECT_EQ(DDPageGetNumber(a), 1);
  EXPECT_EQ(DDPageGetNumber(c), 2);
  _t_DUFixedRect r{};
  DDPageGetMediaBox(b, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, fx(100));
  EXPECT_EQ(r.top, fx(50));
  EXPECT_EQ(DDPageGetRotate(b), 0);
  // Masks two bits and expects both: the new pages count as changes, and an incremental save would
  // need an existing file to add to.
  EXPECT_EQ(DDDocGetFlags(doc) & (DD_DOC_MODIFIED | DD_DOC_NEEDS_FULL_SAVE),
            DD_DOC_MODIFIED | DD_DOC_NEEDS_FULL_SAVE);
  for (DDPage p : {a, b, c})
    DDPageRelease(p);
  DDDocClose(doc);
}

} // namespace

namespace {

TEST(DdPages, BBoxOfTheMarks)
{
  std::vector<PageSpec> specs(2);
  // The operands of re are x, y, width and height, so the filled box ends at 10 + 30 = 40 on the
  // right and 20 + 40 = 60 at the top.
  specs[0].content = "10 20 30 40 re f";
  specs[0].rotate = 90; // the answer stays in user space
  specs[1].content = " ";
  DDDoc doc = openDoc(makePdf(makeScratchFolder("dd-bbox") + "/b.pdf", specs));
  DDPage page = DDDocAcquirePage(doc, 0);
  _t_DUFixedRect r{};
  DDPageGetBBox(page, &r);
  // Half a point of tolerance, since the box comes from measuring the marks and need not match the
  // operands exactly.
  EXPECT_NEAR(DUFixedToFloat(r.left), 10, 0.5);
  EXPECT_NEAR(DUFixedToFloat(r.bottom), 20, 0.5);
  EXPECT_NEAR(DUFixedToFloat(r.right), 40, 0.5);
  EXPECT_NEAR(DUFixedToFloat(r.top), 60, 0.5);
  DDPageRelease(page);
  page = DDDocAcquirePage(doc, 1);
  DDPageGetBBox(page, &r);
  // The OR is 0 only when all four edges are 0. As r still held the first page's box before the
  // call, the zeros show that an empty page writes an empty box instead of leaving r alone.
  EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
