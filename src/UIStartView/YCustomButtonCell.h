// A coloured button whose image and title are moved by edge insets and
// spaced apart by imageTitleSpace, on the side the image position names.
// With zero insets and spacing it lays out and sizes as a plain button.
#pragma once

#include "UIStartView/YButtonCellWithColor.h"

#include <QMarginsF>
#include <QRectF>

class YCustomButtonCell : public YButtonCellWithColor {
  Q_OBJECT
public:
  enum class ImagePosition {
    NoImage,
    ImageOnly,
    Left,
    Right,
    Below,
    Above,
    Leading,
    Trailing,
    Overlaps
  };

  explicit YCustomButtonCell(QWidget* parent = nullptr);

  // top, left, bottom, right in points.
  const QMarginsF& edgeEnsets() const { return edgeInsets_; }
  void setEdgeEnsets(const QMarginsF& insets);
  double imageTitleSpace() const { return imageTitleSpace_; }
  void setImageTitleSpace(double space);
  ImagePosition imagePosition() const { return imagePosition_; }
  void setImagePosition(ImagePosition position);

  // The plain button's rectangles for these bounds.
  QRectF baseImageRectForBounds(const QRectF& bounds) const;
  QRectF baseTitleRectForBounds(const QRectF& bounds) const;
  QRectF imageRectForBounds(const QRectF& bounds) const;
  QRectF titleRectForBounds(const QRectF& bounds) const;
  QSize sizeHint() const override;

protected:
  void drawButton(class QStylePainter& painter, class QStyleOptionButton& option) override;

private:
  bool plain() const;

  QMarginsF edgeInsets_;
  double imageTitleSpace_ = 0;
  ImagePosition imagePosition_ = ImagePosition::Left;
};
