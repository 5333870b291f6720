// Page records: counting, acquiring, boxes, rotation, user unit, creation.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>

using namespace tessarin::test;

namespace {

DUFixed fx(double v)
{
  return FloatToDUFixed(v);
}

TEST(DdPages, BoxesRotationAndUserUnitComeFromThePageObject)
{
  const std::string dir = makeScratchFolder("dd-pages");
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
  DDPageRelease(p0);
  _t_DUFixedRect r{};
  DDPageGetMediaBox(p0, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, fx(792));
  EXPECT_EQ(r.right, fx(612));
  EXPECT_EQ(r.bottom, 0);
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
  EXPECT_EQ(DDPageGetRotate(p1), 270);
  EXPECT_FLOAT_EQ(DDPageGetUserUnitSize(p1), 1.0f);
  _t_DUFixedMatrix m{};
  DDPageGetDefaultMatrix(p1, &m); // rotated: a 200 x 100 page shows 100 wide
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
  EXPECT_EQ(raisedCode([&] { DDDocAcquirePage(doc, 4); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedCode([&] { DDDocAcquirePage(doc, -1); }), DU_ERR_BAD_PARAMETER);
  for (DDPage p : {p0, p1, p2, p3})
    DDPageRelease(p);
  DDDocClose(doc);
}

TEST(DdPages, CreateDocumentAndPages)
{
  DDDoc doc = DDDocCreate();
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_NO_FILE, DD_DOC_NO_FILE);
  EXPECT_EQ(DDDocGetNumPages(doc), 0);
  EXPECT_EQ(DDDocGetFile(doc), nullptr);
  const _t_DUFixedRect box{0, fx(300), fx(200), 0};
  DDPage a = DDDocCreatePage(doc, DD_BEFORE_FIRST_PAGE, &box);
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
  specs[0].content = "10 20 30 40 re f";
  specs[0].rotate = 90; // the answer stays in user space
  specs[1].content = " ";
  DDDoc doc = openDoc(makePdf(makeScratchFolder("dd-bbox") + "/b.pdf", specs));
  DDPage page = DDDocAcquirePage(doc, 0);
  _t_DUFixedRect r{};
  DDPageGetBBox(page, &r);
  EXPECT_NEAR(DUFixedToFloat(r.left), 10, 0.5);
  EXPECT_NEAR(DUFixedToFloat(r.bottom), 20, 0.5);
  EXPECT_NEAR(DUFixedToFloat(r.right), 40, 0.5);
  EXPECT_NEAR(DUFixedToFloat(r.top), 60, 0.5);
  DDPageRelease(page);
  page = DDDocAcquirePage(doc, 1);
  DDPageGetBBox(page, &r);
  EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
