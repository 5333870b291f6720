/*
 * Checks the PostScript that PSContext writes, from its two byte encoders up to whole documents.
 * The encoders are called twice, once for a capacity and once for the bytes. Drawing cases send a
 * generator's stream into memory, start a document and a page, and compare only the text that one
 * drawing callback adds; the document case compares the header, page and trailer comments. Write
 * errors are read from ok() once the document has ended.
 */
#include "Print/PSContext.h"
#include "Print/PrintSessionInfo.h"

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes runLength(const Bytes& in)
{
  // Without a buffer the encoder answers a capacity, an upper bound; the second call writes and
  // puts the true length in n, to which out is cut.
  Bytes out(PSContext::RunLengthEncode(in.data(), in.size(), nullptr, nullptr));
  size_t n = 0;
  PSContext::RunLengthEncode(in.data(), in.size(), out.data(), &n);
  EXPECT_LE(n, out.size()) << "the answered capacity holds the output";
  out.resize(n);
  return out;
}

std::string ascii85(const Bytes& in)
{
  std::string out(PSContext::ASCII85Encode(in.data(), in.size(), nullptr, nullptr), '\0');
  size_t n = 0;
  PSContext::ASCII85Encode(in.data(), in.size(), out.data(), &n);
  EXPECT_LT(n, out.size()) << "room for the terminating zero";
  out.resize(n);
  return out;
}

// A generator writing into memory; text() answers what it wrote.
struct Output {
  char* data = nullptr;
  size_t size = 0;
  // open_memstream keeps the addresses of data and size, so both must be declared first, or their
  // own initializers would run after it, and an Output must not be moved.
  FILE* file = open_memstream(&data, &size);
  PSContext ps;
  ~Output()
  {
    if (file)
      std::fclose(file);
    std::free(data);
  }
  std::string text()
  {
    // data and size are only current after a flush, and later writes may move the buffer, so a
    // copy is returned.
    std::fflush(file);
    return std::string(data, size);
  }
  // The lines written after the page set-up of one page.
  std::string body(const std::function<void(PSContext&)>& draw)
  {
    ps.StartDocument(file, nullptr, 300);
    ps.StartPage();
    const size_t start = text().size();
    draw(ps);
    return text().substr(start);
  }
};

size_t count(const std::string& text, const std::string& what)
{
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

} // namespace

TEST(PSContextTest, RunLengthBlocksHoldAtMost128BytesAndTwoEqualBytesRepeat)
{
  Bytes distinct(129);
  for (size_t i = 0; i < distinct.size(); ++i)
    distinct[i] = static_cast<uint8_t>(i);
  // 0x7F and the first 128 bytes, then 0x00 and the last byte, then the end.
  Bytes expectDistinct(1 + 128 + 3);
  expectDistinct[0] = 0x7F;
  std::copy(distinct.begin(), distinct.begin() + 128, expectDistinct.begin() + 1);
  expectDistinct[129] = 0x00;
  expectDistinct[130] = 128;
  expectDistinct[131] = 0x80;
  // A length byte L below 128 announces L + 1 literal bytes, one above 128 a byte repeated 257 - L
  // times: 130 sevens become 0x81 (128 times) and 0xFF (twice).
  const std::pair<Bytes, Bytes> cases[] = {
      {Bytes(130, 7), {0x81, 7, 0xFF, 7, 0x80}},
      {distinct, expectDistinct},
      {{5, 5, 9}, {0xFF, 5, 0x00, 9, 0x80}},
      {{1, 2, 2}, {0x00, 1, 0xFF, 2, 0x80}},
      {{42}, {0x00, 42, 0x80}},
      {Bytes(128, 3), {0x81, 3, 0x80}},
  };
  for (const auto& [in, expected] : cases)
    EXPECT_EQ(runLength(in), expected) << in.size() << " bytes";
}

TEST(PSContextTest, Ascii85UsesZOnlyForWholeGroupsBeforeTheEnd)
{
  // A rest of n bytes takes n + 1 characters: the fifth byte of "Man s" gives "Er". Four zeros
  // that end the data are written out as "!!!!!", while the same group followed by another byte
  // shrinks to "z".
  const std::pair<Bytes, std::string> cases[] = {
      {Bytes(4, 0), "!!!!!~>"},
      {Bytes(5, 0), "z!!~>"},
      {{'M', 'a', 'n', ' ', 's'}, "9jqo^Er~>"},
      {{}, "~>"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "s8W-!rr~>"},
  };
  for (const auto& [in, expected] : cases)
    EXPECT_EQ(ascii85(in), expected);
}

TEST(PSContextTest, DocumentHasHeaderPagesAndTrailerWithTheImageableBoundingBox)
{
  PrintSessionInfo info;
  info.imageableX = 18;
  info.imageableY = 18;
  info.imageableWidth = 576;
  info.imageableHeight = 756;
  info.orientation = 2;
  // The line break, the second %%Trailer and the non-ASCII letter must not reach the file; the
  // value ends at the break.
  info.paperName = QStringLiteral("Letter\n%%Trailer\xe9");
  Output out;
  out.ps.StartDocument(out.file, &info, 300);
  for (int i = 0; i < 3; ++i) {
    out.ps.StartPage();
    out.ps.EndPage();
  }
  out.ps.EndDocument();
  const std::string text = out.text();
  EXPECT_EQ(text.rfind("%!PS-Adobe-2.0\n%%Creator: Tessarin PostScript Generator 1.0\n", 0), 0u);
  EXPECT_NE(text.find("%%Orientation: Landscape\n"), std::string::npos);
  EXPECT_NE(text.find("%%DocumentPaperSizes: Letter\n%%EndComments\n"), std::string::npos)
      << "a comment value is one line of printable ASCII";
  EXPECT_NE(text.find("%%Page: 1\nsave [72 300 div 0 0 72 300 div 18.000000 18.000000] concat\n"
                      "restore showpage\n"),
            std::string::npos);
  EXPECT_EQ(count(text, "%%Trailer"), 1u);
  EXPECT_NE(text.find("%%Pages: 3\n%%BoundingBox: 18 18 594 774\n"), std::string::npos);

  // The left edge 18.5 goes down to 18, and the right edge 18.5 + 100.2 = 118.7 goes up to 119.
  info.imageableX = 18.5;
  info.imageableWidth = 100.2;
  Output empty;
  empty.ps.StartDocument(empty.file, &info, 300);
  empty.ps.EndDocument();
  EXPECT_NE(empty.text().find("%%Pages: 0\n%%BoundingBox: 18 18 119 774\n"), std::string::npos)
      << "fractional bounds are rounded outwards";
}

TEST(PSContextTest, ResetClipUndoesOnlyClipsOfTheCurrentState)
{
  Output out;
  const std::string body = out.body([](PSContext& ps) {
    ps.CGContextClipToRect(QRectF(0, 0, 10, 10));
    ps.CGContextResetClip();
    ps.CGContextResetClip(); // a cell loop's extra reset
    ps.CGContextSaveGState();
    ps.CGContextClipToRect(QRectF(0, 0, 5, 5));
    ps.CGContextClipToRect(QRectF(1, 1, 2, 2));
    ps.CGContextRestoreGState();
    ps.CGContextResetClip();
  });
  // Three clips and one saved state each push once. The first reset pops one, and restoring the
  // state pops its two clips and itself, which makes four; the other resets find no clip.
  EXPECT_EQ(count(body, "gsave\n"), 4u);
  EXPECT_EQ(count(body, "grestore\n"), 4u) << body;
  EXPECT_EQ(count(body, "closepath clip newpath\n"), 3u);
}

TEST(PSContextTest, LinesCloseWithoutRepeatingTheFirstPoint)
{
  struct Case {
    std::vector<QPointF> points;
    size_t linetos;
  };
  // The square needs three linetos and a closepath for its last side. In the second case the last
  // point equals the first and is dropped, leaving one.
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 3},
      {{{0, 0}, {10, 0}, {0, 0}}, 1},
      {{{0, 0}}, 0},
  };
  for (const Case& c : cases) {
    Output out;
    const std::string body =
        out.body([&](PSContext& ps) { ps.CGContextAddLines(c.points.data(), c.points.size()); });
    EXPECT_EQ(count(body, " moveto\n"), 1u);
    EXPECT_EQ(count(body, " lineto\n"), c.linetos);
    EXPECT_EQ(count(body, "closepath\n"), 1u);
  }
  Output none;
  EXPECT_EQ(none.body([](PSContext& ps) { ps.CGContextAddLines(nullptr, 0); }), "");
}

TEST(PSContextTest, NumbersUseAPointWhateverTheLocaleAndGrayIsSetgray)
{
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  Output out;
  const std::string body = out.body([](PSContext& ps) {
    PrintColor gray;
    gray.count = 1;
    gray.c[0] = 0.5;
    ps.CGContextSetFillColorWithColor(gray);
    PrintColor rgb;
    rgb.c[0] = 1;
    rgb.c[1] = 0.25;
    ps.CGContextSetStrokeColorWithColor(rgb);
    ps.CGContextSetLineWidth(1.5);
    ps.CGContextMoveToPoint(-2.25, 3);
  });
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(body, "0.500000 setgray\n1.000000 0.250000 0.000000 setrgbcolor\n"
                  "1.500000 setlinewidth\n-2.250000 3.000000 moveto\n");
}

TEST(PSContextTest, ImageBlockCarriesEncodedRgbRowsFromTheTop)
{
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 0, 255));
  Output out;
  const std::string body =
      out.body([&](PSContext& ps) { ps.CGContextDrawImage(QRectF(10, 20, 99, 99), image); });
  const Bytes rgb{255, 0, 0, 0, 0, 255};
  // Run lengths are encoded first and ASCII85 second, so the filters undo them in reverse. The
  // scale is the image's 2 by 1 rather than the rectangle's 99 by 99, and the negative matrix
  // entry puts the first row at the top.
  EXPECT_EQ(
      body, "gsave\n10.000000 20.000000 translate\n2 1 scale\n2 1 8 [2 0 0 -1 0 1]\n"
            "currentfile\n/ASCII85Decode filter\n/RunLengthDecode filter\n"
            "false 3 colorimage\n" +
                [&] {
                  const Bytes rle = runLength(rgb);
                  return ascii85(rle);
                }() +
                "\ngrestore\n");
}

TEST(PSContextTest, TextIsFilledGlyphOutlinesAndEmptyTextWritesNothing)
{
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(40);
  Output out;
  const std::string body = out.body([&](PSContext& ps) {
    ps.CGContextDrawText(QRectF(0, 0, 400, 100), QStringLiteral("IO"), font);
  });
  EXPECT_EQ(body.rfind("newpath\n", 0), 0u);
  EXPECT_GE(count(body, " moveto\n"), 2u) << "one outline per glyph at least";
  EXPECT_GT(count(body, " curveto\n"), 0u) << "the O is curved";
  // fill closes open outlines by itself, so no closepath is needed.
  EXPECT_EQ(count(body, "closepath"), 0u);
  EXPECT_EQ(body.substr(body.size() - 5), "fill\n");
  Output empty;
  EXPECT_EQ(empty.body([&](PSContext& ps) { ps.CGContextDrawText(QRectF(0, 0, 9, 9), {}, font); }),
            "");
}

TEST(PSContextTest, AFailedWriteIsReported)
{
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  PSContext ps;
  ps.StartDocument(full, nullptr, 300);
  ps.StartPage();
  ps.EndPage();
  ps.EndDocument();
  // /dev/full refuses the bytes when the stream is flushed, which buffering can delay, so ok() is
  // asked after EndDocument.
  EXPECT_FALSE(ps.ok());
  std::fclose(full);
}
