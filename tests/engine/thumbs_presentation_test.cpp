// Embedded thumbnails (set, render for a range, delete) and page
// presentation attributes (duration, transition), with their 24 posts.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// Drives the engine through its C API on small generated PDFs and checks the results through
// return values, raised codes, the PDF objects and captured output. The thumbnail and presentation
// tests attach a PageChanges observer, whose callback appends to a log that is compared as one
// string, so both the order and the number of posts matter. The presentation test also saves and
// reopens its document. The print test sends one page to a band callback and then to a PostScript
// file, using the same basic parameters for both.
struct Change {
  uint16_t op;
  int32_t first, last;
};

// Registration casts this function to void*, so the compiler can't check its signature against the
// notification. The data pointer must be the log vector handed over at registration.
void onPages(DDDoc, uint16_t op, int32_t first, int32_t last, DUErrorCode, void* data)
{
  static_cast<std::vector<Change>*>(data)->push_back({op, first, last});
}

// Observes page changes for as long as the object lives. The address of log is the callback's
// data, so the object must stay where it was built while it is registered.
class PageChanges {
public:
  PageChanges()
  {
    __DVAppRegisterNotification(NTF_DDDocDidChangePages, gExtensionID,
                                reinterpret_cast<void*>(&onPages), &log);
  }
  ~PageChanges()
  {
    // Repeats the four values used at registration. The destructor body runs before log is
    // destroyed, so the callback is withdrawn while its vector still exists.
    __DVAppUnregisterNotification(NTF_DDDocDidChangePages, gExtensionID,
                                  reinterpret_cast<void*>(&onPages), &log);
  }
  // Writes each entry as op:first-last plus a space, so op 6 on pages 1 to 2 gives "6:1-2 ".
  // Expected strings therefore end in a space.
  std::string text() const
  {
    std::string out;
    for (const Change& c : log)
      out +=
          std::to_string(c.op) + ":" + std::to_string(c.first) + "-" + std::to_string(c.last) + " ";
    return out;
  }
  std::vector<Change> log;
};

TEST(ThumbsPages, SetRenderAndDeleteThumbnails)
{
  const std::string path = makePdf(makeScratchFolder("thumbs") + "/doc.pdf",
                                   {PageSpec{}, PageSpec{400, 160, 0, "", ""}, PageSpec{}});
  DDDoc doc = openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 0);
  // The handle is taken before any thumbnail exists, and the same handle turns valid after the set
  // and invalid again after the delete.
  DDThumb thumb = DDPageGetThumb(page);
  EXPECT_EQ(DDPageGetThumb(page), thumb);
  EXPECT_FALSE(DDThumbIsValid(thumb));
  EXPECT_FALSE(DDThumbIsValid(nullptr));

  PageChanges changes;
  std::vector<uint8_t> rgb(4 * 3 * 3);
  // 4 x 3 pixels of 3 bytes make 36 distinct values, the largest being 35 * 7 = 245, so nothing
  // wraps in a byte.
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<uint8_t>(i * 7);
  DDThumbSet(doc, page, 4, 3, rgb.data(), DabNewName(doc, 0, DUAtomFromString("DeviceRGB")), 8);
  EXPECT_TRUE(DDThumbIsValid(thumb));
  int32_t w = 0, h = 0;
  DDThumbGetSize(thumb, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  const DabObj stream = DabDictGet(DDPageGetDabObj(page), DUAtomFromString("Thumb"));
  DUStm in = DabStreamOpenStm(stream, DAB_STM_DECODED);
  // Larger than the expected 36 bytes, so surplus decoded data would show up in the comparison
  // once the vector is cut to the count read.
  std::vector<uint8_t> back(64);
  back.resize(DUStmRead(reinterpret_cast<char*>(back.data()), 1, back.size(), in));
  DUStmClose(in);
  EXPECT_EQ(back, rgb);
  EXPECT_EQ(DabNameValue(DabDictGet(stream, DUAtomFromString("Filter"))),
            DUAtomFromString("FlateDecode"));
  EXPECT_EQ(raisedCode([&] { DDThumbSet(doc, page, 0, 3, rgb.data(), DabNewNull(), 8); }),
            DU_ERR_BAD_PARAMETER);

  // Both ends of the range are included: pages 1 and 2 get thumbnails, and the call makes a single
  // post, 6:1-2.
  DDDocCreateThumbs(doc, 1, 2, nullptr, nullptr, DUAtomFromString("DeviceRGB"), 8);
  DDPage wide = DDDocAcquirePage(doc, 1);
  DDThumbGetSize(DDPageGetThumb(wide), &w, &h);
  EXPECT_EQ(w, 50); // one eighth of 400 x 160
  EXPECT_EQ(h, 20);
  DDDocDeleteThumbs(doc, 0, 1, nullptr, nullptr);
  EXPECT_FALSE(DDThumbIsValid(thumb));
  EXPECT_FALSE(DDThumbIsValid(DDPageGetThumb(wide)));
  // The document has pages 0 to 2, so a range ending at 3 is refused. No post follows, although
  // page 2 still has its thumbnail.
  EXPECT_EQ(raisedCode([&] { DDDocDeleteThumbs(doc, 2, 3, nullptr, nullptr); }),
            DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(changes.text(), "6:0-0 6:1-2 7:0-1 ");
  DDPageRelease(wide);
  DDPageRelease(page);
  DDDocClose(doc);
  EXPECT_FALSE(DDThumbIsValid(thumb));
}

TEST(ThumbsPages, DurationAndTransitionRoundTrip)
{
  const std::string path = makePdf(makeScratchFolder("present") + "/doc.pdf", 2);
  {
    DDDoc doc = openDoc(path);
    DDPage page = DDDocAcquirePage(doc, 1);
    // Durations are 16.16 fixed point. A page with no duration reads as -1.0, which is -0x10000.
    EXPECT_EQ(DDPageGetDuration(page), -0x10000);
    EXPECT_TRUE(DDTransEqual(DDPageGetTransition(page), DDTransNull()));
    PageChanges changes;
    DDPageSetDuration(page, 0x28000); // 2.5 s
    const DDTrans dissolve = DDTransNew(doc, DUAtomFromString("Dissolve"), 0x18000);
    DDPageSetTransition(page, dissolve);
    EXPECT_EQ(changes.text(), "8:1-1 8:1-1 ");
    EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);
    // Saved with no new path, then closed, so the values checked below come from the file reopened
    // at the same path.
    DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
    DDPageRelease(page);
    DDDocClose(doc);
  }
  DDDoc doc = openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 1);
  EXPECT_EQ(DDPageGetDuration(page), 0x28000);
  const DDTrans t = DDPageGetTransition(page);
  EXPECT_EQ(DDTransGetSubtype(t), DUAtomFromString("Dissolve"));
  EXPECT_EQ(DDTransGetDuration(t), 0x18000);
  // Same subtype but 1.0 s against the stored 1.5 s: equality takes the duration into account.
  EXPECT_FALSE(DDTransEqual(t, DDTransNew(doc, DUAtomFromString("Dissolve"), 0x10000)));
  const DabObj trans = DabDictGet(DDPageGetDabObj(page), DUAtomFromString("Trans"));
  EXPECT_EQ(DabNameValue(DabDictGet(trans, DUAtomFromString("Type"))), DUAtomFromString("Trans"));

  // The raw value -1 is a tiny negative fraction in 16.16, yet it reads back as -0x10000, just
  // like a page that never had a duration.
  DDPageSetDuration(page, -1);
  DDPageSetTransition(page, DDTransNull());
  EXPECT_EQ(DDPageGetDuration(page), -0x10000);
  EXPECT_EQ(DDTransGetSubtype(DDPageGetTransition(page)), DU_ATOM_NULL);
  EXPECT_EQ(DabObjGetType(DabDictGet(DDPageGetDabObj(page), DUAtomFromString("Trans"))), 0);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace

namespace {

struct Band {
  int width, height, rowBytes;
  _t_DURealRect where;
  bool anyRed;
};

// Pixels are 4 bytes wide and rows start rowBytes apart. The low second byte rules out white, and
// the high fourth byte rules out untouched zero pixels. The rectangle is copied because only a
// pointer to it arrives.
void onBand(void* data, const uint8_t* px, int32_t w, int32_t h, int32_t rowBytes,
            const _t_DURealRect* where)
{
  bool red = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = px + y * rowBytes + x * 4;
      red = red || (p[0] > 200 && p[1] < 50 && p[3] > 200);
    }
  static_cast<std::vector<Band>*>(data)->push_back({w, h, rowBytes, *where, red});
}

// A 100 x 300 point page with a red mark at the top, printed at 1 pixel per point.
_t_DDPrintParams printParams(void* output)
{
  // Zeroing leaves every field not set below null or 0, including cancelProc, which the cancel
  // check fills in later.
  _t_DDPrintParams p{};
  p.size = DD_PRINT_PARAMS_SIZE;
  // Holds a sink pointer for one print call and a FILE* for the other, so the caller must match it
  // to the function used.
  p.output = output;
  p.matrix[0] = p.matrix[3] = 1;
  p.flags = DD_DRAW_PRINT;
  p.paperWidth = 100;
  p.paperHeight = 300;
  p.xRes = p.yRes = 72;
  return p;
}

TEST(ThumbsPrint, BandsGoToTheSinkAndToPostScript)
{
  const std::string path = makePdf(makeScratchFolder("print") + "/doc.pdf",
                                   {PageSpec{100, 300, 0, "", "1 0 0 rg 0 280 100 20 re f"}});
  DDDoc doc = openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 0);

  std::vector<Band> bands;
  _t_DDPrintSink sink{sizeof(_t_DDPrintSink), 0, onBand, &bands};
  _t_DDPrintParams p = printParams(&sink);
  DDPagePrintContentsWithParamsMac(page, &p);
  // The ASSERT stops the test before the indexing below could run past a short vector.
  ASSERT_EQ(bands.size(), 3u); // 128 + 128 + 44 rows
  EXPECT_EQ(bands[0].height, 128);
  EXPECT_EQ(bands[2].height, 44);
  EXPECT_EQ(bands[0].rowBytes, 400);
  // Bands run from the top of the page down: 300 to 172, 172 to 44, then 44 to 0. The mark covers
  // 280 to 300, so it lies wholly in the first.
  EXPECT_EQ(bands[0].where.top, 300);
  EXPECT_EQ(bands[2].where.bottom, 0);
  EXPECT_TRUE(bands[0].anyRed); // the top band holds the mark
  EXPECT_FALSE(bands[1].anyRed);

  // A cancel between bands stops the job.
  p.cancelProc = [](void*) -> DUBool { return 1; };
  bands.clear();
  EXPECT_EQ(raisedCode([&] { DDPagePrintContentsWithParamsMac(page, &p); }), DU_ERR_CANCELLED);
  // The callback always asks to cancel, yet one band arrives, so it is consulted only after the
  // first band has been delivered.
  EXPECT_EQ(bands.size(), 1u);

  // PostScript: only the inked band is written, as an encoded image.
  const std::string psPath = makeScratchFolder("print-ps") + "/page.ps";
  FILE* f = std::fopen(psPath.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  _t_DDPrintParams ps = printParams(f);
  DDPagePrintContentsWithParams(page, &ps);
  // Closing flushes the buffered output, which must happen before the file is read back.
  std::fclose(f);
  const std::string text = readFileBytes(psPath);
  EXPECT_EQ(text.find("gsave"), 0u);
  EXPECT_NE(text.find("/RunLengthDecode filter >> image"), std::string::npos);
  // The top band's lower edge is 300 - 128 = 172, and the unit image is scaled to 100 x 128
  // points.
  EXPECT_NE(text.find("0 172 translate 100 128 scale"), std::string::npos);
  // A second gsave would mean that a blank band had been written too.
  EXPECT_EQ(text.find("gsave", 1), std::string::npos);
  EXPECT_NE(text.find("~>\ngrestore"), std::string::npos);

  // The stream is already closed, so its pointer must not be used again.
  ps.output = nullptr;
  DDPagePrintContentsWithParams(page, &ps); // writes nothing
  ps.paperWidth = 0;
  // Output is still null here, so the paper size is checked even when there is nowhere to write.
  EXPECT_EQ(raisedCode([&] { DDPagePrintContentsWithParams(page, &ps); }), DU_ERR_BAD_PARAMETER);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
