// Optional content: group lists and their order, states, visibility of
// objects, renders that follow the states, and the 108 notification.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// Groups 6 ("Marks") and 7 ("Picture"), listed in /OCGs as [7 6] so that
// list positions differ from object order. The page marks a red square
// inside group 6 and draws image 8 that carries /OC 7.
std::string ocPdf()
{
  PdfWriter w;
  const int catalog = w.add("<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [7 0 R 6 0 R] "
                            "/D << /Order [7 0 R 6 0 R] >> >> >>");
  w.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources "
        "<< /Properties << /MC0 6 0 R >> /XObject << /Im1 8 0 R >> >> >>");
  w.addStream("", "/OC /MC0 BDC 1 0 0 rg 50 50 100 100 re f EMC q 20 0 0 20 0 0 cm /Im1 Do Q");
  w.add("<< /Type /Foo >>"); // 5: not a group
  w.add("<< /Type /OCG /Name (Marks) >>");
  w.add("<< /Type /OCG /Name (Picture) >>");
  w.addStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
              "/BitsPerComponent 8 /OC 7 0 R",
              std::string("\x00\x00\xFF", 3));
  const std::string path = makeScratchFolder("oc") + "/oc.pdf";
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// The RGBA pixel at (x, y) from the top-left of a 100 x 100 render at half size.
std::vector<uint8_t> render(DDPage page)
{
  std::vector<uint8_t> pixels(100 * 100 * 4, 255);
  _t_RipDeviceInfo dev{};
  dev.size = DD_RIP_DEVICE_INFO_SIZE;
  dev.format = DD_RIP_FORMAT_RGBA;
  dev.width = dev.height = 100;
  const _t_DURealMatrix m{0.5f, 0, 0, 0.5f, 0, 0};
  DDPageDrawContentsToMemoryExV3(page, &m, 0, nullptr, 0, &dev, pixels.data(), nullptr, nullptr);
  return pixels;
}

bool isRed(const std::vector<uint8_t>& px, int x, int y)
{
  const uint8_t* p = &px[(y * 100 + x) * 4];
  return p[0] > 200 && p[1] < 60 && p[2] < 60;
}

bool isBlue(const std::vector<uint8_t>& px, int x, int y)
{
  const uint8_t* p = &px[(y * 100 + x) * 4];
  return p[2] > 200 && p[0] < 60;
}

void onContext(DDOCContext, void* data)
{
  ++*static_cast<int*>(data);
}

TEST(OcContext, StatesFollowTheOcgsOrderAndDriveRenders)
{
  DDDoc doc = openDoc(ocPdf());
  DDPage page = DDDocAcquirePage(doc, 0);
  DDOCContext ctx = DDDocGetOCContext(doc);
  EXPECT_EQ(DDDocGetOCContext(doc), ctx);
  EXPECT_EQ(DDOCContextGetDDDoc(ctx), doc);

  ASSERT_EQ(DDDocGetNumOCGs(doc), 2);
  DabObj* groups = DDDocGetOCGs(doc);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(DabObjGetID(groups[0]), 7);
  EXPECT_EQ(DabObjGetID(groups[1]), 6);
  EXPECT_EQ(DabObjGetType(groups[2]), 0);
  DabObj* used = DDPageGetOCGs(page);
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(DabObjGetID(used[0]), 6); // properties first, then the XObject's
  EXPECT_EQ(DabObjGetID(used[1]), 7);
  EXPECT_EQ(DabObjGetType(used[2]), 0);
  DUfree(used);

  // Centre: the red square; bottom-left: the blue picture.
  auto px = render(page);
  EXPECT_TRUE(isRed(px, 50, 50));
  EXPECT_TRUE(isBlue(px, 2, 97));

  int posts = 0;
  __DVAppRegisterNotification(NTF_DDOCContextDidChange, gExtensionID,
                              reinterpret_cast<void*>(&onContext), &posts);
  const DabObj marks[] = {groups[1], DabNewNull()};
  const DUBool off[] = {0};
  DDOCContextSetOCGStates(ctx, marks, off);
  EXPECT_EQ(posts, 1);
  DUBool states[2] = {9, 9};
  DDOCContextGetOCGStates(ctx, groups, states);
  EXPECT_EQ(states[0], 1);
  EXPECT_EQ(states[1], 0);
  px = render(page);
  EXPECT_FALSE(isRed(px, 50, 50));
  EXPECT_EQ(px[(50 * 100 + 50) * 4], 255); // the pre-filled white stays
  EXPECT_TRUE(isBlue(px, 2, 97));
  EXPECT_FALSE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);

  // Both groups at once: one post; the picture goes too, and comes back.
  const DUBool both[] = {0, 1};
  DDOCContextSetOCGStates(ctx, groups, both);
  EXPECT_EQ(posts, 2);
  px = render(page);
  EXPECT_TRUE(isRed(px, 50, 50));
  EXPECT_FALSE(isBlue(px, 2, 97));
  const DabObj image =
      DabDictGet(DabDictGet(DabDictGet(DDPageGetDabObj(page), DUAtomFromString("Resources")),
                            DUAtomFromString("XObject")),
                 DUAtomFromString("Im1"));
  EXPECT_FALSE(DDOCContextXObjectIsVisible(ctx, image));
  EXPECT_TRUE(DDOCContextXObjectIsVisible(ctx, DDPageGetDabObj(page))); // no /OC

  // An object that is not a listed group changes nothing.
  const DabObj stranger[] = {DabDictGet(DabDocGetRoot(doc), DUAtomFromString("Pages")),
                             DabNewNull()};
  EXPECT_EQ(raisedCode([&] { DDOCContextSetOCGStates(ctx, stranger, off); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(posts, 2);
  __DVAppUnregisterNotification(NTF_DDOCContextDidChange, gExtensionID,
                                reinterpret_cast<void*>(&onContext), &posts);
  DUfree(groups);
  DDPageRelease(page);
  DDDocClose(doc);
  EXPECT_EQ(raisedCode([&] { DDOCContextGetDDDoc(ctx); }), DU_ERR_BAD_PARAMETER);
}

TEST(OcContext, DocumentWithoutOptionalContent)
{
  DDDoc doc = openDoc(makePdf(makeScratchFolder("oc-none") + "/doc.pdf", 1));
  DDPage page = DDDocAcquirePage(doc, 0);
  EXPECT_EQ(DDDocGetNumOCGs(doc), 0);
  EXPECT_EQ(DDDocGetOCGs(doc), nullptr);
  EXPECT_EQ(DDPageGetOCGs(page), nullptr);
  DDOCContext ctx = DDDocGetOCContext(doc);
  const DabObj none[] = {DabNewNull()};
  DUBool states[1] = {7};
  DDOCContextGetOCGStates(ctx, none, states);
  EXPECT_EQ(states[0], 7);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
