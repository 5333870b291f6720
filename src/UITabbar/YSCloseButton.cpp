/*
 * Draws the close cross, over a filled and framed square while the mouse is inside.
 */
#include "UITabbar/YSCloseButton.h"

#include "Common/LifetimeLog.h"
#include "UIUtil/YSColor.h"

#include <QPainter>

YSCloseButton::YSCloseButton(const QSizeF& size, QWidget* parent)
    : YSTabGlyphButton(size, QStringLiteral("tooltip_closetab"), parent)
{}

YSCloseButton::~YSCloseButton()
{
  qCDebug(lcLifetime, "YSCloseButton is being deallocated");
}

void YSCloseButton::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QRectF bounds = rect();
  if (_bMouseIn) {
    painter.fillRect(bounds, YSColor::tabCloseBtnHighlightColor().resolve(this));
    painter.setPen(QPen(YSColor::tabCloseBtnHighlightBorderColor().resolve(this), 1));
    // Half a pixel of inset centres the one-pixel pen on whole pixels: a 16-wide button gets its
    // frame from 0.5 to 15.5.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(YSColor::tabCloseBtnTextColor().resolve(this), 1));
  // A quarter of the width is the inset on both axes, 4 for a width of 16.
  const double q = bounds.width() * 0.25;
  painter.drawLine(QPointF(bounds.left() + q, bounds.top() + q),
                   QPointF(bounds.right() + 1 - q, bounds.bottom() + 1 - q));
  painter.drawLine(QPointF(bounds.left() + q, bounds.bottom() + 1 - q),
                   QPointF(bounds.right() + 1 - q, bounds.top() + q));
  // Ended by hand so that this painter is no longer active when the focus ring is painted.
  painter.end();
  paintFocusRing();
}
