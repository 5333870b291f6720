/*
 * Builds the popover for one poster tile. Create copies its arguments into a new widget, then
 * viewDidLoad makes that widget a popup, adds the drawing view and fixes the size. The copies must
 * be in place first, because both the view and the size come from them. Hiding the popover emits
 * closed.
 */
#include "Print/TilePageViewController.h"

#include "Print/TilePageView.h"

#include <QVBoxLayout>

TilePageViewController* TilePageViewController::Create(CYPreviewWnd* parent, int32_t page,
                                                       int32_t cols, int32_t rows, int32_t col,
                                                       int32_t row, bool turned,
                                                       const PrintDCInfo_s* dcInfo,
                                                       const tagPOINT* anchor, const tagRECT* tile)
{
  // Created without a Qt parent, so WA_DeleteOnClose is what frees it.
  auto* controller = new TilePageViewController;
  controller->mParent = parent;
  controller->mPageNo = page;
  controller->mCx = cols;
  controller->mCy = rows;
  controller->mX = col;
  controller->mY = row;
  controller->mRotate = turned;
  // A null pointer leaves the member at its default, so viewDidLoad can pass on the members'
  // addresses without a check.
  if (dcInfo)
    controller->mDCInfo = *dcInfo;
  if (anchor)
    controller->mPt = *anchor;
  if (tile)
    controller->mRect = *tile;
  controller->viewDidLoad();
  return controller;
}

tagRECT TilePageViewController::GetWndRect() const
{
  return TilePageView::GetWndRect(mDCInfo, mPt);
}

void TilePageViewController::viewDidLoad()
{
  setObjectName(QStringLiteral("TilePageViewController"));
  setWindowFlags(Qt::Popup);
  setAttribute(Qt::WA_DeleteOnClose);
  // A grey surround around the sheet.
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, Qt::gray);
  setPalette(grey);
  tilePageView_ = new TilePageView(this);
  tilePageView_->Initialize(mParent, mPageNo, mCx, mCy, mX, mY, mRotate, &mDCInfo, &mPt, &mRect);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tilePageView_);
  const tagRECT size = GetWndRect();
  // y runs upward in this rectangle: (0, 300, 200, 0) gives a popover 200 wide and 300 high.
  setFixedSize(int(size.right - size.left), int(size.top - size.bottom));
}

void TilePageViewController::hideEvent(QHideEvent* event)
{
  QWidget::hideEvent(event);
  emit closed();
}
