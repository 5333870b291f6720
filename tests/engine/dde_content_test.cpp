// Page content elements: element kinds and bounds (a rotated and a clipped
// image, a form, marked content, text), image data, hit tests, and copies
// written into another document.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// The length is given because the data contains zero bytes; without it the string would end after
// its first byte. 12 is 2 x 2 pixels of 3 bytes each.
const std::string kRgb("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 12);

// The references in the text are fixed numbers, so the order of the add calls matters: catalog 1,
// page tree 2, page 3, its content 4, the images 5 and 6, the form 7 and the font 8. An object
// added in between would shift all those after it.
std::string ddePdf()
{
  PdfWriter w;
  const int catalog = w.add("<< /Type /Catalog /Pages 2 0 R >>");
  w.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << "
        "/XObject << /ImA 5 0 R /ImB 6 0 R /Fm 7 0 R >> /Font << /F1 8 0 R >> >> >>");
  // One line per top-level element, in the order the tests index them from 0 to 5. The first
  // matrix is a turn by 45 degrees at size 100, as 100 * cos 45 = 70.7107. In the last line, the
  // space after \xFF also ends the escape, which would otherwise take the E of EI as another hex
  // digit.
  w.addStream("", "q 70.7107 70.7107 -70.7107 70.7107 150 50 cm /ImA Do Q\n"
                  "q 0 0 50 50 re W n 100 0 0 80 10 200 cm /ImB Do Q\n"
                  "q 1 0 0 1 20 20 cm /Fm Do Q\n"
                  "/Span << /MCID 0 >> BDC 0 0 1 rg 5 5 10 10 re f EMC\n"
                  "BT /F1 12 Tf 200 250 Td (Hi) Tj ET\n"
                  "q 10 0 0 10 250 10 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \xFF EI Q\n");
  w.addStream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
              "/BitsPerComponent 8",
              kRgb);
  w.addStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true", "\x80");
  // The form draws object 5 again under the name /In, so the same image is met both directly on
  // the page and nested.
  w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 40 30] /Matrix [2 0 0 2 0 0] "
              "/Resources << /XObject << /In 5 0 R >> >>",
              "q 10 0 0 10 5 5 cm /In Do Q");
  w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string path = makeScratchFolder("dde") + "/dde.pdf";
  writeFileBytes(path, w.finish(catalog));
  return path;
}

struct Box {
  float l, b, r, t;
};

// Bounds come in fixed point with 16 fraction bits, where 1.0 is 65536. They are turned into
// floats for comparing with a tolerance.
Box bboxOf(DDEElement e)
{
  _t_DUFixedRect r{};
  DDEElementGetBBox(e, &r);
  return {DUFixedToFloat(r.left), DUFixedToFloat(r.bottom), DUFixedToFloat(r.right),
          DUFixedToFloat(r.top)};
}

// The tolerance covers the rounding of fixed-point values and of the four-decimal matrix in the
// test page.
void expectBox(DDEElement e, Box want, const char* what)
{
  const Box got = bboxOf(e);
  EXPECT_NEAR(got.l, want.l, 0.05) << what;
  EXPECT_NEAR(got.b, want.b, 0.05) << what;
  EXPECT_NEAR(got.r, want.r, 0.05) << what;
  EXPECT_NEAR(got.t, want.t, 0.05) << what;
}

bool at(DDEElement e, float x, float y)
{
  const _t_DUFixedPoint p{FloatToDUFixed(x), FloatToDUFixed(y)};
  return DDEElementIsAtPoint(e, &p) != 0;
}

TEST(DdeContent, ElementsOfAPageWithRotatedClippedAndNestedImages)
{
  DDDoc doc = openDoc(ddePdf());
  DDPage page = DDDocAcquirePage(doc, 0);
  DDEContent content = DDPageAcquireDDEContent(page, gExtensionID);
  EXPECT_EQ(DDPageAcquireDDEContent(page, gExtensionID), content); // counted, cached
  // This undoes only the second acquire. The content and the elements taken from it stay in use
  // until the matching release at the end of the test.
  DDPageReleaseDDEContent(page, gExtensionID);

  ASSERT_EQ(DDEContentGetNumElems(content), 6);
  // Marked content counts as one container, so the path inside it is not in this list. The clip
  // path of the second image is not an element either.
  const std::vector<int32_t> types = {DDE_IMAGE,     DDE_IMAGE, DDE_FORM,
                                      DDE_CONTAINER, DDE_TEXT,  DDE_IMAGE};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(DDEObjectGetType(DDEContentGetElem(content, i)), types[i]) << i;
  // The turned square has its lowest corner at (150, 50) and reaches 70.711 to either side and
  // 141.421 up. That gives 79.289 to 220.711 across and 50 to 191.421 in height.
  const DDEElement rotated = DDEContentGetElem(content, 0);
  const DDEElement clipped = DDEContentGetElem(content, 1);
  const DDEElement form = DDEContentGetElem(content, 2);
  const DDEElement marked = DDEContentGetElem(content, 3);
  const DDEElement text = DDEContentGetElem(content, 4);
  const DDEElement inlineImage = DDEContentGetElem(content, 5);

  // The unit square through the matrix; a clip does not cut the bounds.
  expectBox(rotated, {79.289f, 50, 220.711f, 191.421f}, "rotated");
  // The clip covers 0 to 50 both ways and the image starts at height 200, so the two do not even
  // overlap. The full 100 by 80 box is expected all the same.
  expectBox(clipped, {10, 200, 110, 280}, "clipped");
  // The 40 by 30 box is doubled by /Matrix to 80 by 60, then moved by (20, 20), which ends at
  // (100, 80).
  expectBox(form, {20, 20, 100, 80}, "form: /BBox through /Matrix and the CTM");
  expectBox(inlineImage, {250, 10, 260, 20}, "inline");
  // Text bounds depend on font metrics, so ranges are checked. In Helvetica at 12 points "Hi" is
  // about 11.3 wide, which puts the right edge near 211.
  const Box t = bboxOf(text);
  EXPECT_NEAR(t.l, 200, 0.5);
  EXPECT_GT(t.r, 205);
  EXPECT_LT(t.r, 215);
  EXPECT_LT(t.b, 250);
  EXPECT_GT(t.t, 255);

  _t_DUFixedMatrix m{};
  DDEElementGetMatrix(clipped, &m);
  // Matrix entries have 16 fraction bits as well, so 100 is stored as 100 << 16. The scale is in a
  // and d, the offset in h and v.
  EXPECT_EQ(m.a, 100 << 16);
  EXPECT_EQ(m.d, 80 << 16);
  EXPECT_EQ(m.h, 10 << 16);
  EXPECT_EQ(m.v, 200 << 16);

  // Hit tests follow the turned quad, not its bounds.
  EXPECT_TRUE(at(rotated, 150, 120));
  // The point lies inside the bounds but outside the diamond. Measured from the centre (150,
  // 120.7), it is 65 away across and 65.7 down; the two together may not exceed 70.7.
  EXPECT_FALSE(at(rotated, 85, 55));
  // The form is hit anywhere in its box. The image it draws covers only 30 to 50 each way on the
  // page, far from this point.
  EXPECT_TRUE(at(form, 99, 79));
  EXPECT_FALSE(at(form, 101, 50));

  _t_DDEImageAttrs attrs{};
  DDEImageGetAttrs(rotated, &attrs, sizeof attrs);
  EXPECT_EQ(attrs.flags, DDE_IMAGE_IS_XOBJECT);
  EXPECT_EQ(attrs.width, 2);
  EXPECT_EQ(attrs.height, 2);
  EXPECT_EQ(attrs.bitsPerComponent, 8);
  DDEImageGetAttrs(clipped, &attrs, sizeof attrs);
  EXPECT_EQ(attrs.flags, DDE_IMAGE_IS_XOBJECT | DDE_IMAGE_IS_MASK);
  DDEImageGetAttrs(inlineImage, &attrs, sizeof attrs);
  EXPECT_EQ(attrs.flags, 0u);
  // An inline image has its data in the page's own content stream, so there is no object to hand
  // out and the type is 0.
  EXPECT_EQ(DabObjGetType(DDEImageGetDabObj(inlineImage)), 0);

  // Decoded data and colour space come through the object layer.
  const DabObj image = DDEImageGetDabObj(rotated);
  EXPECT_EQ(DabObjGetID(image), 5);
  EXPECT_EQ(DabNameValue(DabDictGet(image, DUAtomFromString("ColorSpace"))),
            DUAtomFromString("DeviceRGB"));
  // The buffer is larger than the 12 bytes expected, so surplus data would make the comparison
  // fail instead of being cut off unseen.
  DUStm in = DabStreamOpenStm(image, DAB_STM_DECODED);
  char buf[32];
  const size_t n = DUStmRead(buf, 1, sizeof buf, in);
  DUStmClose(in);
  EXPECT_EQ(std::string(buf, n), kRgb);

  // Nested contents: the form's own space, the marked content's elements.
  EXPECT_EQ(DabObjGetID(DDEFormGetDabObj(form)), 7);
  DDEContent inner = DDEFormGetContent(form);
  ASSERT_EQ(DDEContentGetNumElems(inner), 1);
  // These are the form's own coordinates, before /Matrix and the page's matrix are applied.
  expectBox(DDEContentGetElem(inner, 0), {5, 5, 15, 15}, "image inside the form");
  DDEContent span = DDEContainerGetContent(marked);
  ASSERT_EQ(DDEContentGetNumElems(span), 1);
  EXPECT_EQ(DDEObjectGetType(DDEContentGetElem(span, 0)), DDE_PATH);
  // The container's bounds come from what it holds, here the rectangle at (5, 5) that is 10 wide
  // and high.
  expectBox(marked, {5, 5, 15, 15}, "marked content");

  // An element that belongs to a page's content refuses a new matrix. The next test sets one on a
  // copy instead.
  EXPECT_EQ(raisedCode([&] { DDEElementSetMatrix(rotated, &m); }), DU_ERR_NOT_PERMITTED);
  // Six elements have the indexes 0 to 5, so 6 is the first one out of range.
  EXPECT_EQ(raisedCode([&] { DDEContentGetElem(content, 6); }), DU_ERR_BAD_PARAMETER);
  DDERelease(rotated); // a content's own reference is not the caller's to give
  EXPECT_EQ(DDEObjectGetType(rotated), DDE_IMAGE);

  DDPageReleaseDDEContent(page, gExtensionID);
  DDPageRelease(page);
  DDDocClose(doc);
}

// data is the counter handed over at registration, so it must outlive the registration.
void onContents(DDPage, void* data)
{
  ++*static_cast<int*>(data);
}

TEST(DdeContent, CopiesAreWrittenIntoAnotherDocument)
{
  DDDoc src = openDoc(ddePdf());
  DDPage srcPage = DDDocAcquirePage(src, 0);
  DDEContent srcContent = DDPageAcquireDDEContent(srcPage, gExtensionID);
  // The copies belong to the test. They have to stay usable after the source content and page are
  // released, and are given back with DDERelease further down.
  DDEElement copy = DDEElementCopy(DDEContentGetElem(srcContent, 0), 0);
  DDEElement formCopy = DDEElementCopy(DDEContentGetElem(srcContent, 2), 0);
  DDPageReleaseDDEContent(srcPage, gExtensionID);
  DDPageRelease(srcPage);
  const _t_DUFixedMatrix m{50 << 16, 0, 0, 50 << 16, 0, 0};
  DDEElementSetMatrix(copy, &m);

  const std::string path = makePdf(makeScratchFolder("dde-dst") + "/dst.pdf", 1);
  DDDoc dst = openDoc(path);
  DDPage page = DDDocAcquirePage(dst, 0);
  DDEContent content = DDPageAcquireDDEContent(page, gExtensionID);
  // The target page has content of its own, so later counts and positions are relative to this
  // number.
  const int32_t before = DDEContentGetNumElems(content);
  DDEContentAddElem(content, DDE_AFTER_LAST, copy);
  DDEContentAddElem(content, DDE_BEFORE_FIRST, formCopy);
  EXPECT_EQ(DDEContentGetNumElems(content), before + 2);
  EXPECT_EQ(DDEContentGetElem(content, 0), formCopy);
  int posts = 0;
  __DVAppRegisterNotification(NTF_DDPageContentsDidChange, gExtensionID,
                              reinterpret_cast<void*>(&onContents), &posts);
  DDPageSetDDEContent(page, gExtensionID);
  // The same function and data pointer as at registration are passed to name the entry to remove.
  // It goes before posts is checked, so the save and later calls cannot add to the count.
  __DVAppUnregisterNotification(NTF_DDPageContentsDidChange, gExtensionID,
                                reinterpret_cast<void*>(&onContents), &posts);
  EXPECT_EQ(posts, 1);
  DDPageReleaseDDEContent(page, gExtensionID);
  DDERelease(copy);
  DDERelease(formCopy);
  // The source is closed before the target is saved, so the save cannot fetch image or form data
  // from it.
  DDDocClose(src); // the copies' XObjects now live in dst

  DDDocSave(dst, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  content = DDPageAcquireDDEContent(page, gExtensionID);
  ASSERT_EQ(DDEContentGetNumElems(content), before + 2);
  // The form was added at the front, yet both new elements are read back after the page's earlier
  // ones. With one element before, the form is at 1 and the image at 2.
  const DDEElement written = DDEContentGetElem(content, before + 1);
  EXPECT_EQ(DDEObjectGetType(written), DDE_IMAGE);
  expectBox(written, {0, 0, 50, 50}, "written copy");
  EXPECT_EQ(DabObjGetDoc(DDEImageGetDabObj(written)), dst);
  const DDEElement writtenForm = DDEContentGetElem(content, before);
  expectBox(writtenForm, {20, 20, 100, 80}, "written form");
  EXPECT_EQ(DDEContentGetNumElems(DDEFormGetContent(writtenForm)), 1);

  // The whole content out as a stream and resources of its own.
  DabObj contents{}, resources{};
  DDEContentToDabObj(content, 0, nullptr, 0, dst, nullptr, &contents, &resources);
  DUStm in = DabStreamOpenStm(contents, DAB_STM_DECODED);
  std::string ops(4096, '\0');
  // The string starts as a 4,096-byte buffer and is cut to the number of bytes actually read.
  ops.resize(DUStmRead(ops.data(), 1, ops.size(), in));
  DUStmClose(in);
  EXPECT_NE(ops.find("Do"), std::string::npos);
  // The two entries are the image and the form. The image inside the form is named in the form's
  // own resources and does not count here.
  EXPECT_EQ(DabDictLength(DabDictGet(resources, DUAtomFromString("XObject"))), 2);
  DDPageReleaseDDEContent(page, gExtensionID);
  DDPageRelease(page);
  DDDocClose(dst);
}

TEST(DdeContent, TextAndPathsCannotBeWrittenAndFontCallsAreNotProvided)
{
  DDDoc doc = openDoc(ddePdf());
  DDPage page = DDDocAcquirePage(doc, 0);
  DDEContent content = DDPageAcquireDDEContent(page, gExtensionID);
  DDEElement text = DDEElementCopy(DDEContentGetElem(content, 4), 0);
  // Adding the text copy is accepted; the refusal comes only when the content is written to the
  // page.
  DDEContentAddElem(content, DDE_AFTER_LAST, text);
  EXPECT_EQ(raisedCode([&] { DDPageSetDDEContent(page, gExtensionID); }), DU_ERR_NOT_PERMITTED);
  DDERelease(text);
  DDPageReleaseDDEContent(page, gExtensionID);
  // The unwritten element is not served from the cache again.
  content = DDPageAcquireDDEContent(page, gExtensionID);
  EXPECT_EQ(DDEContentGetNumElems(content), 6);
  DDPageReleaseDDEContent(page, gExtensionID);
  // Both acquires have been released by now, so a further release has nothing to give back.
  EXPECT_EQ(raisedCode([&] { DDPageReleaseDDEContent(page, gExtensionID); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedCode([&] { DDEFontEmbedNow(nullptr, doc); }), DU_ERR_NOT_IMPLEMENTED);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
