/*
 * A focusable container that paints its ring itself, after Qt has handled the paint event, and
 * only while the ring is shown and navigation is enabled.
 */
#include "KeyboardNavigation/ViewWithFocusRing.h"

#include "KeyboardNavigation/KeyboardNavigationFocusRing.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QEvent>
#include <QVBoxLayout>

ViewWithFocusRing::ViewWithFocusRing(QWidget* parent) : QWidget(parent)
{
  setFocusPolicy(Qt::StrongFocus);
  NSViewClassCheckExt::setFocusRingType(this, NSViewClassCheckExt::FocusRingTypeExterior);
}

void ViewWithFocusRing::addOnlySubView(QWidget* view)
{
  // The layout is made on the first call and reused by later ones.
  if (!layout()) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
  }
  layout()->addWidget(view);
}

QRectF ViewWithFocusRing::focusRingMaskBounds() const
{
  // A container of 100 by 40 gives a mask of 92 by 32 at (4, 4).
  return QRectF(rect()).adjusted(4, 4, -4, -4);
}

void ViewWithFocusRing::drawFocusRingMask()
{
  if (NSViewClassCheckExt::isNavigationEnabled(this))
    KeyboardNavigationFocusRing::paint(this, focusRingMaskBounds(), 0);
}

bool ViewWithFocusRing::event(QEvent* event)
{
  // The base class must run first, or its painting would cover the ring.
  const bool result = QWidget::event(event);
  if (event->type() == QEvent::Paint && KeyboardNavigationFocusRing::isShown(this))
    drawFocusRingMask();
  return result;
}
