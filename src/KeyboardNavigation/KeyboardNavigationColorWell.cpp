/*
 * Implements a button that shows a colour as a filled swatch in a thin frame. A change of colour
 * triggers a repaint, and after each paint event the focus ring is added on top if the well has
 * the focus and navigation is on.
 */
#include "KeyboardNavigation/KeyboardNavigationColorWell.h"

#include "KeyboardNavigation/KeyboardNavigationFocusRing.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QEvent>
#include <QPainter>

KeyboardNavigationColorWell::KeyboardNavigationColorWell(QWidget* parent) : QAbstractButton(parent)
{
  setFocusPolicy(Qt::StrongFocus);
}

void KeyboardNavigationColorWell::setColor(const QColor& color)
{
  if (mColor == color)
    return;
  mColor = color;
  update();
}

QRectF KeyboardNavigationColorWell::focusRingMaskBounds() const
{
  return QRectF(rect()).adjusted(4, 4, -4, -4);
}

void KeyboardNavigationColorWell::drawFocusRingMask()
{
  if (NSViewClassCheckExt::isNavigationEnabled(this))
    KeyboardNavigationFocusRing::paint(this, focusRingMaskBounds(), 0);
}

bool KeyboardNavigationColorWell::event(QEvent* event)
{
  const bool result = QAbstractButton::event(event);
  if (event->type() == QEvent::Paint && KeyboardNavigationFocusRing::isShown(this))
    drawFocusRingMask();
  return result;
}

void KeyboardNavigationColorWell::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  // The right and bottom insets are one larger because drawRect with a 1 px pen covers one pixel
  // more on those sides. At 44x24 the frame spans 36x16 pixels, and the 30x10 swatch inside it
  // keeps a 2 px gap all round.
  const QRect frame = rect().adjusted(4, 4, -5, -5);
  painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::Mid));
  painter.setBrush(palette().color(QPalette::Button));
  painter.drawRect(frame);
  painter.fillRect(frame.adjusted(3, 3, -2, -2), isEnabled() ? mColor : mColor.lighter(150));
}
