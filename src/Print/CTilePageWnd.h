// The drawing of one poster tile as it will print: the part of the enlarged
// page that falls on the sheet, with its cut marks, in view units.
#pragma once

#include "Print/PrintDCInfo.h"
#include "Print/PrintGeometry.h"

#include <cstdint>

class CYPreviewWnd;
class QPainter;
struct PrintInfo;

class CTilePageWnd {
public:
  void Create(CYPreviewWnd* parent, int32_t page, int32_t cols, int32_t rows, int32_t col,
              int32_t row, bool turned, const PrintDCInfo_s* dcInfo, const tagPOINT* anchor,
              const tagRECT* tile);
  // The popover's size for the paper: (0, height, width, 0).
  static tagRECT GetWndRect(const PrintDCInfo_s& dcInfo, const tagPOINT& anchor);
  // area: (0, height, width, 0) of the view.
  void OnPaint(QPainter& context, const tagRECT& area);

  // Cut and overlap mark bars of the last drawing, in view units (y up).
  int32_t markBars() const { return markBars_; }

private:
  void DrawCutMark(QPainter& context, const tagRECT& outer, const tagRECT& inner,
                   float unitsPerInch, float viewHeight);

  int32_t mPageNo = 0;
  int32_t mCx = 1, mCy = 1, mX = 0, mY = 0;
  bool mRotate = false;
  PrintDCInfo_s mDCInfo{};
  tagRECT mRect;
  CYPreviewWnd* mParent = nullptr;
  PrintInfo* mPrintData = nullptr;
  tagRECT mWndRect;
  int32_t markBars_ = 0;
};
