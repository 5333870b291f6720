/*
 * Draws printed sheets into a PDF by forwarding to the engine's sheet writer. The calls nest as
 * StartDocument, StartPage, drawing, EndPage, EndDocument; outside an open page nothing is drawn.
 * Path calls only collect ops_ and coords_, which paint hands over in one go with the colour and
 * width from the top of states_. Drawing reaches the writer through engine, which records the
 * first failure in ok_ and error_, and EndDocument discards the file if there was one.
 */
#include "Print/PDFContext.h"

#include "Common/EngineFrame.h"
#include "Print/PrintSessionInfo.h"
#include "Print/PrintText.h"

#include <folvane/ddsheet.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// With fewer than three components the first is a grey level and is repeated: 0.5 becomes 0.5,
// 0.5, 0.5.
void rgbOf(const PrintColor& c, float out[3])
{
  for (int i = 0; i < 3; ++i)
    out[i] = static_cast<float>(c.count < 3 ? c.c[0] : c.c[i]);
}

} // namespace

PDFContext::~PDFContext()
{
  if (writer_)
    EndDocument();
}

// Does nothing without a writer. A failed body is only recorded, so the void drawing methods need
// no result of their own and callers look at ok_ afterwards.
template <class Body> void PDFContext::engine(Body&& body)
{
  if (writer_ && !CallInEngineFrame(body))
    fail();
}

void PDFContext::fail()
{
  if (ok_)
    error_ = DCGetExceptionErrorCode();
  ok_ = false;
}

// Refuses a second document while one is open, and a dpi of 0 or less, because StartPage divides
// by it. Without info the paper geometry keeps the values it had, zeros in a new object.
bool PDFContext::StartDocument(const QString& path, const PrintSessionInfo* info, int32_t dpi)
{
  if (writer_ || dpi <= 0)
    return false;
  dpi_ = dpi;
  if (info) {
    width_ = static_cast<float>(info->paperWidth);
    height_ = static_cast<float>(info->paperHeight);
    offsetX_ = static_cast<float>(info->imageableX);
    offsetY_ = static_cast<float>(info->imageableY);
    pageWidth_ = static_cast<float>(info->imageableWidth);
    pageHeight_ = static_cast<float>(info->imageableHeight);
  }
  const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  DDSheetWriter w = nullptr;
  ok_ = true;
  error_ = 0;
  if (!CallInEngineFrame([&] { w = DDSheetWriterOpen(file.constData()); })) {
    fail();
    return false;
  }
  // Set only after a successful open, so that after a failure the object counts as closed and can
  // be started again.
  writer_ = w;
  return true;
}

bool PDFContext::StartPage()
{
  if (!writer_ || pageOpen_)
    return false;
  const float s = 72.0f / static_cast<float>(dpi_);
  // Scales device units to points and moves the origin to the imageable corner. At 600 dpi s is
  // 0.12, so x = 600 lands 72 points right of offsetX_.
  const float device[6] = {s, 0, 0, s, offsetX_, offsetY_};
  const float w = width_, h = height_;
  engine([&] { DDSheetWriterBeginSheet(writer_, w, h, device); });
  if (!ok_)
    return false;
  // Must be set before the clip below, which is ignored while no page is open.
  pageOpen_ = true;
  states_.assign(1, State{});
  ops_.clear();
  coords_.clear();
  // Nothing outside the imageable area; the job's resets never undo it.
  CGContextClipToRect(QRectF(0, 0, dpi_ * pageWidth_ / 72.0f, dpi_ * pageHeight_ / 72.0f));
  // Forgetting the count is what protects the page clip: CGContextResetClip stops at zero.
  states_.back().clips = 0;
  return ok_;
}

// Gives true even when the engine fails; the failure stays in ok_ for EndDocument to act on.
bool PDFContext::EndPage()
{
  if (!pageOpen_)
    return true;
  pageOpen_ = false;
  engine([&] { DDSheetWriterEndSheet(writer_); });
  return true;
}

bool PDFContext::EndDocument()
{
  if (!writer_)
    return true;
  // Closes a sheet still open, and comes before the test of ok_ because ending the sheet can
  // itself fail.
  EndPage();
  DDSheetWriter w = writer_;
  // Cleared before the writer is closed or aborted, so neither a second call nor the destructor
  // touches it again.
  writer_ = nullptr;
  if (!ok_) {
    DDSheetWriterAbort(w);
    return false;
  }
  if (CallInEngineFrame([&] { DDSheetWriterClose(w); }))
    return true;
  fail();
  return false;
}

void PDFContext::Abort()
{
  DDSheetWriterAbort(writer_);
  writer_ = nullptr;
  pageOpen_ = false;
}

bool PDFContext::PlacePage(DDPage page, const _t_DDPrintParams& p)
{
  if (!pageOpen_)
    return false;
  engine([&] { DDSheetWriterPlacePage(writer_, page, &p); });
  return ok_;
}

void PDFContext::SetSheetRotation(int32_t rotate)
{
  if (pageOpen_)
    engine([&] { DDSheetWriterSetSheetRotation(writer_, rotate); });
}

void PDFContext::CGContextSaveGState()
{
  // The copy inherits colours and width but starts with no clips of its own, so a restore undoes
  // just the clips made after this save.
  State s = states_.back();
  s.clips = 0;
  states_.push_back(s);
}

void PDFContext::CGContextRestoreGState()
{
  if (states_.size() <= 1)
    return;
  while (states_.back().clips > 0)
    CGContextResetClip();
  states_.pop_back();
}

void PDFContext::CGContextSetStrokeColorWithColor(const PrintColor& color)
{
  states_.back().stroke = color;
}

void PDFContext::CGContextSetFillColorWithColor(const PrintColor& color)
{
  states_.back().fill = color;
}

void PDFContext::CGContextSetLineWidth(double width)
{
  states_.back().lineWidth = width;
}

void PDFContext::CGContextBeginPath()
{
  ops_.clear();
  coords_.clear();
}

// Uses up the current path, even when no page is open and nothing is drawn. The mode picks the
// fill or the stroke colour.
void PDFContext::paint(int32_t mode)
{
  if (pageOpen_ && !ops_.empty()) {
    const State& s = states_.back();
    float rgb[3];
    rgbOf(mode == DD_SHEET_FILL ? s.fill : s.stroke, rgb);
    const auto width = static_cast<float>(s.lineWidth);
    engine([&] {
      DDSheetWriterDrawPath(writer_, ops_.data(), static_cast<int32_t>(ops_.size()), coords_.data(),
                            static_cast<int32_t>(coords_.size()), mode, rgb, width);
    });
  }
  CGContextBeginPath();
}

void PDFContext::CGContextStrokePath()
{
  paint(DD_SHEET_STROKE);
}

void PDFContext::CGContextClipToRect(const QRectF& r)
{
  if (!pageOpen_)
    return;
  // QRectF's bottom() is y + height, the larger y, and goes second: a rectangle at y 10 with
  // height 20 passes 30 second and 10 last.
  const _t_DURealRect rect{static_cast<float>(r.left()), static_cast<float>(r.bottom()),
                           static_cast<float>(r.right()), static_cast<float>(r.top())};
  engine([&] { DDSheetWriterClipRect(writer_, &rect); });
  ++states_.back().clips;
}

void PDFContext::CGContextResetClip()
{
  if (!pageOpen_ || states_.back().clips == 0)
    return;
  --states_.back().clips;
  engine([&] { DDSheetWriterResetClip(writer_); });
}

void PDFContext::addRectPath(const QRectF& r)
{
  CGContextMoveToPoint(r.x(), r.y());
  CGContextAddLineToPoint(r.x() + r.width(), r.y());
  CGContextAddLineToPoint(r.x() + r.width(), r.y() + r.height());
  CGContextAddLineToPoint(r.x(), r.y() + r.height());
  // A close takes no coordinates, so a rectangle is five ops but only eight floats.
  ops_.push_back(DD_SHEET_CLOSE);
}

void PDFContext::CGContextAddRect(const QRectF& r)
{
  addRectPath(r);
}

void PDFContext::CGContextMoveToPoint(double x, double y)
{
  ops_.push_back(DD_SHEET_MOVE);
  coords_.insert(coords_.end(), {static_cast<float>(x), static_cast<float>(y)});
}

void PDFContext::CGContextAddLineToPoint(double x, double y)
{
  ops_.push_back(DD_SHEET_LINE);
  coords_.insert(coords_.end(), {static_cast<float>(x), static_cast<float>(y)});
}

// The points become a closed outline: three of them give a move, two lines and a close. An empty
// list leaves the path as it was.
void PDFContext::CGContextAddLines(const QPointF* points, size_t count)
{
  if (!points || count == 0)
    return;
  CGContextMoveToPoint(points[0].x(), points[0].y());
  for (size_t i = 1; i < count; ++i)
    CGContextAddLineToPoint(points[i].x(), points[i].y());
  ops_.push_back(DD_SHEET_CLOSE);
}

void PDFContext::CGContextFillRect(const QRectF& r)
{
  std::vector<uint8_t> ops;
  std::vector<float> coords;
  // paint works on the members and then empties them, so the caller's unfinished path is parked in
  // the locals meanwhile.
  ops.swap(ops_);
  coords.swap(coords_);
  addRectPath(r);
  paint(DD_SHEET_FILL);
  ops_.swap(ops); // the current path stays
  coords_.swap(coords);
}

// Only the corner of r is used; the size is the pixel count, one pixel to a drawing unit.
void PDFContext::CGContextDrawImage(const QRectF& r, const QImage& image)
{
  CGContextDrawImageInRect(QRectF(r.topLeft(), QSizeF(image.width(), image.height())), image);
}

void PDFContext::CGContextDrawImageInRect(const QRectF& r, const QImage& image)
{
  if (!pageOpen_ || image.isNull())
    return;
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  const _t_DURealRect rect{static_cast<float>(r.x()), static_cast<float>(r.y() + r.height()),
                           static_cast<float>(r.x() + r.width()), static_cast<float>(r.y())};
  engine([&] {
    DDSheetWriterDrawImage(writer_, rgba.constBits(), rgba.width(), rgba.height(),
                           static_cast<int32_t>(rgba.bytesPerLine()), &rect);
  });
}

void PDFContext::CGContextDrawText(const QRectF& r, const QString& text, const QFont& font)
{
  if (text.isEmpty())
    return;
  std::vector<uint8_t> ops;
  std::vector<float> coords;
  ops.swap(ops_);
  coords.swap(coords_);
  for (const PrintText::OutlineElement& e : PrintText::TextOutline(r, text, font)) {
    ops_.push_back(e.kind == PrintText::OutlineElement::kMove   ? DD_SHEET_MOVE
                   : e.kind == PrintText::OutlineElement::kLine ? DD_SHEET_LINE
                                                                : DD_SHEET_CURVE);
    // A curve carries two control points and its end, six floats, while a move or a line carries
    // one point. The counts must fit the op, as the writer gets both arrays side by side.
    const int n = e.kind == PrintText::OutlineElement::kCurve ? 3 : 1;
    for (int k = 0; k < n; ++k)
      coords_.insert(coords_.end(),
                     {static_cast<float>(e.p[k].x()), static_cast<float>(e.p[k].y())});
  }
  paint(DD_SHEET_FILL);
  ops_.swap(ops);
  coords_.swap(coords);
}
