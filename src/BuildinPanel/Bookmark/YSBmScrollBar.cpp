/*
 * Paints an idle scroll bar from a picture kept in the application-wide QPixmapCache, so that the
 * style draws each distinct look once while its picture stays cached. cacheKey turns the style
 * option into the key; an empty key, or a mouse in play, leads to the ordinary QScrollBar
 * painting.
 */
#include "BuildinPanel/Bookmark/YSBmScrollBar.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Everything of the option the style draws from. Every widget has its own
// palette object, so the palette enters by its colours; empty when a brush
// is more than a colour.
QString cacheKey(const QStyle* style, const QStyleOptionSlider& option, qreal ratio)
{
  QString colors;
  const QPalette& palette = option.palette;
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const QBrush& brush = palette.brush(palette.currentColorGroup(), QPalette::ColorRole(role));
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
      return {};
    colors += QString::number(brush.color().rgba(), 16) + QLatin1Char('.');
  }
  // The style's address joins its class name, so two style objects of one class do not share
  // pictures. Each slider position has its own entry, and QPixmapCache drops old ones at its
  // limit.
  return QStringLiteral("YSBmScrollBar-%1-%2x%3@%4-%5-%6-%7-%8-%9-%10-%11-%12-%13-%14-%15-%16")
      .arg(QLatin1String(style->metaObject()->className()) + QString::number(quintptr(style), 16))
      .arg(option.rect.width())
      .arg(option.rect.height())
      .arg(ratio)
      .arg(int(option.orientation))
      .arg(uint(option.state))
      .arg(int(option.direction))
      .arg(colors)
      .arg(option.minimum)
      .arg(option.maximum)
      .arg(option.sliderPosition)
      .arg(option.singleStep)
      .arg(option.pageStep)
      .arg(option.upsideDown)
      .arg(uint(option.subControls))
      .arg(uint(option.activeSubControls));
}

} // namespace

YSBmScrollBar::YSBmScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{}

void YSBmScrollBar::paintEvent(QPaintEvent* event)
{
  if (rect().isEmpty())
    return;
  // Hovered or pressed parts are drawn by the scroll bar itself, which
  // alone knows them.
  if (underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton) {
    QScrollBar::paintEvent(event);
    return;
  }
  QStyleOptionSlider option;
  initStyleOption(&option);
  // Fixed values for an idle bar: all parts drawn, none active.
  option.subControls = QStyle::SC_All;
  option.activeSubControls = QStyle::SC_None;
  const qreal ratio = devicePixelRatio();
  const QString key = cacheKey(style(), option, ratio);
  if (key.isEmpty()) {
    QScrollBar::paintEvent(event);
    return;
  }
  QPixmap picture;
  if (!QPixmapCache::find(key, &picture)) {
    // Sized in device pixels: 15 x 300 at ratio 2 becomes 30 x 600, and the ratio set next maps
    // drawing back to 15 x 300.
    picture = QPixmap(option.rect.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, and the style need not cover every pixel.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    // Painting must be finished before the picture is shared with the cache.
    painter.end();
    QPixmapCache::insert(key, picture);
  }
  QPainter(this).drawPixmap(0, 0, picture);
}
