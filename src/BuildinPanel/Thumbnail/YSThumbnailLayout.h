// The geometry of the thumbnail grid: 15 thumbnail sizes, cells of a
// thumbnail and its label band laid out in as many columns as the width
// allows, centred, right to left for documents that bind on the right.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <cstdint>

class YSThumbnailLayout {
public:
  static constexpr int kSizeCount = 15;
  static constexpr int kDefaultSizeIndex = 5;
  // Gap between cells and the margin round the grid.
  static constexpr double kGap = 5;
  // The label band below the image, with its gap.
  static constexpr double kLabelBand = 20;
  static constexpr double kLabelHeight = 15;
  // Room beside the label's text, 5 each side.
  static constexpr double kLabelExtra = 10;

  // The thumbnail box (points) of a size index, held within the table.
  static QSizeF thumbSize(int index);

  void setSizeIndex(int index);
  int sizeIndex() const { return sizeIndex_; }
  void setRightToLeft(bool r2l) { r2l_ = r2l; }
  bool rightToLeft() const { return r2l_; }
  void setPageCount(int32_t pages) { pages_ = pages < 0 ? 0 : pages; }
  int32_t pageCount() const { return pages_; }

  // Columns for a client width, and the view size (frame) for the client
  // size; updates the column count.
  QSizeF layOut(const QSizeF& client);
  int numCols() const { return numCols_; }
  // The width the grid is centred in.
  void setViewWidth(double width) { viewWidth_ = width; }

  // The cell of a page: the box and its label band.
  QRectF cellRect(int32_t page) const;
  // The page image size fitted into the box; zero for a page without area.
  QSizeF fitPage(double pageWidth, double pageHeight) const;
  // The image of that size centred in the cell above the label band.
  static QRectF imageRect(const QRectF& cell, const QSizeF& image);
  // The label frame of a text width, below the image; empty for no text.
  static QRectF labelRect(const QRectF& cell, const QRectF& image, double textWidth, bool hasText);
  // Pages whose rows meet the rectangle, capped at the last page; false
  // without pages.
  bool pageRange(const QRectF& r, int32_t* first, int32_t* last) const;

private:
  int sizeIndex_ = kDefaultSizeIndex;
  bool r2l_ = false;
  int32_t pages_ = 0;
  int numCols_ = 1;
  double viewWidth_ = 0;
};
