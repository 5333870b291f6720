/*
 * Draws a fixed-size button whose glyph and tooltip follow from its kind. Enter and leave events
 * record whether the mouse is inside, and painting combines that with the enabled and pressed
 * states to choose the fill. The fills stay transparent until setColors is called.
 */
#include "UITabbar/YSNavigateButton.h"

#include "Common/LifetimeLog.h"
#include "Common/LocalizedString.h"

#include <QPainter>
#include <QPainterPath>

YSNavigateButton::YSNavigateButton(Kind kind, const QSizeF& size, QWidget* parent)
    : KeyboardNavigationButton(parent), kind_(kind),
      size_(qRound(size.width()), qRound(size.height())), background_(Qt::transparent),
      selected_(Qt::transparent), highlight_(Qt::transparent)
{
  setFixedSize(size_);
  // Reached by Tab like the tab buttons; a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  // Arrows scroll on while held; the menu button opens once.
  setAutoRepeat(kind != Menu);
  // The order must match Kind, whose values index this table from Left = 0 to Down = 3. Menu is 4,
  // past the end, so it has to be kept out of the lookup below.
  static const char* const kTips[] = {"tooltip_navigate_scroll_left",
                                      "tooltip_navigate_scroll_right", "tooltip_navigate_scroll_up",
                                      "tooltip_navigate_scroll_down"};
  if (kind != Menu)
    setToolTip(LocalizedString::Lookup(QString::fromLatin1(kTips[kind])));
}

YSNavigateButton::~YSNavigateButton()
{
  qCDebug(lcLifetime, "YSNavigateButton is being deallocated");
}

void YSNavigateButton::setColors(const YSNamedColor& background, const YSNamedColor& selected,
                                 const YSNamedColor& highlight)
{
  background_ = background;
  selected_ = selected;
  highlight_ = highlight;
  update();
}

QSize YSNavigateButton::sizeHint() const
{
  return size_;
}

void YSNavigateButton::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const bool hot = isEnabled() && mouseIn_;
  // Pressed shows only with the mouse inside: holding the button by keyboard with the pointer
  // elsewhere keeps the background fill, and so does being disabled.
  const YSNamedColor& fill = !hot ? background_ : isDown() ? selected_ : highlight_;
  painter.fillRect(rect(), fill.resolve(this));
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink =
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
  // Converting to QRectF first keeps the exact middle: a 20 by 20 button gives (10, 10), where the
  // integer QRect centre would give (9, 9). The Left arrow then runs from (13, 16) through (7, 10)
  // to (13, 4).
  const QPointF c = QRectF(rect()).center();
  const double x = c.x();
  const double y = c.y();
  QPainterPath glyph;
  switch (kind_) {
  case Left:
    glyph.moveTo(x + 3, y + 6);
    glyph.lineTo(x - 3, y);
    glyph.lineTo(x + 3, y - 6);
    break;
  case Right:
    glyph.moveTo(x - 3, y + 6);
    glyph.lineTo(x + 3, y);
    glyph.lineTo(x - 3, y - 6);
    break;
  case Up:
    glyph.moveTo(x - 6, y + 3);
    glyph.lineTo(x, y - 3);
    glyph.lineTo(x + 6, y + 3);
    break;
  case Down:
    glyph.moveTo(x - 6, y - 3);
    glyph.lineTo(x, y + 3);
    glyph.lineTo(x + 6, y - 3);
    break;
  case Menu: {
    // A bar over a downward triangle: the list of what the strip holds.
    glyph.moveTo(x - 4, y - 2);
    glyph.lineTo(x + 4, y - 2);
    QPainterPath triangle;
    triangle.moveTo(x - 4, y);
    triangle.lineTo(x, y + 4);
    triangle.lineTo(x + 4, y);
    triangle.closeSubpath();
    // The triangle is filled here and kept out of glyph, so the shared stroke after the switch
    // draws only the bar.
    painter.fillPath(triangle, ink);
    break;
  }
  }
  painter.setPen(QPen(ink, 1.5));
  painter.drawPath(glyph);
}

void YSNavigateButton::enterEvent(QEnterEvent* event)
{
  // The flag is set before update(), and the event still goes on to the base class.
  mouseIn_ = true;
  update();
  KeyboardNavigationButton::enterEvent(event);
}

void YSNavigateButton::leaveEvent(QEvent* event)
{
  mouseIn_ = false;
  update();
  KeyboardNavigationButton::leaveEvent(event);
}
