/*
 * Paints a fixed-size tool button in two layers, a state colour below and an image above. The
 * marked and hover flags choose the colour; their setters and the enter and leave events change a
 * flag and ask for a repaint, and paintEvent then reads both. The width and colour variants render
 * their picture once, when their value is set, and pass it to setImage, so they share the same
 * painting.
 */
#include "ScreenShot/CScreenShotButton.h"

#include <QCursor>
#include <QPainter>

CScreenShotButton::CScreenShotButton(QWidget* parent) : QAbstractButton(parent)
{
  setFixedSize(24, 24);
  setFocusPolicy(Qt::NoFocus);
}

void CScreenShotButton::setMarked(bool marked)
{
  m_Marked = marked;
  invalidate();
}

void CScreenShotButton::invalidate()
{
  update();
}

bool CScreenShotButton::mouseInView() const
{
  if (!window() || isHidden() || !isVisible())
    return false;
  return rect().contains(mapFromGlobal(QCursor::pos()));
}

void CScreenShotButton::setImage(const QImage& image)
{
  image_ = image;
  update();
}

QColor CScreenShotButton::background() const
{
  // Marked wins over hover. A disabled button gets the invalid colour whatever its flags, and
  // paintEvent then fills nothing.
  if (m_Marked && isEnabled())
    return QColor(205, 225, 222);
  if (m_MouseOn && isEnabled())
    return QColor(176, 215, 210);
  return {};
}

void CScreenShotButton::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QColor fill = background();
  if (fill.isValid())
    painter.fillRect(rect(), fill);
  if (!image_.isNull()) {
    if (!isEnabled())
      painter.setOpacity(0.4);
    // Centring uses logical size, so a 48 x 48 image with a pixel ratio of 2 counts as 24 x 24 and
    // lands at (0, 0).
    const QSizeF size = image_.deviceIndependentSize();
    painter.drawImage(
        QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size),
        image_);
  }
}

void CScreenShotButton::enterEvent(QEnterEvent* event)
{
  m_MouseOn = true;
  invalidate();
  QAbstractButton::enterEvent(event);
}

void CScreenShotButton::leaveEvent(QEvent* event)
{
  m_MouseOn = false;
  invalidate();
  QAbstractButton::leaveEvent(event);
}

void CScreenShotButton::showEvent(QShowEvent* event)
{
  // The pointer may have moved while the button was hidden, so the hover flag is taken afresh from
  // the cursor position.
  m_MouseOn = mouseInView();
  QAbstractButton::showEvent(event);
}

void CScreenShotWidthButton::setWidth(int32_t width)
{
  m_nWidth = width;
  QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // Width 8 gives a square from 4 to 20; above 12 the image's edges would clip it.
  painter.fillRect(QRect(12 - width, 12 - width, 2 * width, 2 * width), QColor(124, 130, 132));
  painter.end();
  setImage(image);
}

void CScreenShotColorButton::setColor(const QColor& color)
{
  m_Color = color;
  QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(QRect(4, 4, 16, 16), color);
  painter.setPen(QColor(208, 211, 210));
  // The half-pixel offset centres the one-pixel pen on pixels 4 and 19, so the outline covers the
  // swatch's own border pixels.
  painter.drawRect(QRectF(4.5, 4.5, 15, 15));
  painter.end();
  setImage(image);
}
