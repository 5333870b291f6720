/*
 * Writes printed sheets as PostScript text to a FILE the caller opened and which is not closed
 * here. Drawing calls become operators at once and in call order, so the interpreter holds path
 * and colours, and this side tracks only clips_, a count of open clips for each save level.
 * Coordinates are device units that StartPage scales to points. Output passes through writeRaw,
 * where the first error stops further writing. Images are run-length packed and then turned into
 * ASCII; text goes out as filled outlines.
 */
#include "Print/PSContext.h"

#include "Print/PrintSessionInfo.h"
#include "Print/PrintText.h"

#include <QDateTime>
#include <QImage>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// "%f": six decimals and a point whatever the locale.
std::string num(double v)
{
  char buf[64];
  // Infinity and NaN have no PostScript spelling and would break the file, so they are written as
  // 0.000000.
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::isfinite(v) ? v : 0.0, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

std::string num(int64_t v)
{
  return std::to_string(v);
}

} // namespace

// A paper name with a line break would start comments of its own in the file.
std::string PSContext::DscValue(const std::string& text)
{
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == '\r')
      break;
    out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  return out.substr(0, 200);
}

// Write errors are kept so that a full disk is not reported as a printed file.
void PSContext::writeRaw(const char* data, size_t n)
{
  if (!file_ || !ok_)
    return;
  // Cleared first so that fail does not report an error left by some earlier call; if the write
  // sets none, fail falls back to EIO.
  errno = 0;
  if (std::fwrite(data, 1, n, file_) != n)
    fail();
}

void PSContext::fail()
{
  if (ok_)
    error_ = errno ? errno : EIO;
  ok_ = false;
}

void PSContext::line(const std::string& text)
{
  writeRaw(text.data(), text.size());
  writeRaw("\n", 1);
}

void PSContext::point(const char* op, double x, double y)
{
  line(num(x) + ' ' + num(y) + ' ' + op);
}

void PSContext::rectPath(const QRectF& r)
{
  point("moveto", r.x(), r.y());
  point("lineto", r.x() + r.width(), r.y());
  point("lineto", r.x() + r.width(), r.y() + r.height());
  point("lineto", r.x(), r.y() + r.height());
}

bool PSContext::StartDocument(FILE* file, const PrintSessionInfo* info, int32_t dpi)
{
  file_ = file;
  // Only the pointer is kept: info must stay alive until EndDocument, which reads the imageable
  // area again.
  info_ = info;
  dpi_ = dpi;
  // With a null file the later writes are dropped, though this method still gives true.
  ok_ = file != nullptr;
  error_ = 0;
  pageNumber_ = -1;
  line("%!PS-Adobe-2.0");
  line("%%Creator: Tessarin PostScript Generator 1.0");
  const QString date =
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + " +0000";
  line("%%CreationDate: " + DscValue(date.toStdString()));
  line(info && info->orientation == 2 ? "%%Orientation: Landscape" : "%%Orientation: Portrait");
  line("%%DocumentPaperSizes: " + DscValue(info ? info->paperName.toStdString() : std::string()));
  line("%%EndComments");
  pageNumber_ = 0;
  return true;
}

bool PSContext::StartPage()
{
  ++pageNumber_;
  // One entry for the page itself; each save adds another on top.
  clips_.assign(1, 0);
  line("%%Page: " + num(int64_t{pageNumber_}));
  const double x = info_ ? info_->imageableX : 0, y = info_ ? info_->imageableY : 0;
  // At 600 dpi a unit is 72 / 600 = 0.12 points, so 600 units make an inch, counted from the
  // imageable corner. The save is undone by the restore in EndPage, which keeps one page's matrix
  // out of the next.
  line("save [72 " + num(int64_t{dpi_}) + " div 0 0 72 " + num(int64_t{dpi_}) + " div " + num(x) +
       ' ' + num(y) + "] concat");
  return true;
}

bool PSContext::EndPage()
{
  clips_.assign(1, 0); // "restore" drops every state of the page
  line("restore showpage");
  return true;
}

bool PSContext::EndDocument()
{
  line("%%Trailer");
  line("%%Pages: " + num(int64_t{std::max(pageNumber_, 0)}));
  int64_t box[4] = {0, 0, 0, 0};
  if (info_) {
    // Rounded outwards so that the box never cuts the area: x 17.6 with width 560 gives 17 and
    // 578.
    box[0] = static_cast<int64_t>(std::floor(info_->imageableX));
    box[1] = static_cast<int64_t>(std::floor(info_->imageableY));
    box[2] = static_cast<int64_t>(std::ceil(info_->imageableX + info_->imageableWidth));
    box[3] = static_cast<int64_t>(std::ceil(info_->imageableY + info_->imageableHeight));
  }
  line("%%BoundingBox: " + num(box[0]) + ' ' + num(box[1]) + ' ' + num(box[2]) + ' ' + num(box[3]));
  // Bytes may still sit in the stdio buffer, so a full disk can show up only at this flush.
  errno = 0;
  if (file_ && ok_ && std::fflush(file_) != 0)
    fail();
  return true;
}

void PSContext::CGContextSaveGState()
{
  clips_.push_back(0);
  line("gsave");
}

void PSContext::CGContextRestoreGState()
{
  // Clips made since the save go with it.
  for (; clips_.back() > 0; --clips_.back())
    line("grestore");
  // The page's own entry stays, which keeps clips_.back() valid.
  if (clips_.size() > 1)
    clips_.pop_back();
  line("grestore");
}

// PostScript has a single current colour, so stroke and fill share it and the one set last applies
// to both. Set the colour right before the painting call that needs it.
void PSContext::setColor(const PrintColor& color)
{
  if (color.count < 3)
    line(num(color.c[0]) + " setgray");
  else
    line(num(color.c[0]) + ' ' + num(color.c[1]) + ' ' + num(color.c[2]) + " setrgbcolor");
}

void PSContext::CGContextSetStrokeColorWithColor(const PrintColor& color)
{
  setColor(color);
}

void PSContext::CGContextSetFillColorWithColor(const PrintColor& color)
{
  setColor(color);
}

void PSContext::CGContextSetLineWidth(double width)
{
  line(num(width) + " setlinewidth");
}

void PSContext::CGContextBeginPath()
{
  line("newpath");
}

void PSContext::CGContextStrokePath()
{
  line("stroke");
}

// A PostScript clip can only shrink, so undoing it takes a grestore and the gsave must come first.
// That grestore also brings back the colour and line width from before the clip. The newpath is
// needed because clip leaves its path in place.
void PSContext::CGContextClipToRect(const QRectF& r)
{
  line("gsave");
  rectPath(r);
  line("closepath clip newpath");
  ++clips_.back();
}

void PSContext::CGContextResetClip()
{
  // Only a clip of this state is undone: a bare grestore would pop the
  // page set-up or a saved state.
  if (clips_.back() == 0)
    return;
  --clips_.back();
  line("grestore");
}

void PSContext::CGContextAddRect(const QRectF& r)
{
  rectPath(r);
  line("closepath");
}

void PSContext::CGContextMoveToPoint(double x, double y)
{
  point("moveto", x, y);
}

void PSContext::CGContextAddLineToPoint(double x, double y)
{
  point("lineto", x, y);
}

void PSContext::CGContextAddLines(const QPointF* points, size_t count)
{
  if (!points || count == 0)
    return;
  point("moveto", points[0].x(), points[0].y());
  // A last point equal to the first is left out, as closepath draws that edge: A B C A gives a
  // moveto, two linetos and the closepath.
  for (size_t i = 1; i < count; ++i)
    if (i + 1 < count || points[i] != points[0])
      point("lineto", points[i].x(), points[i].y());
  line("closepath");
}

void PSContext::CGContextFillRect(const QRectF& r)
{
  rectPath(r);
  line("closepath");
  line("fill");
}

void PSContext::CGContextDrawImage(const QRectF& r, const QImage& image)
{
  CGContextDrawImageInRect(QRectF(r.topLeft(), QSizeF(image.width(), image.height())), image);
}

void PSContext::CGContextDrawImageInRect(const QRectF& r, const QImage& image)
{
  if (image.isNull())
    return;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const int w = rgb.width(), h = rgb.height();
  const size_t rowLen = static_cast<size_t>(w) * 3;
  std::vector<uint8_t> bytes(rowLen * static_cast<size_t>(h));
  // Copied row by row because QImage pads its lines to four bytes: five pixels take 15 bytes in a
  // line of 16, and the padding would shift the picture.
  for (int y = 0; y < h; ++y)
    std::memcpy(bytes.data() + rowLen * static_cast<size_t>(y), rgb.constScanLine(y), rowLen);
  // Both encoders are called twice: with a null target they return an upper bound for the buffer,
  // then they fill it and report the true length.
  std::vector<uint8_t> rle(RunLengthEncode(bytes.data(), bytes.size(), nullptr, nullptr));
  size_t rleLen = 0;
  RunLengthEncode(bytes.data(), bytes.size(), rle.data(), &rleLen);
  // Frees the raw pixels before the next buffer is allocated, which matters for a large band.
  bytes = {};
  std::string a85(ASCII85Encode(rle.data(), rleLen, nullptr, nullptr), '\0');
  size_t a85Len = 0;
  ASCII85Encode(rle.data(), rleLen, a85.data(), &a85Len);
  a85.resize(a85Len);

  line("gsave");
  point("translate", r.x(), r.y());
  // A band rendered below the device resolution is drawn larger: its
  // rectangle, not its pixel count, gives the size on the sheet.
  if (r.width() == w && r.height() == h)
    line(num(int64_t{w}) + ' ' + num(int64_t{h}) + " scale");
  else
    point("scale", r.width(), r.height());
  // The negative height flips the image: its first row is the top one, while y grows upwards on
  // the sheet.
  line(num(int64_t{w}) + ' ' + num(int64_t{h}) + " 8 [" + num(int64_t{w}) + " 0 0 " +
       num(int64_t{-h}) + " 0 " + num(int64_t{h}) + ']');
  // The filters undo the encoding in reverse order, ASCII first and then run lengths. The data
  // must directly follow the colorimage line, since currentfile reads on from there, and its
  // closing ~> hands the rest of the file back to the interpreter.
  line("currentfile");
  line("/ASCII85Decode filter");
  line("/RunLengthDecode filter");
  line("false 3 colorimage");
  line(a85);
  line("grestore");
}

void PSContext::CGContextDrawText(const QRectF& r, const QString& text, const QFont& font)
{
  if (text.isEmpty())
    return;
  line("newpath");
  for (const PrintText::OutlineElement& e : PrintText::TextOutline(r, text, font)) {
    switch (e.kind) {
    case PrintText::OutlineElement::kMove:
      point("moveto", e.p[0].x(), e.p[0].y());
      break;
    case PrintText::OutlineElement::kLine:
      point("lineto", e.p[0].x(), e.p[0].y());
      break;
    case PrintText::OutlineElement::kCurve:
      // Two control points and then the end point, the order curveto expects.
      line(num(e.p[0].x()) + ' ' + num(e.p[0].y()) + ' ' + num(e.p[1].x()) + ' ' + num(e.p[1].y()) +
           ' ' + num(e.p[2].x()) + ' ' + num(e.p[2].y()) + " curveto");
      break;
    }
  }
  line("fill");
}

size_t PSContext::RunLengthEncode(const uint8_t* src, size_t count, uint8_t* dst, size_t* outLen)
{
  // One more than twice the count: a single byte takes three (0, byte, end).
  if (!dst)
    return 2 * count + 1;
  size_t o = 0;
  auto literal = [&](size_t from, size_t to) {
    // A length byte of 0 to 127 announces one more literal byte than its value, so from and to may
    // be at most 128 apart.
    dst[o++] = static_cast<uint8_t>(to - from - 1);
    std::memcpy(dst + o, src + from, to - from);
    o += to - from;
  };
  auto repeat = [&](size_t n, uint8_t c) {
    // Runs of 2 to 128 become 255 down to 129, which leaves 128 free as the end mark.
    dst[o++] = static_cast<uint8_t>(257 - n);
    dst[o++] = c;
  };
  if (count > 0) {
    // L is where the pending literals start, S where the current run starts, n its length and c
    // its byte. While L differs from S, literals wait in front of the run. The bytes A B B B C
    // come out as 0 A, 254 B, 0 C, 128.
    size_t L = 0, S = 0, n = 1;
    uint8_t c = src[0];
    for (size_t i = 1; i < count; ++i) {
      const uint8_t b = src[i];
      if (b == c) {
        // A second equal byte turns the last literal into a run, so the literals before it are
        // written first.
        if (L != S) {
          literal(L, S);
          L = S;
          ++n;
        } else if (n == 128) {
          repeat(n, c);
          L = S = i;
          n = 1;
        } else {
          ++n;
        }
      } else if (n > 1) {
        repeat(n, c);
        L = S = i;
        c = b;
        n = 1;
      } else {
        // Flushes a full block of 128 here, so the literal written after the loop stays within the
        // limit too.
        if (i - L == 128) {
          literal(L, i);
          L = i;
        }
        S = i;
        c = b;
        n = 1;
      }
    }
    if (n > 1)
      repeat(n, c);
    else
      literal(L, count);
  }
  dst[o++] = 128;
  if (outLen)
    *outLen = o;
  return o;
}

size_t PSContext::ASCII85Encode(const uint8_t* src, size_t count, char* dst, size_t* outLen)
{
  if (!dst)
    return count * 5 / 4 + 32;
  size_t o = 0;
  auto digits = [&](uint32_t word, size_t n) {
    char d[5];
    for (int k = 4; k >= 0; --k) {
      d[k] = static_cast<char>('!' + word % 85);
      word /= 85;
    }
    for (size_t k = 0; k < n; ++k)
      dst[o++] = d[k];
  };
  size_t i = 0;
  // Stops with one to four bytes left, so the last group, even a full one, takes the path below,
  // which never writes the short form z.
  for (; count - i > 4; i += 4) {
    const uint32_t word = (uint32_t{src[i]} << 24) | (uint32_t{src[i + 1]} << 16) |
                          (uint32_t{src[i + 2]} << 8) | src[i + 3];
    if (word == 0)
      dst[o++] = 'z';
    else
      digits(word, 5);
  }
  const size_t rest = count - i;
  if (rest > 0) {
    // The missing bytes count as zero and one digit more than the bytes present is written: a lone
    // "A" gives "5l".
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = (word << 8) | (k < rest ? src[i + k] : 0);
    digits(word, rest + 1);
  }
  dst[o++] = '~';
  dst[o++] = '>';
  // The terminating zero is not counted in the length but needs room in dst, which the upper bound
  // includes.
  dst[o] = '\0';
  if (outLen)
    *outLen = o;
  return o;
}
