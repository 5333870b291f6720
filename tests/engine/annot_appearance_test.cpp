// Annotations written without appearance streams are drawn all the same,
// as MuPDF draws them, and reading them changes nothing in the document.
#include "text_fixture.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tessarin::test::text::openPdf;
using tessarin::test::text::pdfFromObjects;
using tessarin::test::text::writeFile;

using Pixels = std::vector<uint8_t>;

// The page's /MediaBox has the same size, so under the identity matrix one page unit is one pixel.
// If either changes, the boxes in kAnnots, the /Rect values in fixture() and the row stride of
// kWidth * 4 bytes must follow.
constexpr int kWidth = 300;
constexpr int kHeight = 200;

struct Placed {
  const char* what;
  // Right and bottom are exclusive. The vertical values are the /Rect ones turned over in a page
  // 200 high: /Rect [20 150 44 174] gives top 200 - 174 = 26 and bottom 200 - 150 = 50.
  int left, top, right, bottom; // device pixels, top-left origin
};

// A note (default icon, red), free text with its /DA and a highlight, none
// with /AP, on a blank 300 x 200 page.
const Placed kAnnots[] = {
    {"Text", 20, 26, 44, 50},
    {"FreeText", 80, 40, 260, 80},
    {"Highlight", 20, 130, 200, 160},
};

std::string fixture()
{
  // The references hold only while the strings become objects 1 to 7 in this order. The /Annots
  // order must also stay that of kAnnots, because the tests use one index for both. The content "q
  // Q" paints nothing, so each mark on the page comes from an annotation.
  return pdfFromObjects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
      "/Annots [5 0 R 6 0 R 7 0 R] >>",
      "<< /Length 3 >>\nstream\nq Q\nendstream",
      "<< /Type /Annot /Subtype /Text /Rect [20 150 44 174] /C [1 0 0] /F 4 "
      "/Contents (A note) >>",
      "<< /Type /Annot /Subtype /FreeText /Rect [80 120 260 160] /F 4 "
      "/DA (/Helv 14 Tf 0 0 1 rg) /Contents (Free text here) >>",
      "<< /Type /Annot /Subtype /Highlight /Rect [20 40 200 70] /C [1 1 0] /F 4 "
      "/QuadPoints [20 70 200 70 20 40 200 40] >>",
  });
}

const std::string& fixturePath()
{
  // The file is written once, on the first call, and then shared by both tests and by MuPDF. None
  // of them saves to it, so the order of the tests doesn't matter.
  static const std::string path = writeFile(fixture(), "no-appearance.pdf");
  return path;
}

_t_RipDeviceInfo device()
{
  _t_RipDeviceInfo d{};
  d.size = DD_RIP_DEVICE_INFO_SIZE;
  d.format = DD_RIP_FORMAT_RGBA;
  d.width = kWidth;
  d.height = kHeight;
  d.antialiasText = d.antialiasGraphics = d.antialiasImages = 1;
  return d;
}

Pixels white()
{
  // Opaque white in four bytes per pixel, 240000 bytes in all. The cast comes first so that the
  // whole product is computed as size_t.
  return Pixels(size_t(kWidth) * kHeight * 4, 255);
}

// MuPDF on its own: the page with the appearances it makes for display.
Pixels drawnByMuPdf()
{
  Pixels pixels = white();
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_set_warning_callback(
      ctx, [](void*, const char*) {}, nullptr);
  fz_document* doc = nullptr;
  fz_page* page = nullptr;
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  fz_try(ctx)
  {
    doc = fz_open_document(ctx, fixturePath().c_str());
    page = fz_load_page(ctx, doc, 0);
    // Has MuPDF generate the missing appearances in its own copy of the document. It must come
    // before the page is run, since the result is what the engine's drawing is measured against.
    pdf_update_page(ctx, pdf_page_from_fz_page(ctx, page));
    // The pixmap borrows the vector's memory, so MuPDF draws straight onto the white pixels. With
    // alpha on, a pixel takes four bytes, which is the layout the engine is asked for in device().
    pix = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), kWidth, kHeight, nullptr, 1, kWidth * 4,
                                  pixels.data());
    dev = fz_new_draw_device(ctx, fz_identity, pix);
    fz_run_page(ctx, page, dev, fz_identity, nullptr);
    // Closing flushes what the device still holds back. Dropping it alone could lose drawing.
    fz_close_device(ctx, dev);
  }
  fz_always(ctx)
  {
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
    fz_drop_page(ctx, page);
    fz_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    // A MuPDF error fails the test but doesn't stop it: the caller still gets a buffer of full
    // size, drawn as far as MuPDF came.
    ADD_FAILURE() << fz_caught_message(ctx);
  }
  fz_drop_context(ctx);
  return pixels;
}

int changedInside(const Pixels& a, const Pixels& b, const Placed& box)
{
  int changed = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      // Byte offset of the pixel's red value: for x 20, y 26 it is (26 * 300 + 20) * 4 = 31280.
      // The loop below leaves alpha out.
      const size_t at = (size_t(y) * kWidth + x) * 4;
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[at + c]) - int(b[at + c])) > 24) {
          // One channel more than 24 apart is enough, and the break keeps a pixel from counting
          // more than once. Smaller differences, such as slight ones in edge smoothing, are let
          // through.
          ++changed;
          break;
        }
    }
  return changed;
}

TEST(AnnotAppearance, AnnotationsWithoutStreamsAreDrawnAsMuPdfDrawsThem)
{
  DDDoc doc = openPdf(fixturePath());
  ASSERT_NE(doc, nullptr);
  DDPage page = DDDocAcquirePage(doc, 0);
  const _t_DURealMatrix identity = {1, 0, 0, 1, 0, 0};
  const _t_RipDeviceInfo d = device();
  Pixels bare = white();
  Pixels ours = white();
  // Flags 0 leave the annotations out, which gives the base for telling what DD_DRAW_ANNOTS adds.
  EXPECT_EQ(0, DDPageDrawContentsToMemoryExV3(page, &identity, 0, nullptr, 0, &d, bare.data(),
                                              nullptr, nullptr));
  EXPECT_EQ(0, DDPageDrawContentsToMemoryExV3(page, &identity, DD_DRAW_ANNOTS, nullptr, 0, &d,
                                              ours.data(), nullptr, nullptr));
  const Pixels theirs = drawnByMuPdf();
  for (const Placed& annot : kAnnots) {
    SCOPED_TRACE(annot.what);
    const int area = (annot.right - annot.left) * (annot.bottom - annot.top);
    // The limits grow with the box. The note covers 24 * 24 = 576 pixels, so more than 28 must
    // change against the bare page and at most 5 may differ from MuPDF. The free text covers 7200,
    // giving 360 and 72.
    EXPECT_GT(changedInside(bare, ours, annot), area / 20) << "drawn where it sits";
    EXPECT_LE(changedInside(theirs, ours, annot), area / 100) << "as MuPDF draws it";
  }

  // Drawing made the appearances for display only: the document is
  // unchanged and its annotations still have no /AP.
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u);
  for (int32_t i = 0; i < DDPageGetNumAnnots(page); ++i) {
    const DabObj dict = DDAnnotGetDabObj(DDPageGetAnnot(page, i));
    EXPECT_FALSE(DabDictKnown(dict, DUAtomFromString("AP"))) << i;
  }
  DDPageRelease(page);
  DDDocClose(doc);
}

TEST(AnnotAppearance, OneAnnotationIsDrawnAloneAsThePageRenderDrawsIt)
{
  DDDoc doc = openPdf(fixturePath());
  ASSERT_NE(doc, nullptr);
  DDPage page = DDDocAcquirePage(doc, 0);
  const _t_DURealMatrix identity = {1, 0, 0, 1, 0, 0};
  const _t_RipDeviceInfo d = device();
  Pixels whole = white();
  DDPageDrawContentsToMemoryExV3(page, &identity, DD_DRAW_ANNOTS, nullptr, 0, &d, whole.data(),
                                 nullptr, nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    const Placed& box = kAnnots[i];
    SCOPED_TRACE(box.what);
    Pixels one = white();
    EXPECT_EQ(0, DDPageDrawAnnotToMemoryRGBA(page, DDPageGetAnnot(page, i), &identity, nullptr, &d,
                                             one.data()));
    const int area = (box.right - box.left) * (box.bottom - box.top);
    EXPECT_GT(changedInside(white(), one, box), area / 20) << "drawn";
    // An exact match is possible because the three boxes don't overlap: inside one box the page
    // render holds nothing of the other annotations. The check on the others below relies on the
    // same gap.
    EXPECT_EQ(changedInside(whole, one, box), 0) << "as in the page render";
    // Nothing of the others.
    for (int32_t j = 0; j < 3; ++j)
      if (j != i)
        EXPECT_EQ(changedInside(white(), one, kAnnots[j]), 0) << kAnnots[j].what;
    // Again from the kept list, and only inside the update rectangle.
    Pixels clipped = white();
    // The rectangle runs from x 0 to the middle of the box, 32 for the note, and is tall enough to
    // leave the vertical extent free.
    const _t_DUFixedRect left{0, 0x7FFF0000, FloatToDUFixed(float(box.left + box.right) / 2), 0};
    DDPageDrawAnnotToMemoryRGBA(page, DDPageGetAnnot(page, i), &identity, &left, &d,
                                clipped.data());
    // Starts one pixel past the middle, at 33 for the note, so a partly covered pixel on the clip
    // edge isn't taken for a leak.
    const Placed rightHalf{box.what, (box.left + box.right) / 2 + 1, box.top, box.right,
                           box.bottom};
    EXPECT_EQ(changedInside(white(), clipped, rightHalf), 0);
  }
  // Hidden: nothing.
  DDAnnotSetFlags(DDPageGetAnnot(page, 0), 2);
  // Flag value 2 is the PDF hidden bit and has replaced the 4 from the file. This step comes last
  // because it changes the open document; closing without a save keeps the shared file as it was.
  Pixels hidden = white();
  DDPageDrawAnnotToMemoryRGBA(page, DDPageGetAnnot(page, 0), &identity, nullptr, &d, hidden.data());
  EXPECT_EQ(changedInside(white(), hidden, kAnnots[0]), 0);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
