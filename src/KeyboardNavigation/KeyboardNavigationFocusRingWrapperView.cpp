/*
 * Paints a focus ring on behalf of the contained view, whose focus and navigation state decide
 * whether it shows. The overlay takes neither mouse events nor focus and paints no background, so
 * the view beneath stays usable and visible.
 */
#include "KeyboardNavigation/KeyboardNavigationFocusRingWrapperView.h"

#include "KeyboardNavigation/KeyboardNavigationFocusRing.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

KeyboardNavigationFocusRingWrapperView::KeyboardNavigationFocusRingWrapperView(QWidget* parent)
    : QWidget(parent)
{
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

bool KeyboardNavigationFocusRingWrapperView::isNavigationEnabled() const
{
  return NSViewClassCheckExt::isNavigationEnabled(mContainedView);
}

void KeyboardNavigationFocusRingWrapperView::paintEvent(QPaintEvent*)
{
  if (!mContainedView || mContainedView->window()->focusWidget() != mContainedView ||
      !isNavigationEnabled())
    return;
  KeyboardNavigationFocusRing::paint(this, QRectF(rect()).adjusted(2, 2, -2, -2), 4);
}
