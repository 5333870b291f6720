/*
 * Draws a plus on a fill that changes while the mouse is inside, taking its two arms from static
 * helpers that depend only on the rectangle given.
 */
#include "UITabbar/YSNewButton.h"

#include "Common/LifetimeLog.h"
#include "UIUtil/YSColor.h"

#include <QPainter>

#include <algorithm>
YSNewButton::YSNewButton(const QSizeF& size, QWidget* parent)
    : YSTabGlyphButton(size, QStringLiteral("tooltip_blankpdf"), parent)
{}

YSNewButton::~YSNewButton()
{
  qCDebug(lcLifetime, "YSNewButton is being deallocated");
}

QLineF YSNewButton::horizontalArm(const QRectF& bounds)
{
  // The shorter side sets the length, so both arms match on an oblong button: 20 by 30 gives half
  // = 4.5, and this arm runs from x 5.5 to 14.5 at y 15.
  const double half = std::min(bounds.width(), bounds.height()) * 0.45 / 2;
  const QPointF c = bounds.center();
  return QLineF(c.x() - half, c.y(), c.x() + half, c.y());
}

QLineF YSNewButton::verticalArm(const QRectF& bounds)
{
  const double half = std::min(bounds.width(), bounds.height()) * 0.45 / 2;
  const QPointF c = bounds.center();
  return QLineF(c.x(), c.y() - half, c.x(), c.y() + half);
}

void YSNewButton::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QRectF bounds = rect();
  painter.fillRect(
      bounds, (_bMouseIn ? YSColor::tabBtnHighlightColor() : YSColor::tabBtnColor()).resolve(this));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(YSColor::tabNewBtnTextColor().resolve(this), 2));
  painter.drawLine(horizontalArm(bounds));
  painter.drawLine(verticalArm(bounds));
  // The painter must be finished before the focus ring is painted on the same widget.
  painter.end();
  paintFocusRing();
}
