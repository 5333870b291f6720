/*
 * Draws a fixed-size lock button whose visibility comes from two flags: it shows only while
 * secured and not asked to be hidden. Both setters store their flag and end in applyHidden(), so
 * their order does not matter. A click goes out as a request for the security page, and the enter
 * and leave events keep the hover flag that paintEvent() reads.
 */
#include "UITabbar/YSSecureButton.h"

#include "Common/LifetimeLog.h"
#include "Common/YSImageFile.h"

#include <QImage>
#include <QPainter>

namespace {
constexpr int kSide = 24;
constexpr char kImageName[] = "secureddocument_lock_16";
} // namespace

YSSecureButton::YSSecureButton(QWidget* parent) : QAbstractButton(parent)
{
  setFixedSize(kSide, kSide);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  setObjectName(QString::fromLatin1(kImageName));
  connect(this, &QAbstractButton::clicked, this, &YSSecureButton::buttonClicked);
  applyHidden();
}

YSSecureButton::~YSSecureButton()
{
  qCDebug(lcLifetime, "YSSecureButton is being deallocated");
}

void YSSecureButton::setIsSecured(bool secured)
{
  _isSecured = secured;
  // Runs even for an unchanged flag, so that a button given a parent since the last call gets
  // shown.
  applyHidden();
}

void YSSecureButton::setLockHidden(bool hidden)
{
  hiddenAsked_ = hidden;
  applyHidden();
}

void YSSecureButton::applyHidden()
{
  // Shown only inside its row: a parentless shown button would become a
  // window of its own.
  if (isLockHidden())
    hide();
  else if (parentWidget())
    show();
}

QSize YSSecureButton::sizeHint() const
{
  return QSize(kSide, kSide);
}

void YSSecureButton::buttonClicked()
{
  emit showPropertiesRequested(kSecurityPage);
}

void YSSecureButton::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  if (mouseIn_) {
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.1);
    painter.fillRect(rect(), fill);
  }
  // The named lock image, unscaled, in the middle.
  const QImage lock = YSLoadImage(QString::fromLatin1(kImageName));
  if (lock.isNull())
    return;
  // The logical size, so a high-resolution image is not drawn too large. An image 16 wide leaves
  // (24 - 16) / 2 = 4 on either side.
  const QSizeF side = lock.deviceIndependentSize();
  painter.drawImage(
      QRectF(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side), lock);
}

void YSSecureButton::enterEvent(QEnterEvent* event)
{
  mouseIn_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void YSSecureButton::leaveEvent(QEvent* event)
{
  mouseIn_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}
