// Drawing into caller memory and the interval renderer, checked against
// raw MuPDF (linked into this test as its own copy) on the same pages.
#include "text_fixture.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using tessarin::test::text::openPdf;
using tessarin::test::text::pdfFromObjects;
using tessarin::test::text::writeFile;

using Pixels = std::vector<uint8_t>;

// The values index both the page table in renderPdf and the fixture's pages_, so a new page needs
// its entry in the same position in both lists. kPageCount must stay last, because SetUp loads
// that many pages.
enum Page { kMixed, kMark, kMarkRotated, kFonts, kAnnot, kFull, kText, kPageCount };

// Seven 200 x 100 pages sharing one resource dictionary: Helvetica /F1, a
// non-embedded non-standard /F2, half-transparent /GS1, a 2 x 2 RGB /Im1, a
// broken JPEG /Im2 and a tiling pattern /P1 of text.
std::string renderPdf()
{
  // Each page embeds this same text, so the object numbers in it must keep matching the order of
  // `bodies` below.
  const std::string res = "<< /Font << /F1 3 0 R /F2 4 0 R >> /ExtGState << /GS1 6 0 R >> "
                          "/XObject << /Im1 7 0 R /Im2 8 0 R >> /Pattern << /P1 12 0 R >> >>";
  const std::string tile = "BT /F1 8 Tf 0 0.5 0 rg 1 2 Td (Tile) Tj ET";
  // Lines from the top of the page to its foot, tilted text across them,
  // text running off the right edge and a pattern whose cell is text.
  std::string lines = "BT /F1 7 Tf 0 g 2 95 Td 8 TL ";
  // The ' operator moves down one leading before it shows its text. From y = 95 with a leading of
  // 8 the twelve baselines therefore run from 87 down to -1, and the last line is cut by the
  // page's foot.
  for (int i = 0; i < 12; ++i)
    lines += "(The quick brown fox jumps over the lazy dog) ' ";
  // 0.7071 is the sine and cosine of 45 degrees, so the large text climbs diagonally across the
  // small lines.
  lines += "ET BT /F1 40 Tf 0.7 0.1 0.1 rg 0.7071 0.7071 -0.7071 0.7071 70 5 Tm (Tilt) Tj ET "
           "BT /F1 20 Tf 0 0 1 rg 160 60 Td (Edge) Tj ET "
           "/Pattern cs /P1 scn 100 0 100 45 re f";
  // The explicit length is needed because the literal holds zero bytes, at which a constructor
  // without a length would stop. 2 x 2 samples of 3 bytes make 12, the /Length given in object 7.
  const std::string image("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 12);
  const std::string junk = "not a jpeg at all, just bytes";
  // The entry at index i becomes object i + 1, and the references in these strings rely on that.
  // Inserting an entry anywhere but at the end shifts the later numbers and breaks them.
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "", // pages, below
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /TrueType /BaseFont /Frobnitz-Bold /FirstChar 32 /LastChar 126 "
      "/FontDescriptor 5 0 R /Encoding /WinAnsiEncoding >>",
      "<< /Type /FontDescriptor /FontName /Frobnitz-Bold /Flags 32 /FontBBox [0 0 1000 1000] "
      "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>",
      "<< /Type /ExtGState /ca 0.5 >>",
      "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8 /Length 12 >>\nstream\n" +
          image + "\nendstream",
      "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
          std::to_string(junk.size()) + " >>\nstream\n" + junk + "\nendstream",
      // 9: the appearance of the annotation on kAnnot
      // (it paints beyond its box, which must clip it)
      "<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Length 25 >>\nstream\n"
      "0 0 1 rg 0 0 200 100 re f\nendstream",
      // 10: the annotation
      "<< /Type /Annot /Subtype /Square /Rect [50 25 150 75] /F 4 /AP << /N 9 0 R >> >>",
      // 11: other content for kMark, put in place by the invalidation test
      "<< /Length 31 >>\nstream\n1 0 0 rg 190 0 10 10 re f\nendstream",
      // 12: the pattern
      "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 24 11] /XStep 24 /YStep 11 "
      "/Resources << /Font << /F1 3 0 R >> >> /Length " +
          std::to_string(tile.size()) + " >>\nstream\n" + tile + "\nendstream",
  };
  // Each pair holds a page's content stream and extra entries for its page dictionary. The order
  // is that of the Page enum.
  const std::vector<std::pair<std::string, std::string>> pages = {
      {"0.9 0.9 0.2 rg 10 10 80 60 re f 0 0 1 RG 3 w 20 20 m 180 80 l S "
       "q 120 10 60 40 cm /Im1 Do Q BT /F1 18 Tf 0 g 20 75 Td (Hello, band) Tj ET "
       "/GS1 gs 1 0 0 rg 60 30 100 50 re f",
       ""},
      {"1 0 0 rg 0 90 10 10 re f", "/AltContents 11 0 R"},
      {"1 0 0 rg 0 0 10 10 re f", "/Rotate 90"},
      {"BT /F1 12 Tf 10 70 Td (Standard) Tj /F2 12 Tf 0 -30 Td (Missing) Tj ET "
       "q 20 0 0 20 150 10 cm /Im2 Do Q",
       ""},
      {"0.5 g 0 0 200 100 re f", "/Annots [10 0 R]"},
      {"0.6 0.8 1 rg 0 0 200 100 re f BT /F1 30 Tf 0 g 5 40 Td (Every row inked) Tj ET "
       "0 0 0 RG 0.5 w 0 0 m 200 100 l S",
       ""},
      {lines, ""},
  };
  // Taken before the loop appends anything: with twelve bodies so far, the first page is object
  // 13. Each page takes two numbers, its dictionary and then its content, so the pages are 13, 15,
  // 17 and so on, with contents 14, 16, 18.
  const int first = static_cast<int>(bodies.size()) + 1;
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int pageNum = first + 2 * static_cast<int>(i);
    kids += std::to_string(pageNum) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + res +
                     " /Contents " + std::to_string(pageNum + 1) + " 0 R " + pages[i].second +
                     " >>");
    bodies.push_back("<< /Length " + std::to_string(pages[i].first.size()) + " >>\nstream\n" +
                     pages[i].first + "\nendstream");
  }
  // The page tree can only be filled in now that the page numbers are known. It replaces the empty
  // string that held its place as object 2.
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return pdfFromObjects(bodies);
}

// The function-local static writes the file once, on first use. The engine and the raw MuPDF
// comparison then open the same bytes.
const std::string& fixturePath()
{
  static const std::string path = writeFile(renderPdf(), "render.pdf");
  return path;
}

// Value initialisation leaves the fields not set here at zero, among them rowBytes and
// bitsPerPixel, which the error test later sets to bad values. The full size makes the
// anti-aliasing fields count, and they are switched on here.
_t_RipDeviceInfo device(int width, int height, int format = DD_RIP_FORMAT_RGBA)
{
  _t_RipDeviceInfo d{};
  d.size = DD_RIP_DEVICE_INFO_SIZE;
  d.format = format;
  d.width = width;
  d.height = height;
  d.antialiasText = d.antialiasGraphics = d.antialiasImages = 1;
  return d;
}

int bytesPerPixel(const _t_RipDeviceInfo& d)
{
  return d.format == DD_RIP_FORMAT_BGR ? 3 : 4;
}

// `pixel` must have at least as many entries as the format has bytes. Four values also serve for
// BGR, where the last one is dropped.
Pixels filled(const _t_RipDeviceInfo& d, std::vector<uint8_t> pixel)
{
  Pixels p;
  for (int i = 0; i < d.width * d.height; ++i)
    p.insert(p.end(), pixel.begin(), pixel.begin() + bytesPerPixel(d));
  return p;
}

// The same page drawn by MuPDF itself: the page's list replayed through a
// draw device at the transform callers' matrices stand for.
class RawMuPdf {
public:
  RawMuPdf()
  {
    ctx_ = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx_);
    fz_set_warning_callback(
        ctx_, [](void*, const char*) {}, nullptr);
    doc_ = fz_open_document(ctx_, fixturePath().c_str());
  }
  // The document goes first, because dropping it still needs the context.
  ~RawMuPdf()
  {
    fz_drop_document(ctx_, doc_);
    fz_drop_context(ctx_);
  }

  // Draws over whatever `pixels` already holds, so a caller can compare blending as well as plain
  // output. The buffer must already have width * height * bytesPerPixel bytes, as it is neither
  // resized nor cleared here.
  void draw(int pageIndex, const _t_DURealMatrix& m, bool annots, const _t_RipDeviceInfo& d,
            Pixels& pixels, const fz_irect* clip = nullptr, int aaLevel = 8)
  {
    // The level stays with the context, so it is set on each call; otherwise a draw at level 0
    // would leave the next one unsmoothed.
    fz_set_aa_level(ctx_, aaLevel);
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    fz_display_list* list = nullptr;
    fz_try(ctx_)
    {
      page = fz_load_page(ctx_, doc_, pageIndex);
      fz_rect mediabox;
      fz_matrix pageCtm;
      pdf_page_transform(ctx_, pdf_page_from_fz_page(ctx_, page), &mediabox, &pageCtm);
      const fz_matrix user = {m.a, m.b, m.c, m.d, m.h, m.v};
      const fz_matrix flip = {1, 0, 0, -1, 0, static_cast<float>(d.height)};
      // fz_concat applies its left matrix first. The inverse page transform takes the list back to
      // PDF user space, the caller's matrix takes it to device space with y up, and the flip turns
      // y downward. On an unrotated page at identity and height 100, user y = 90 lands on row 10.
      const fz_matrix ctm = fz_concat(fz_concat(fz_invert_matrix(pageCtm), user), flip);
      // The first list holds the page together with its annotations, the second only its content
      // stream.
      list = annots ? fz_new_display_list_from_page(ctx_, page)
                    : fz_new_display_list_from_page_contents(ctx_, page);
      const bool bgr = d.format == DD_RIP_FORMAT_BGR;
      // The pixmap works directly on the caller's memory, so the result needs no copying back. BGR
      // has no alpha channel and 3 bytes a pixel; RGBA has alpha and 4, with rows packed without
      // padding in both.
      pix = fz_new_pixmap_with_data(ctx_, bgr ? fz_device_bgr(ctx_) : fz_device_rgb(ctx_), d.width,
                                    d.height, nullptr, bgr ? 0 : 1, d.width * bytesPerPixel(d),
                                    pixels.data());
      // The clip is in device pixels with rows counted from the top, unlike the engine's update
      // rectangle.
      dev = clip ? fz_new_draw_device_with_bbox(ctx_, fz_identity, pix, clip)
                 : fz_new_draw_device(ctx_, fz_identity, pix);
      fz_run_display_list(ctx_, list, dev, ctm, fz_infinite_rect, nullptr);
      // Closing flushes what the device still holds, so it must come before the drop and before
      // the pixels are compared.
      fz_close_device(ctx_, dev);
    }
    fz_always(ctx_)
    {
      fz_drop_device(ctx_, dev);
      fz_drop_pixmap(ctx_, pix);
      fz_drop_display_list(ctx_, list);
      fz_drop_page(ctx_, page);
    }
    fz_catch(ctx_)
    {
      // A MuPDF error is reported as a test failure and goes no further; the pixels may then be
      // partly drawn.
      ADD_FAILURE() << fz_caught_message(ctx_);
    }
  }

private:
  fz_context* ctx_;
  fz_document* doc_;
};

class Render : public testing::Test {
protected:
  // All pages are acquired up front, so a test can index pages_ with a Page value.
  void SetUp() override
  {
    doc_ = openPdf(fixturePath());
    for (int i = 0; i < kPageCount; ++i)
      pages_.push_back(DDDocAcquirePage(doc_, i));
  }
  void TearDown() override
  {
    // Pages are released before the document they belong to is closed.
    for (DDPage p : pages_)
      DDPageRelease(p);
    DDDocClose(doc_);
  }

  DDDoc doc_ = nullptr;
  std::vector<DDPage> pages_;
};

constexpr _t_DURealMatrix kIdentity = {1, 0, 0, 1, 0, 0};

// Rows count from the top and are taken as packed without padding. In a 200 wide RGBA image, (2,
// 2) is byte (2 * 200 + 2) * 4 = 1608. The pointer is good only while `p` is neither resized nor
// destroyed.
const uint8_t* pixelAt(const Pixels& p, const _t_RipDeviceInfo& d, int x, int row)
{
  return &p[(static_cast<size_t>(row) * d.width + x) * bytesPerPixel(d)];
}

TEST_F(Render, PixelsMatchMuPdfAtTheSameMatrix)
{
  struct Case {
    Page page;
    int32_t flags;
    _t_DURealMatrix m;
    int width, height, format;
  };
  // Each size is the 200 x 100 page scaled by the matrix, for example 2.5 times giving 500 x 250.
  // The fractional offsets in that case place edges between pixel borders, where a rounding
  // difference would show.
  const Case cases[] = {
      {kMixed, 0, kIdentity, 200, 100, DD_RIP_FORMAT_RGBA},
      {kMixed, 0, {2.5f, 0, 0, 2.5f, 0.3f, 0.7f}, 500, 250, DD_RIP_FORMAT_RGBA},
      // rotated a quarter turn: user (x, y) -> (1.5 y, 300 - 1.5 x)
      {kMixed, 0, {0, -1.5f, 1.5f, 0, 0, 300}, 150, 300, DD_RIP_FORMAT_RGBA},
      {kMixed, 0, {1.25f, 0, 0, 1.25f, 0, 0}, 250, 125, DD_RIP_FORMAT_BGR},
      {kAnnot, 0, kIdentity, 200, 100, DD_RIP_FORMAT_RGBA},
      {kAnnot, DD_DRAW_ANNOTS, kIdentity, 200, 100, DD_RIP_FORMAT_RGBA},
  };
  RawMuPdf raw;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " flags " << c.flags << " width "
                                    << c.width << " format " << c.format);
    const _t_RipDeviceInfo d = device(c.width, c.height, c.format);
    Pixels ours = filled(d, {255, 255, 255, 255});
    // Both buffers start out the same, so any difference comes from the drawing.
    Pixels theirs = ours;
    EXPECT_EQ(0, DDPageDrawContentsToMemoryExV3(pages_[c.page], &c.m, c.flags, nullptr, 0, &d,
                                                ours.data(), nullptr, nullptr));
    raw.draw(c.page, c.m, (c.flags & DD_DRAW_ANNOTS) != 0, d, theirs);
    EXPECT_TRUE(ours == theirs);
    // Two untouched buffers would also be equal, so the comparison above proves nothing unless
    // something was drawn.
    EXPECT_TRUE(ours != filled(d, {255, 255, 255, 255})) << "nothing was drawn";
  }
}

// Anti-aliasing fields the record's size covers win; without them the
// engine preferences apply.
TEST_F(Render, AntiAliasingFromTheRecordOrThePreferences)
{
  _t_RipDeviceInfo d = device(200, 100);
  // The record asks for no smoothing while the preferences have not been changed yet, so matching
  // MuPDF at level 0 shows that the record's fields were used.
  d.antialiasText = d.antialiasGraphics = d.antialiasImages = 0;
  Pixels fromRecord = filled(d, {255, 255, 255, 255});
  Pixels fromPrefs = fromRecord;
  Pixels raw = fromRecord;
  DDPageDrawContentsToMemoryExV3(pages_[kMixed], &kIdentity, 0, nullptr, 0, &d, fromRecord.data(),
                                 nullptr, nullptr);
  RawMuPdf().draw(kMixed, kIdentity, false, d, raw, nullptr, 0);
  EXPECT_TRUE(fromRecord == raw);

  _t_RipDeviceInfo shortRecord = device(200, 100);
  // The stated size ends just before antialiasText. The three fields still hold 1 from device(),
  // so if the engine read them in spite of the size, the render would be smooth and the comparison
  // with fromRecord would fail.
  shortRecord.size = offsetof(_t_RipDeviceInfo, antialiasText);
  for (int32_t pref :
       {DD_PREF_ANTIALIAS_TEXT, DD_PREF_ANTIALIAS_GRAPHICS, DD_PREF_ANTIALIAS_IMAGES})
    DDSetPreference(pref, 0);
  DDPageDrawContentsToMemoryExV3(pages_[kMixed], &kIdentity, 0, nullptr, 0, &shortRecord,
                                 fromPrefs.data(), nullptr, nullptr);
  // The preferences outlast the call, so they are turned on again for the render below and for
  // later tests.
  for (int32_t pref :
       {DD_PREF_ANTIALIAS_TEXT, DD_PREF_ANTIALIAS_GRAPHICS, DD_PREF_ANTIALIAS_IMAGES})
    DDSetPreference(pref, 1);
  EXPECT_TRUE(fromPrefs == fromRecord);

  // The same short record with the preferences on must give a different picture; otherwise the
  // equality above could hold without the preferences having any effect.
  Pixels smooth = filled(d, {255, 255, 255, 255});
  DDPageDrawContentsToMemoryExV3(pages_[kMixed], &kIdentity, 0, nullptr, 0, &shortRecord,
                                 smooth.data(), nullptr, nullptr);
  EXPECT_TRUE(smooth != fromRecord);
}

TEST_F(Render, AnnotationsOnlyWithTheFlag)
{
  const _t_RipDeviceInfo d = device(200, 100);
  for (int32_t flags : {0, DD_DRAW_ANNOTS}) {
    Pixels p = filled(d, {255, 255, 255, 255});
    DDPageDrawContentsToMemoryExV3(pages_[kAnnot], &kIdentity, flags, nullptr, 0, &d, p.data(),
                                   nullptr, nullptr);
    const uint8_t* centre = pixelAt(p, d, 100, 50);
    // The page is filled with 0.5 grey, which gives 127 in each colour. The annotation's box spans
    // x 50 to 150 and y 25 to 75, so its blue covers the centre when the flag is set.
    EXPECT_EQ(flags ? 0 : 127, centre[0]) << "flags " << flags;
    EXPECT_EQ(flags ? 255 : 127, centre[2]) << "flags " << flags;
  }
}

TEST_F(Render, MarkAtTopLeftLandsInTopLeftPixels)
{
  struct Case {
    Page page;
    _t_DURealMatrix m; // the page's rotation built in by the caller
    int width, height;
  };
  // kMarkRotated has /Rotate 90 and its mark at user (0, 0): shown turned
  // a quarter clockwise, that corner is the top-left one.
  const Case cases[] = {{kMark, kIdentity, 200, 100},
                        {kMarkRotated, {0, -1, 1, 0, 0, 200}, 100, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page);
    const _t_RipDeviceInfo d = device(c.width, c.height);
    Pixels p = filled(d, {255, 255, 255, 255});
    DDPageDrawContentsToMemoryExV3(pages_[c.page], &c.m, 0, nullptr, 0, &d, p.data(), nullptr,
                                   nullptr);
    const uint8_t* topLeft = pixelAt(p, d, 2, 2);
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), (std::vector<uint8_t>(topLeft, topLeft + 4)));
    // The opposite corner must have stayed white: red ink there would bring green down to 0.
    const uint8_t* bottomRight = pixelAt(p, d, c.width - 3, c.height - 3);
    EXPECT_EQ(255, bottomRight[1]);
  }
}

TEST_F(Render, CompositesOverCallerPixelsInsideTheUpdateRect)
{
  const _t_RipDeviceInfo d = device(200, 100);
  // premultiplied, partly transparent: the page must blend over it
  const Pixels before = filled(d, {10, 20, 30, 40});
  Pixels ours = before;
  // Coordinates are 16.16 fixed point, hence the shifts, in the order left, top, right, bottom
  // with y up. At identity this is the same area as the pixel clip given to MuPDF below.
  const _t_DUFixedRect leftHalf = {0, 100 << 16, 100 << 16, 0};
  DDPageDrawContentsToMemoryExV3(pages_[kMixed], &kIdentity, 0, &leftHalf, 0, &d, ours.data(),
                                 nullptr, nullptr);
  Pixels theirs = before;
  const fz_irect clip = {0, 0, 100, 100};
  RawMuPdf().draw(kMixed, kIdentity, false, d, theirs, &clip);
  EXPECT_TRUE(ours == theirs);
  // 400 bytes are the 100 RGBA pixels from column 100 to the end of the row, the half that must
  // keep the caller's values.
  for (int row = 0; row < d.height; ++row)
    ASSERT_EQ(0, std::memcmp(pixelAt(ours, d, 100, row), pixelAt(before, d, 100, row), 400))
        << "row " << row << " touched outside the update rect";
}

TEST_F(Render, BadDeviceRecordsAndMatricesRaise)
{
  // Each case spoils one field of an otherwise valid record or matrix, so the raise can be put
  // down to that field. Lambdas without captures convert to this plain function pointer.
  struct Case {
    const char* what;
    void (*change)(_t_RipDeviceInfo&, _t_DURealMatrix&);
  };
  // For a 20 x 10 RGBA image a row needs 80 bytes and a pixel 32 bits, so 4 and 24 are refused.
  // Setting m.d to 0 makes the determinant 1 * 0 - 0 * 0 = 0, and the matrix has no inverse.
  const Case cases[] = {
      {"unknown format", [](_t_RipDeviceInfo& d, _t_DURealMatrix&) { d.format = 7; }},
      {"rows too short", [](_t_RipDeviceInfo& d, _t_DURealMatrix&) { d.rowBytes = 4; }},
      {"depth mismatch", [](_t_RipDeviceInfo& d, _t_DURealMatrix&) { d.bitsPerPixel = 24; }},
      {"negative size", [](_t_RipDeviceInfo& d, _t_DURealMatrix&) { d.height = -1; }},
      {"singular matrix", [](_t_RipDeviceInfo&, _t_DURealMatrix& m) { m.d = 0; }},
  };
  for (const Case& c : cases) {
    _t_RipDeviceInfo d = device(20, 10);
    _t_DURealMatrix m = kIdentity;
    c.change(d, m);
    Pixels p(20 * 10 * 4, 0);
    try {
      DDPageDrawContentsToMemoryExV3(pages_[kMixed], &m, 0, nullptr, 0, &d, p.data(), nullptr,
                                     nullptr);
      ADD_FAILURE() << c.what << ": no raise";
    } catch (const folvane::EngineError& e) {
      EXPECT_EQ(DU_ERR_BAD_PARAMETER, e.code()) << c.what;
    }
  }
  const _t_RipDeviceInfo d = device(20, 10);
  Pixels p(20 * 10 * 4, 0);
  try {
    DDPageDrawContentsToMemoryExV3(pages_[kMixed], &kIdentity, 0, nullptr, 0, nullptr, p.data(),
                                   nullptr, nullptr);
    ADD_FAILURE() << "null device record: no raise";
  } catch (const folvane::EngineError& e) {
    EXPECT_EQ(DU_ERR_BAD_PARAMETER, e.code());
  }
  try {
    // The arguments are the kind a normal render accepts, and the expected code is the one for a
    // call that is not implemented, not the one for bad parameters.
    DDPageGDIDrawBeginRGBA(pages_[kMixed], &kIdentity, 0, nullptr, 0, &d, p.data(), nullptr,
                           nullptr, 0x10000);
    ADD_FAILURE() << "GDI begin: no raise";
  } catch (const folvane::EngineError& e) {
    EXPECT_EQ(DU_ERR_NOT_IMPLEMENTED, e.code());
  }
}

// A cancel already pending stops the render after its first command: the
// caller's pixels under the later commands stay as they were.
TEST_F(Render, CancelStopsBetweenSlicesLeavingTheRestUndrawn)
{
  const _t_RipDeviceInfo d = device(200, 100);
  const Pixels white = filled(d, {255, 255, 255, 255});
  Pixels p = white;
  int asked = 0;
  // A nonzero answer asks for the cancel. The lambda captures nothing, so that it converts to a C
  // callback, and reaches its counter through the data pointer.
  auto cancel = [](void* data) -> DUBool {
    ++*static_cast<int*>(data);
    return 1;
  };
  try {
    DDPageDrawContentsToMemoryExV3(pages_[kMixed], &kIdentity, 0, nullptr, 0, &d, p.data(), cancel,
                                   &asked);
    ADD_FAILURE() << "no raise";
  } catch (const folvane::EngineError& e) {
    EXPECT_EQ(DU_ERR_CANCELLED, e.code());
  }
  // Once the callback has said yes it must not be asked again.
  EXPECT_EQ(1, asked);
  // (150, 50) lies only under the page's last fill
  EXPECT_EQ(0, std::memcmp(pixelAt(p, d, 150, 50), pixelAt(white, d, 150, 50), 4));
  // without a cancel the same pixel is inked
  int never = 0;
  auto keepGoing = [](void* data) -> DUBool {
    ++*static_cast<int*>(data);
    return 0;
  };
  Pixels q = white;
  DDPageDrawContentsToMemoryExV3(pages_[kMixed], &kIdentity, 0, nullptr, 0, &d, q.data(), keepGoing,
                                 &never);
  EXPECT_NE(0, std::memcmp(pixelAt(q, d, 150, 50), pixelAt(white, d, 150, 50), 4));
}

// Pixels of two renders (4 bytes each) where some channel differs by more
// than `levels`.
int pixelsApart(const Pixels& a, const Pixels& b, int levels)
{
  // Renders of different size count as wholly different, by the pixel count of the larger one,
  // which also keeps the loop from reading past the shorter buffer.
  if (a.size() != b.size())
    return int(std::max(a.size(), b.size()) / 4);
  int count = 0;
  // A pixel counts once however many channels differ, and the limit itself is still allowed: with
  // levels 24, a difference of 24 passes and 25 counts.
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    for (size_t k = i; k < i + 4; ++k)
      if (std::abs(int(a[k]) - int(b[k])) > levels) {
        ++count;
        break;
      }
  return count;
}

// One interval render of a page, sliced by `budget`; the last status in
// `*status`.
Pixels intervalRender(DDPage page, const _t_DURealMatrix& m, const _t_RipDeviceInfo& d,
                      const Pixels& start, int32_t budget, int16_t* status)
{
  // The engine draws into this vector from begin to end, so it must not be resized or destroyed
  // while the handle is open.
  Pixels p = start;
  void* h = DDPageDrawBeginRGBA(page, &m, 0, nullptr, 0, &d, p.data(), nullptr, nullptr, 0x10000);
  *status = h ? DD_DRAW_STATUS_MORE : DD_DRAW_STATUS_ERROR;
  // The cap turns a render that never finishes into a failure instead of a hang: the status then
  // stays at MORE, which callers do not accept as done.
  for (int calls = 0; h && *status == DD_DRAW_STATUS_MORE && calls < 10000; ++calls)
    *status = DDPageDrawIntervalRGBA(h, budget);
  if (h && DDPageDrawIntervalRGBA(h, 50) != *status)
    *status = DD_DRAW_STATUS_ERROR; // the last answer is not repeated
  // End hands back an error list that nobody reads here, but it still has to be freed.
  DUfree(DDPageDrawEndRGBA(h, *status));
  return p;
}

// However the budget slices it, an interval render ends with the same
// pixels, and repeats its last answer. At this size the page is drawn in
// bands side by side (with more than one processor), texts cut to each
// band: text comes out as in a whole render; where a band's border cuts a
// slanted edge or an enlarged image, smoothing may differ by a few levels
// and a sample's edge may move by a pixel.
TEST_F(Render, IntervalStepsAddUpToTheWholeRender)
{
  const _t_DURealMatrix m = {4, 0, 0, 4, 0, 0};
  const _t_RipDeviceInfo d = device(800, 400);
  const Pixels white = filled(d, {255, 255, 255, 255});
  const int pixels = d.width * d.height;
  // For kMixed 320000 / 10000 = 32 pixels may differ by more than 24 levels and for kFull none
  // may. For kText even a difference of one level fails.
  const struct {
    int page;
    int levels; // for all but
    int unlike; // this many pixels
  } cases[] = {{kMixed, 24, pixels / 10000}, {kFull, 24, 0}, {kText, 0, 0}};
  for (const auto& c : cases) {
    Pixels whole = white;
    DDPageDrawContentsToMemoryExV3(pages_[c.page], &m, 0, nullptr, 0, &d, whole.data(), nullptr,
                                   nullptr);
    int16_t fine = 0, coarse = 0;
    const Pixels sliced = intervalRender(pages_[c.page], m, d, white, 1, &fine);
    const Pixels once = intervalRender(pages_[c.page], m, d, white, 1000, &coarse);
    EXPECT_EQ(DD_DRAW_STATUS_DONE, fine) << "page " << c.page;
    EXPECT_EQ(DD_DRAW_STATUS_DONE, coarse) << "page " << c.page;
    // Two interval renders must agree exactly whatever their budgets; only the comparison with the
    // whole render below has a tolerance.
    EXPECT_TRUE(sliced == once) << "page " << c.page;
    EXPECT_LE(pixelsApart(once, whole, c.levels), c.unlike) << "page " << c.page;
  }
}

// Threads that draw at the same time share the engine's helpers; each gets
// the pixels a render alone gets.
TEST_F(Render, IntervalRendersOnSeveralThreadsAtOnce)
{
  const _t_DURealMatrix m = {4, 0, 0, 4, 0, 0};
  const _t_RipDeviceInfo d = device(800, 400);
  const Pixels white = filled(d, {255, 255, 255, 255});
  const int pages[] = {kText, kFull, kMixed};
  // The reference pictures are made one after another, before any thread starts, so they show what
  // each page looks like without competition.
  std::vector<Pixels> alone;
  for (int page : pages) {
    int16_t status = 0;
    alone.push_back(intervalRender(pages_[page], m, d, white, 1000, &status));
  }
  std::atomic<int> wrong{0};
  auto drawRounds = [&](size_t i) {
    // Each thread sets up its own exception manager before its first engine call and releases it
    // after its last.
    DUExceptionMgrCreate(nullptr);
    for (int round = 0; round < 4; ++round) {
      int16_t status = 0;
      // Even rounds use the large budget and odd ones the small, so finely and coarsely sliced
      // renders overlap across the threads.
      const Pixels p = intervalRender(pages_[pages[i]], m, d, white, round % 2 ? 1 : 1000, &status);
      // An unfinished render counts as wrong just as differing pixels do. Three threads with four
      // rounds each make twelve checks.
      wrong += status == DD_DRAW_STATUS_DONE && p == alone[i] ? 0 : 1;
    }
    DUExceptionMgrRelease(nullptr);
  };
  std::vector<std::thread> threads;
  for (size_t i = 0; i < std::size(pages); ++i)
    threads.emplace_back(drawRounds, i);
  // The threads use locals of this test by reference, so all must have ended before it returns.
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(0, wrong.load());
}

TEST(RenderInterval, SurvivesTheDocumentsClose)
{
  // The test opens its own document because it closes it while a render is still open.
  DDDoc doc = openPdf(fixturePath());
  DDPage page = DDDocAcquirePage(doc, kFull);
  const _t_RipDeviceInfo d = device(200, 100);
  Pixels p = filled(d, {255, 255, 255, 255});
  void* h =
      DDPageDrawBeginRGBA(page, &kIdentity, 0, nullptr, 0, &d, p.data(), nullptr, nullptr, 0x10000);
  DDPageRelease(page);
  DDDocClose(doc);
  // Closing the document ends the render that had begun, and asking twice shows that the answer
  // holds. The handle itself outlives the document and still has to be ended below.
  EXPECT_EQ(DD_DRAW_STATUS_STOPPED, DDPageDrawIntervalRGBA(h, 50));
  EXPECT_EQ(DD_DRAW_STATUS_STOPPED, DDPageDrawIntervalRGBA(h, 50));
  DUfree(DDPageDrawEndRGBA(h, DD_DRAW_STATUS_STOPPED));
}

TEST_F(Render, ErrorListNamesSubstitutedFontsAndBrokenImages)
{
  const _t_RipDeviceInfo d = device(200, 100);
  Pixels p = filled(d, {255, 255, 255, 255});
  void* h = DDPageDrawBeginRGBA(pages_[kFonts], &kIdentity, 0, nullptr, 0, &d, p.data(), nullptr,
                                nullptr, 0x10000);
  // The page is drawn to its end first, because the font and the image are met only as their
  // commands run.
  while (DDPageDrawIntervalRGBA(h, 50) == DD_DRAW_STATUS_MORE) {
  }
  _t_DDDrawError* errors = DDPageDrawEndRGBA(h, DD_DRAW_STATUS_DONE);
  ASSERT_NE(nullptr, errors);
  std::vector<std::pair<uint32_t, std::string>> got;
  // The list has no count; an entry with code 0 ends it.
  for (const _t_DDDrawError* e = errors; e->code != 0; ++e)
    got.emplace_back(e->code, DUAtomGetString(e->name));
  DUfree(errors);
  // The order is part of the check: the page shows its text before it draws the image.
  const std::vector<std::pair<uint32_t, std::string>> expected = {
      {static_cast<uint32_t>(DU_ERR_FONT_SUBSTITUTED), "Frobnitz-Bold"},
      {static_cast<uint32_t>(DU_ERR_IMAGE_UNREADABLE), "Im2"}};
  EXPECT_EQ(expected, got);
}

// Two renders of one page at the same time (the page view's and the one
// made ahead) both decode its image, and MuPDF notes the second copy in its
// store with a warning that says nothing about the image: it is no broken
// image.
TEST(RenderErrors, AnImageDecodedByTwoRendersAtOnceIsNotReportedBroken)
{
  // At one byte a sample this makes 2,250,000 bytes, enough work for the two decodes to overlap.
  const int side = 1500;
  std::string samples;
  samples.reserve(size_t(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      samples.push_back(char((x * 7 + y * 13) & 0xff));
  const std::string content = "q 60 0 0 60 70 20 cm /Im Do Q";
  const std::string path = writeFile(
      pdfFromObjects(
          {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
           "/Resources << /XObject << /Im 5 0 R >> >> >>",
           "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
               "\nendstream",
           "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
               std::to_string(side) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
               std::to_string(samples.size()) + " >>\nstream\n" + samples + "\nendstream"}),
      "one-big-image.pdf");
  const _t_DURealMatrix m = {2, 0, 0, 2, 0, 0};
  const _t_RipDeviceInfo d = device(400, 200);
  const Pixels white = filled(d, {255, 255, 255, 255});
  std::atomic<int> reported{0}, unfinished{0};
  // Each round opens the file afresh, so no decoded copy waits in the store.
  for (int round = 0; round < 20; ++round) {
    DDDoc doc = openPdf(path);
    DDPage page = DDDocAcquirePage(doc, 0);
    // Both threads count themselves in and spin until the other has arrived, so their renders
    // begin as close together as possible. The counter is new in each round, as one left at 2
    // would let the first thread run ahead.
    std::atomic<int> ready{0};
    auto draw = [&] {
      DUExceptionMgrCreate(nullptr);
      Pixels p = white;
      ++ready;
      while (ready.load() < 2) {
      }
      void* h =
          DDPageDrawBeginRGBA(page, &m, 0, nullptr, 0, &d, p.data(), nullptr, nullptr, 0x10000);
      // If begin returns null the loop is skipped and the status stays at MORE, so the failure is
      // counted as unfinished.
      int16_t status = DD_DRAW_STATUS_MORE;
      for (int calls = 0; h && status == DD_DRAW_STATUS_MORE && calls < 10000; ++calls)
        status = DDPageDrawIntervalRGBA(h, 1000);
      unfinished += status != DD_DRAW_STATUS_DONE;
      if (_t_DDDrawError* errors = DDPageDrawEndRGBA(h, status)) {
        // Only the unreadable-image code is counted; other entries in the list do not matter to
        // this test.
        for (const _t_DDDrawError* e = errors; e->code != 0; ++e)
          reported += e->code == static_cast<uint32_t>(DU_ERR_IMAGE_UNREADABLE);
        DUfree(errors);
      }
      DUExceptionMgrRelease(nullptr);
    };
    std::thread other(draw);
    draw();
    // The other thread still uses the page until it ends, so the join must come before the
    // release.
    other.join();
    DDPageRelease(page);
    DDDocClose(doc);
  }
  // A render that broke off early might report no image at all, so the zero below means something
  // only if all 40 renders finished.
  EXPECT_EQ(unfinished.load(), 0);
  EXPECT_EQ(reported.load(), 0);
}

TEST_F(Render, FormXObjectClippedToItsBoxAndTheUpdateRect)
{
  // Follows the page's first annotation to its normal appearance, the form that is object 9.
  const DabObj annots = DabDictGet(DDPageGetDabObj(pages_[kAnnot]), DUAtomFromString("Annots"));
  const DabObj ap = DabDictGet(DabArrayGet(annots, 0), DUAtomFromString("AP"));
  const DabObj form = DabDictGet(ap, DUAtomFromString("N"));
  // The image is larger than the form's 100 x 50 box on both sides, which leaves pixels that the
  // form paints but its box must cut off.
  const _t_RipDeviceInfo d = device(150, 75);
  Pixels p = filled(d, {255, 255, 255, 255});
  const _t_DUFixedRect leftHalfOfBox = {0, 50 << 16, 50 << 16, 0}; // form space
  EXPECT_EQ(0, DDDrawDabObjToMemoryRGBA(form, &kIdentity, &leftHalfOfBox, &d, p.data(), 0));
  // rows from the top: the box [0 0 100 50] is rows 25..74
  EXPECT_EQ(0, pixelAt(p, d, 10, 60)[0]);   // inside box and update rect: blue
  EXPECT_EQ(255, pixelAt(p, d, 75, 60)[0]); // inside the box, outside the update rect
  EXPECT_EQ(255, pixelAt(p, d, 10, 10)[0]); // painted by the form, outside its box
  p = filled(d, {255, 255, 255, 255});
  // Without an update rectangle the whole box is drawn, so x = 75 is now blue. The form's fill
  // runs to x = 200, yet x = 120 stays white because the box ends at 100.
  DDDrawDabObjToMemoryRGBA(form, &kIdentity, nullptr, &d, p.data(), 0);
  EXPECT_EQ(0, pixelAt(p, d, 75, 60)[0]);
  EXPECT_EQ(255, pixelAt(p, d, 120, 60)[0]);
}

TEST_F(Render, ContentWriteDropsTheCachedList)
{
  const _t_RipDeviceInfo d = device(200, 100);
  // Returns the green values near the top-left and bottom-right corners: 255 is bare white and 0
  // is the red mark.
  auto draw = [&] {
    Pixels p = filled(d, {255, 255, 255, 255});
    DDPageDrawContentsToMemoryExV3(pages_[kMark], &kIdentity, 0, nullptr, 0, &d, p.data(), nullptr,
                                   nullptr);
    return std::make_pair(pixelAt(p, d, 2, 2)[1], pixelAt(p, d, 197, 97)[1]);
  };
  EXPECT_EQ(std::make_pair(uint8_t{0}, uint8_t{255}), draw()); // mark top-left
  const DabObj pageDict = DDPageGetDabObj(pages_[kMark]);
  // The content is exchanged in the open document and the page handle stays the same, so the
  // second draw is right only if the engine notices the write. A list kept from the first draw
  // would show the mark in its old corner.
  DabDictPut(pageDict, DUAtomFromString("Contents"),
             DabDictGet(pageDict, DUAtomFromString("AltContents")));
  EXPECT_EQ(std::make_pair(uint8_t{255}, uint8_t{0}), draw()); // mark bottom-right
}

} // namespace
