/*
 * Paints a checkable button of fixed size from its state: a fill chosen by checked and hover, the
 * image inside the layout's insets, then the keyboard focus ring. The enter and leave events keep
 * the hover flag, and each change asks for a repaint.
 */
#include "UIPanel/YSPanelButton.h"

#include "Common/LifetimeLog.h"
#include "KeyboardNavigation/KeyboardNavigationFocusRing.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSLayout.h"

#include <QImage>
#include <QPainter>

YSPanelButton::YSPanelButton(const QSizeF& size, QWidget* parent)
    : QAbstractButton(parent), size_(size.toSize())
{
  setCheckable(true);
  setFixedSize(size_);
  // Tab reaches the button, while a mouse click does not move the focus to it.
  setFocusPolicy(Qt::TabFocus);
}

YSPanelButton::~YSPanelButton()
{
  qCDebug(lcLifetime, "YSPanelButton is being deallocated");
}

void YSPanelButton::setImage(const QImage& image)
{
  image_ = image;
  update();
}

void YSPanelButton::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  // Checked wins over hover, so a selected button looks the same under the mouse.
  const YSNamedColor& fill = isChecked() ? YSColor::panelBtnSelectedColor()
                             : bMouseIn  ? YSColor::panelBtnHighlightColor()
                                         : YSColor::panelBtnColor();
  painter.fillRect(rect(), fill.resolve(this));
  if (!image_.isNull()) {
    const QMarginsF& insets = YSLayout::panelBtnEdgeInsets();
    painter.drawImage(QRectF(rect()).marginsRemoved(insets), image_);
  }
  // Ended before the ring is drawn on the same button: a widget takes one active painter at a
  // time.
  painter.end();
  KeyboardNavigationFocusRing::paintInsideButton(this);
}

void YSPanelButton::enterEvent(QEnterEvent* event)
{
  bMouseIn = true;
  update();
  QAbstractButton::enterEvent(event);
}

void YSPanelButton::leaveEvent(QEvent* event)
{
  bMouseIn = false;
  update();
  QAbstractButton::leaveEvent(event);
}
