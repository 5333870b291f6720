// Sheets written as a vector PDF file through the engine's sheet writer:
// every sheet has the paper as media box and the drawing space of the
// output context (imageable origin, 72 / R, clipped to the imageable area).
#pragma once

#include "Print/CGContextImpl.h"

#include <folvane/types.h>

#include <vector>

struct PrintSessionInfo;
struct _t_DDSheetWriter;

class PDFContext : public CGContextImpl {
public:
  PDFContext() = default;
  // A file still open is finished.
  ~PDFContext() override;
  PDFContext(const PDFContext&) = delete;
  PDFContext& operator=(const PDFContext&) = delete;

  // The file is written beside path and takes its place at EndDocument.
  bool StartDocument(const QString& path, const PrintSessionInfo* info, int32_t dpi);
  bool StartPage();
  bool EndPage();
  // False when the file could not be finished (the target is then untouched).
  bool EndDocument();
  // Drops what was written; the target is untouched.
  void Abort();
  CGContextImpl* CurrentPageContext() { return pageOpen_ ? this : nullptr; }
  // The page as vectors; p's matrix maps user space to the drawing space.
  bool PlacePage(DDPage page, const _t_DDPrintParams& p);
  // How viewers turn the open sheet (its /Rotate); the drawing space stays.
  void SetSheetRotation(int32_t rotate);
  // False once an engine call failed.
  bool ok() const { return ok_; }
  // The engine's code of the first failure; 0 while none failed.
  DUErrorCode error() const { return error_; }

  int32_t mPDFDpi() const { return dpi_; }
  float mPDFWidth() const { return width_; }
  float mPDFHeight() const { return height_; }
  float mOffsetX() const { return offsetX_; }
  float mOffsetY() const { return offsetY_; }
  float mPageWidth() const { return pageWidth_; }
  float mPageHeight() const { return pageHeight_; }

  void CGContextSaveGState() override;
  void CGContextRestoreGState() override;
  void CGContextSetStrokeColorWithColor(const PrintColor& color) override;
  void CGContextSetFillColorWithColor(const PrintColor& color) override;
  void CGContextSetLineWidth(double width) override;
  void CGContextBeginPath() override;
  void CGContextStrokePath() override;
  void CGContextClipToRect(const QRectF& r) override;
  void CGContextResetClip() override;
  void CGContextAddRect(const QRectF& r) override;
  void CGContextMoveToPoint(double x, double y) override;
  void CGContextAddLineToPoint(double x, double y) override;
  void CGContextAddLines(const QPointF* points, size_t count) override;
  void CGContextFillRect(const QRectF& r) override;
  void CGContextDrawImage(const QRectF& r, const QImage& image) override;
  void CGContextDrawImageInRect(const QRectF& r, const QImage& image) override;
  void CGContextDrawText(const QRectF& r, const QString& text, const QFont& font) override;

private:
  struct State {
    PrintColor stroke;
    PrintColor fill;
    double lineWidth = 1;
    int clips = 0;
  };
  template <class Body> void engine(Body&& body);
  // Keeps the code of the first failure.
  void fail();
  void paint(int32_t mode);
  void addRectPath(const QRectF& r);

  _t_DDSheetWriter* writer_ = nullptr;
  bool pageOpen_ = false;
  bool ok_ = true;
  DUErrorCode error_ = 0;
  int32_t dpi_ = 0;
  float width_ = 0, height_ = 0, offsetX_ = 0, offsetY_ = 0, pageWidth_ = 0, pageHeight_ = 0;
  std::vector<State> states_{State{}};
  std::vector<uint8_t> ops_;
  std::vector<float> coords_;
};
