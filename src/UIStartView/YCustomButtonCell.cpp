/*
 * Lays out and paints a button's image and title with edge insets and a gap between them. The base
 * rectangles put the image at the left and give the title the rest; the final ones shift these
 * according to the image position. sizeHint() grows the inherited size to match, and drawButton()
 * paints into the final rectangles. With no insets and no spacing, both leave the work to the base
 * class.
 */
#include "UIStartView/YCustomButtonCell.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

YCustomButtonCell::YCustomButtonCell(QWidget* parent) : YButtonCellWithColor(parent) {}

void YCustomButtonCell::setEdgeEnsets(const QMarginsF& insets)
{
  edgeInsets_ = insets;
  updateGeometry();
  update();
}

void YCustomButtonCell::setImageTitleSpace(double space)
{
  imageTitleSpace_ = space;
  updateGeometry();
  update();
}

void YCustomButtonCell::setImagePosition(ImagePosition position)
{
  imagePosition_ = position;
  updateGeometry();
  update();
}

bool YCustomButtonCell::plain() const
{
  // The image position need not be tested: without insets and spacing it shifts nothing.
  return edgeInsets_.isNull() && imageTitleSpace_ == 0;
}

QRectF YCustomButtonCell::baseImageRectForBounds(const QRectF& bounds) const
{
  // With zero width here, the title of a button without an icon starts at the left edge of bounds.
  if (icon().isNull())
    return QRectF(bounds.topLeft(), QSizeF(0, 0));
  const QSizeF size = iconSize();
  return QRectF(bounds.left(), bounds.top() + (bounds.height() - size.height()) / 2, size.width(),
                size.height());
}

QRectF YCustomButtonCell::baseTitleRectForBounds(const QRectF& bounds) const
{
  const QRectF image = baseImageRectForBounds(bounds);
  return QRectF(image.right(), bounds.top(), bounds.right() - image.right(), bounds.height());
}

QRectF YCustomButtonCell::imageRectForBounds(const QRectF& bounds) const
{
  QRectF r = baseImageRectForBounds(bounds);
  switch (imagePosition_) {
  // Only the inset on the named side moves the image, and its size stays the same.
  case ImagePosition::Left:
  case ImagePosition::Leading:
    r.moveLeft(r.x() + edgeInsets_.left());
    break;
  case ImagePosition::Right:
  case ImagePosition::Trailing:
    r.moveLeft(r.x() - edgeInsets_.right());
    break;
  case ImagePosition::Below:
    r.moveTop(r.y() - edgeInsets_.bottom());
    break;
  case ImagePosition::Above:
    r.moveTop(r.y() + edgeInsets_.top());
    break;
  default:
    break;
  }
  return r;
}

QRectF YCustomButtonCell::titleRectForBounds(const QRectF& bounds) const
{
  const QRectF r = baseTitleRectForBounds(bounds);
  const double top = edgeInsets_.top(), left = edgeInsets_.left(), bottom = edgeInsets_.bottom(),
               right = edgeInsets_.right(), s = imageTitleSpace_;
  switch (imagePosition_) {
  case ImagePosition::Left:
  case ImagePosition::Leading:
    // With bounds 100 wide, a 16 wide icon, insets of 4 left and 6 right and a space of 5, the
    // base title starts at 16 and is 84 wide. It becomes x 25 and width 69, so it begins 5 after
    // the image's right edge at 20 and ends at 94, 6 short of the bounds.
    return QRectF(r.x() + left + s, r.y() + top, r.width() - left - right - s,
                  r.height() - top - bottom);
  case ImagePosition::Right:
  case ImagePosition::Trailing:
    return QRectF(r.x() - right - s, r.y() + top, r.width() - left - right - s,
                  r.height() - top - bottom);
  case ImagePosition::Below:
    return QRectF(r.x() + left, r.y() - bottom - s, r.width() - left - right,
                  r.height() - top - bottom - s);
  case ImagePosition::Above:
    return QRectF(r.x() + left, r.y() + top + s, r.width() - left - right,
                  r.height() - top - bottom - s);
  default:
    return r;
  }
}

QSize YCustomButtonCell::sizeHint() const
{
  const QSize base = YButtonCellWithColor::sizeHint();
  if (plain())
    return base;
  // The spacing counts only along the axis that separates image and title. A base of 80 by 24 with
  // those insets and a space of 5 gives 95 by 24 for Left.
  double width = base.width() + edgeInsets_.left() + edgeInsets_.right();
  double height = base.height() + edgeInsets_.top() + edgeInsets_.bottom();
  switch (imagePosition_) {
  case ImagePosition::Left:
  case ImagePosition::Right:
  case ImagePosition::Leading:
  case ImagePosition::Trailing:
    width += imageTitleSpace_;
    break;
  case ImagePosition::Below:
  case ImagePosition::Above:
    height += imageTitleSpace_;
    break;
  default:
    break;
  }
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void YCustomButtonCell::drawButton(QStylePainter& painter, QStyleOptionButton& option)
{
  if (plain()) {
    YButtonCellWithColor::drawButton(painter, option);
    return;
  }
  // The face as usual, then the image and the title where the insets put them.
  QStyleOptionButton face = option;
  // Text and icon are emptied only in the copy, so the style draws the bare face while option
  // still supplies both for the steps below.
  face.text.clear();
  face.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButtonBevel, face);
  const QRectF bounds = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (!option.icon.isNull())
    option.icon.paint(&painter, imageRectForBounds(bounds).toRect());
  painter.drawItemText(titleRectForBounds(bounds).toRect(), Qt::AlignCenter, option.palette,
                       isEnabled(), option.text, QPalette::ButtonText);
}
