/*
 * Decides whether a view should show a focus ring and draws it as a rounded outline in the
 * palette's highlight colour. Callers test isShown and the navigation state themselves; only
 * paintInsideButton makes its own check before painting.
 */
#include "KeyboardNavigation/KeyboardNavigationFocusRing.h"

#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace KeyboardNavigationFocusRing {

namespace {
constexpr qreal kRingWidth = 3.0;
}

bool isShown(const QWidget* view)
{
  return view && view->window()->focusWidget() == view &&
         NSViewClassCheckExt::focusRingType(view) != NSViewClassCheckExt::FocusRingTypeNone;
}

void paint(QWidget* view, const QRectF& shape, qreal radius)
{
  if (shape.isEmpty())
    return;
  QPainter painter(view);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor color = view->palette().color(QPalette::Highlight);
  painter.setPen(QPen(color, kRingWidth));
  painter.setBrush(Qt::NoBrush);
  // The ring lies just outside the shape.
  const qreal out = kRingWidth / 2;
  // The pen is centred on its path, so moving the path out by 1.5 px puts the ring's inner edge on
  // the shape and its outer edge 3 px away. The radius grows by the same amount to keep the
  // corners parallel.
  painter.drawRoundedRect(shape.adjusted(-out, -out, out, out), radius + out, radius + out);
}

void paintInsideButton(QWidget* button)
{
  if (button->hasFocus() && NSViewClassCheckExt::isNavigationEnabled(button))
    paint(button, QRectF(button->rect()).adjusted(2, 2, -2, -2), 0);
}

} // namespace KeyboardNavigationFocusRing
