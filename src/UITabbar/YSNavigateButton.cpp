#include "UITabbar/YSNavigateButton.h"

#include "Common/LifetimeLog.h"

#include <QPainter>
#include <QPainterPath>

YSNavigateButton::YSNavigateButton(Kind kind, const QSizeF& size, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), size_(qRound(size.width()), qRound(size.height())),
      background_(Qt::transparent), selected_(Qt::transparent), highlight_(Qt::transparent)
{
  setFixedSize(size_);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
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
  const YSNamedColor& fill = isDown()                  ? selected_
                             : mouseIn_ && isEnabled() ? highlight_
                                                       : background_;
  painter.fillRect(rect(), fill.resolve(this));
  painter.setRenderHint(QPainter::Antialiasing);
  QColor ink =
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
  if (!isEnabled())
    ink.setAlphaF(0.35);
  const QPointF c = QRectF(rect()).center();
  const double a = 3.5;
  QPainterPath arrow;
  switch (kind_) {
  case Left:
    arrow.moveTo(c.x() + a / 2, c.y() - a);
    arrow.lineTo(c.x() - a / 2, c.y());
    arrow.lineTo(c.x() + a / 2, c.y() + a);
    break;
  case Right:
    arrow.moveTo(c.x() - a / 2, c.y() - a);
    arrow.lineTo(c.x() + a / 2, c.y());
    arrow.lineTo(c.x() - a / 2, c.y() + a);
    break;
  case Up:
    arrow.moveTo(c.x() - a, c.y() + a / 2);
    arrow.lineTo(c.x(), c.y() - a / 2);
    arrow.lineTo(c.x() + a, c.y() + a / 2);
    break;
  case Down:
  case Menu:
    arrow.moveTo(c.x() - a, c.y() - a / 2);
    arrow.lineTo(c.x(), c.y() + a / 2);
    arrow.lineTo(c.x() + a, c.y() - a / 2);
    break;
  }
  painter.setPen(QPen(ink, 1.5));
  painter.drawPath(arrow);
}

void YSNavigateButton::enterEvent(QEnterEvent* event)
{
  mouseIn_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void YSNavigateButton::leaveEvent(QEvent* event)
{
  mouseIn_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}
