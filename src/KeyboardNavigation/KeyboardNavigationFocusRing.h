// Our own focus rings: Qt has no system ring, so the controls that shape
// their ring draw it themselves, and only while navigation shows rings.
#pragma once

#include <QRectF>

class QWidget;

namespace KeyboardNavigationFocusRing {

// The view holds its window's focus and its ring type is not "none".
bool isShown(const QWidget* view);
// Draws the ring around `shape` on the view, after the view's own painting.
void paint(QWidget* view, const QRectF& shape, qreal radius);
// The ring of a small button, 2 points inside its bounds, drawn only while
// it has the focus and keyboard navigation is on.
void paintInsideButton(QWidget* button);

} // namespace KeyboardNavigationFocusRing
