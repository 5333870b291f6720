/*
 * A click opens the palette pop-up, whose choice arrives through the two-argument setColor();
 * showColorPanel() instead ties the button to one shared colour dialog, which reports to the
 * one-argument setColor(). That dialog has at most one owner, and changing the owner or hiding the
 * dialog deactivates the former one. colorChanged_ remembers a change made in the dialog: a
 * continuous button sends its action at once, another one only when it is deactivated. Painting
 * chooses between the colour, the no-colour look and the unknown image by display_.
 */
#include "Common/YSColorButton.h"

#include "Common/YSColorPopover.h"

#include <QColorDialog>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// The one colour panel of the application: a non-modal colour dialog that
// reports its colour to the button that opened it last.
class ColorPanel final : public QColorDialog {
public:
  ColorPanel()
  {
    setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    connect(this, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
      if (owner)
        owner->setColor(color);
    });
  }

  // The previous owner is let go first.
  void setOwner(YSColorButton* button)
  {
    if (owner == button)
      return;
    // The new owner is stored before the old one is deactivated: deactivate() calls
    // releasePanel(), which clears the owner only if it is still that button, so the new owner
    // survives.
    QPointer<YSColorButton> previous = owner;
    owner = button;
    if (previous)
      previous->deactivate();
  }

  QPointer<YSColorButton> owner;

protected:
  void hideEvent(QHideEvent* event) override
  {
    QColorDialog::hideEvent(event);
    // Hiding the dialog ends the ownership, which lets a button that is not continuous send its
    // pending change.
    setOwner(nullptr);
  }
};

QPointer<ColorPanel>& panelPointer()
{
  // The pointer turns null if the dialog is destroyed, and sharedPanel() then makes a new one.
  static QPointer<ColorPanel> panel;
  return panel;
}

ColorPanel* sharedPanel()
{
  QPointer<ColorPanel>& panel = panelPointer();
  if (!panel)
    panel = new ColorPanel;
  return panel;
}

// Forgets button as the panel's owner, without making the panel.
void releasePanel(YSColorButton* button)
{
  // Clears the field directly, because setOwner() would call deactivate() and could send the
  // action, even from the button's destructor.
  if (ColorPanel* panel = panelPointer(); panel && panel->owner == button)
    panel->owner = nullptr;
}

const QColor kBorderColor = Qt::lightGray;

} // namespace

QRectF YSFitImageRect(const QImage& image, const QRectF& rect)
{
  // An empty image has no usable ratio; returning here also avoids a division by zero.
  if (image.isNull() || image.width() <= 0 || image.height() <= 0)
    return rect;
  const double ratio = double(image.width()) / image.height();
  // Full height is tried first. A 40 x 20 image in a 10 x 10 rectangle has ratio 2 and would be 20
  // wide, so it becomes 10 x 5, with 2.5 left free above and below.
  QSizeF size(rect.height() * ratio, rect.height());
  if (size.width() > rect.width())
    size = QSizeF(rect.width(), rect.width() / ratio);
  return QRectF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                size.width(), size.height());
}

void YSDrawNoColor(QPainter& painter, const QRectF& rect, bool drawBorder)
{
  painter.save();
  painter.fillRect(rect, Qt::white);
  if (drawBorder) {
    painter.setPen(QPen(kBorderColor, 1));
    // Half a unit inwards keeps the whole width of the 1-unit pen inside rect.
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  painter.setPen(QPen(Qt::red, 1));
  painter.drawLine(rect.bottomLeft(), rect.topRight());
  painter.restore();
}

YSColorButton::YSColorButton(QWidget* parent) : KeyboardNavigationColorWell(parent) {}

YSColorButton::~YSColorButton()
{
  releasePanel(this);
  // The pop-up has no parent widget that would delete it.
  delete popover_;
}

void YSColorButton::setColor(unsigned type, const QColor& color)
{
  if (type == kShowUnknown) {
    setDisplay(kShowUnknown);
    return;
  }
  if (type == kShowNoColor) {
    colorChanged_ = true;
    setDisplay(kShowNoColor);
  } else {
    if (!color.isValid())
      return;
    setColor(color);
  }
  // Without a receiver the flag stays set, so a later deactivate() can still send the action if
  // the button is not continuous.
  if (executeAction())
    colorChanged_ = false;
}

void YSColorButton::setColor(const QColor& color)
{
  KeyboardNavigationColorWell::setColor(color);
  // While activate() hands the well's colour to the dialog, the dialog reports it back here;
  // stopping now keeps that echo from counting as a change or sending an action.
  if (activating_)
    return;
  colorChanged_ = true;
  setDisplay(kShowColor);
  if (continuousColorPanel_)
    executeAction();
}

void YSColorButton::setDisplay(unsigned display)
{
  if (display_ == display)
    return;
  display_ = display;
  update();
}

void YSColorButton::setIcon(const QImage& icon)
{
  icon_ = icon;
  update();
}

void YSColorButton::setUnknownImage(const QImage& image)
{
  unknownImage_ = image;
  update();
}

void YSColorButton::showColorPanel()
{
  activate(true);
  ColorPanel* panel = sharedPanel();
  panel->show();
  panel->raise();
}

void YSColorButton::activate(bool)
{
  setFocus(Qt::OtherFocusReason);
  ColorPanel* panel = sharedPanel();
  activating_ = true;
  panel->setOwner(this);
  // The panel takes the well's colour without that counting as a change.
  panel->setCurrentColor(color());
  activating_ = false;
  colorChanged_ = false;
}

void YSColorButton::deactivate()
{
  releasePanel(this);
  // Several changes in the dialog end in a single action here; the flag is cleared only if someone
  // received it.
  if (!continuousColorPanel_ && colorChanged_ && executeAction())
    colorChanged_ = false;
}

bool YSColorButton::executeAction()
{
  if (!isSignalConnected(QMetaMethod::fromSignal(&YSColorButton::colorAction)))
    return false;
  emit colorAction();
  return true;
}

QRectF YSColorButton::focusRingMaskBounds() const
{
  return QRectF(rect()).adjusted(2, 2, -2, -2);
}

void YSColorButton::preparePopover()
{
  if (!popover_)
    popover_ = new YSColorPopover(this);
}

void YSColorButton::mousePressEvent(QMouseEvent* event)
{
  // The palette takes the place of the colour panel.
  event->accept();
  if (!isEnabled())
    return;
  preparePopover();
  popover_->showRelativeToButton();
}

void YSColorButton::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  if (icon_.isNull()) {
    // The outline of a QRect reaches one pixel past its width. On a 24 x 24 button the frame is 15
    // wide and its outline covers pixels 4 to 19, leaving 4 free on each side; the colour then
    // fills 7 to 16.
    const QRect frame = rect().adjusted(4, 4, -5, -5);
    painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRect(frame);
    drawColor(painter, QRectF(frame.adjusted(3, 3, -2, -2)), false);
    return;
  }
  const QRectF iconRect = YSFitImageRect(icon_, QRectF(rect()));
  painter.save();
  if (!isEnabled())
    painter.setOpacity(0.5);
  painter.drawImage(iconRect, icon_);
  // Ends the half opacity of a disabled button, so the colour bar is drawn at full strength.
  painter.restore();
  // The bar sits 5 points in from the icon's left edge and 3 above its
  // bottom edge.
  const QRectF bar(iconRect.left() + 5, iconRect.bottom() - 3 - 4, 15, 4);
  drawColor(painter, bar, true);
}

void YSColorButton::drawColor(QPainter& painter, const QRectF& rect, bool drawBorder) const
{
  if (display_ == kShowUnknown && !unknownImage_.isNull()) {
    painter.drawImage(YSFitImageRect(unknownImage_, rect), unknownImage_);
    return;
  }
  // An unknown colour without an image also ends here and gets the no-colour look.
  if (display_ != kShowColor) {
    YSDrawNoColor(painter, rect, drawBorder);
    return;
  }
  painter.fillRect(rect, color());
  if (drawBorder) {
    painter.save();
    painter.setPen(QPen(kBorderColor, 1));
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
  }
}
