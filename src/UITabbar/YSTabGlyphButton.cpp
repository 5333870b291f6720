/*
 * Repaints a fixed-size button as the mouse enters and leaves, leaving the glyph to a subclass's
 * paintEvent, which can test isMouseIn and draw the ring with paintFocusRing.
 */
#include "UITabbar/YSTabGlyphButton.h"

#include "Common/LocalizedString.h"
#include "KeyboardNavigation/KeyboardNavigationFocusRing.h"

#include <QKeyEvent>

YSTabGlyphButton::YSTabGlyphButton(const QSizeF& size, const QString& toolTipKey, QWidget* parent)
    : QAbstractButton(parent)
{
  setFixedSize(qRound(size.width()), qRound(size.height()));
  setToolTip(LocalizedString::Lookup(toolTipKey));
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::TabFocus);
}

QSize YSTabGlyphButton::sizeHint() const
{
  return size();
}

void YSTabGlyphButton::paintFocusRing()
{
  KeyboardNavigationFocusRing::paintInsideButton(this);
}

void YSTabGlyphButton::enterEvent(QEnterEvent* event)
{
  _bMouseIn = true;
  update();
  QAbstractButton::enterEvent(event);
}

void YSTabGlyphButton::leaveEvent(QEvent* event)
{
  _bMouseIn = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void YSTabGlyphButton::keyPressEvent(QKeyEvent* event)
{
  // Clicks on the press, where QAbstractButton would wait for the key release; returning here
  // keeps the base from also putting the button down.
  if (event->key() == Qt::Key_Space) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}
