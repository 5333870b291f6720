// The application's PostScript generator: a program with document
// structuring comments written into a file the output context opened.
#pragma once

#include "Print/CGContextImpl.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PrintSessionInfo;

class PSContext : public CGContextImpl {
public:
  // Keeps the open file (never closed here), the print information
  // (borrowed; null means zero imageable bounds) and R; writes the header.
  bool StartDocument(FILE* file, const PrintSessionInfo* info, int32_t dpi);
  bool StartPage();
  bool EndPage();
  bool EndDocument();
  // PostScript output has no page context.
  CGContextImpl* CurrentPageContext() const { return nullptr; }
  // False once any write to the file failed.
  bool ok() const { return ok_; }
  // The system's error number of the first failed write; 0 while none.
  int error() const { return error_; }
  int32_t mPageNumber() const { return pageNumber_; }
  void setMInfo(const PrintSessionInfo* info) { info_ = info; }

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

  // With a null destination they answer the capacity to reserve; otherwise
  // the bytes written (ASCII85: up to the end marker, without the NUL).
  static size_t ASCII85Encode(const uint8_t* src, size_t count, char* dst, size_t* outLen);
  static size_t RunLengthEncode(const uint8_t* src, size_t count, uint8_t* dst, size_t* outLen);

  // A DSC comment value: one line of printable ASCII.
  static std::string DscValue(const std::string& text);

private:
  void line(const std::string& text);
  void writeRaw(const char* data, size_t n);
  void fail();
  void point(const char* op, double x, double y);
  void rectPath(const QRectF& r);
  void setColor(const PrintColor& color);

  FILE* file_ = nullptr;
  const PrintSessionInfo* info_ = nullptr;
  int32_t dpi_ = 0;
  int32_t pageNumber_ = -1;
  bool ok_ = true;
  int error_ = 0;
  // Clips in force, per saved graphics state (the innermost last).
  std::vector<int> clips_{0};
};
