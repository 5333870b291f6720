// The poster tile popover: a transient window beside the preview showing
// the clicked tile as it will print.
#pragma once

#include "Print/PrintDCInfo.h"
#include "Print/PrintGeometry.h"

#include <QWidget>

#include <cstdint>

class CYPreviewWnd;
class TilePageView;

class TilePageViewController : public QWidget {
  Q_OBJECT

public:
  static TilePageViewController* Create(CYPreviewWnd* parent, int32_t page, int32_t cols,
                                        int32_t rows, int32_t col, int32_t row, bool turned,
                                        const PrintDCInfo_s* dcInfo, const tagPOINT* anchor,
                                        const tagRECT* tile);
  // (0, height, width, 0) of the popover's content.
  tagRECT GetWndRect() const;
  TilePageView* tilePageView() const { return tilePageView_; }

signals:
  // The popover went away (a click elsewhere closes it).
  void closed();

protected:
  void hideEvent(QHideEvent* event) override;

private:
  TilePageViewController() = default;
  void viewDidLoad();

  CYPreviewWnd* mParent = nullptr;
  int32_t mPageNo = 0;
  int32_t mCx = 1, mCy = 1, mX = 0, mY = 0;
  bool mRotate = false;
  PrintDCInfo_s mDCInfo{};
  tagPOINT mPt;
  tagRECT mRect;
  TilePageView* tilePageView_ = nullptr;
};
