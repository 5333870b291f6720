/*
 * Computes where cells, images and labels go in the thumbnail grid, without touching widgets or
 * documents. layOut sets the column count and view width that the cell arithmetic rests on, so it
 * has to run again after the page count, size index or client width changes. Going from a page to
 * its image takes cellRect, fitPage and imageRect in that order.
 */
#include "BuildinPanel/Thumbnail/YSThumbnailLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Row 0 is wider than row 1 and lower than it is wide.
constexpr int kSizes[YSThumbnailLayout::kSizeCount][2] = {
    {39, 34},   {36, 43},   {45, 54},   {56, 67},   {70, 84},   {88, 105},  {110, 131}, {132, 157},
    {158, 189}, {190, 226}, {228, 272}, {274, 326}, {328, 391}, {473, 563}, {681, 811}};

} // namespace

QSizeF YSThumbnailLayout::thumbSize(int index)
{
  const int i = std::clamp(index, 0, kSizeCount - 1);
  return QSizeF(kSizes[i][0], kSizes[i][1]);
}

void YSThumbnailLayout::setSizeIndex(int index)
{
  sizeIndex_ = std::clamp(index, 0, kSizeCount - 1);
}

QSizeF YSThumbnailLayout::layOut(const QSizeF& client)
{
  const QSizeF box = thumbSize(sizeIndex_);
  // At size index 5 (88 wide) a client width of 300 gives 300 / 93, so 3 columns; a client
  // narrower than one cell still gets one.
  numCols_ = std::max(1, static_cast<int>(client.width() / (box.width() + kGap)));
  const int32_t rows = (pages_ + numCols_ - 1) / numCols_;
  const QSizeF frame(std::max(client.width(), numCols_ * (box.width() + kGap) + kGap) - 1,
                     std::max(client.height(), rows * (box.height() + kLabelBand + kGap) + kGap) -
                         1);
  viewWidth_ = frame.width();
  return frame;
}

QRectF YSThumbnailLayout::cellRect(int32_t page) const
{
  const QSizeF box = thumbSize(sizeIndex_);
  const int32_t row = page / numCols_;
  int32_t column = page % numCols_;
  if (r2l_)
    column = std::max(0, numCols_ - 1 - column);
  // Half the width left over: a view of 299 with 3 columns of 93 leaves 15, so the grid moves
  // right by 7.5.
  const double margin = std::max(0.0, (viewWidth_ - numCols_ * (box.width() + kGap) - kGap) / 2);
  return QRectF(column * (box.width() + kGap) + kGap + margin,
                row * (box.height() + kLabelBand + kGap) + kGap, box.width(),
                box.height() + kLabelBand);
}

QSizeF YSThumbnailLayout::fitPage(double pageWidth, double pageHeight) const
{
  // A page without area (or an engine failure) has no image.
  if (!(pageWidth > 0) || !(pageHeight > 0))
    return QSizeF(0, 0);
  const QSizeF box = thumbSize(sizeIndex_);
  const float s = std::min(static_cast<float>(box.width() / pageWidth),
                           static_cast<float>(box.height() / pageHeight));
  // The single-precision scale can round up, so the product is held to the box.
  return QSizeF(std::min(pageWidth * s, box.width()), std::min(pageHeight * s, box.height()));
}

QRectF YSThumbnailLayout::imageRect(const QRectF& cell, const QSizeF& image)
{
  const double x = cell.center().x() - image.width() / 2;
  const double y = (cell.top() + cell.bottom() - kLabelBand) / 2 - image.height() / 2;
  return QRectF(x, y, image.width(), image.height());
}

QRectF YSThumbnailLayout::labelRect(const QRectF& cell, const QRectF& image, double textWidth,
                                    bool hasText)
{
  if (!hasText)
    return QRectF();
  const double width = std::min(textWidth + kLabelExtra, cell.width());
  return QRectF(cell.center().x() - width / 2, image.bottom() + kGap, width, kLabelHeight);
}

bool YSThumbnailLayout::pageRange(const QRectF& r, int32_t* first, int32_t* last) const
{
  if (!first && !last)
    return false;
  const double pitch = thumbSize(sizeIndex_).height() + kLabelBand + kGap;
  // Without pages this is -1, which caps both ends and leaves callers that start at page 0 an
  // empty loop.
  const int32_t lastPage = pages_ - 1;
  // With a pitch of 130 and 3 columns, a rectangle from 200 to 400 gives pages 3 to 11.
  if (last)
    *last = std::min<int32_t>(
        lastPage, numCols_ * (static_cast<int32_t>(std::ceil(r.bottom() + kGap) / pitch) + 1) - 1);
  if (first)
    *first = std::min<int32_t>(
        lastPage, numCols_ * static_cast<int32_t>(std::floor(std::abs(r.top() - kGap) / pitch)));
  return true;
}
