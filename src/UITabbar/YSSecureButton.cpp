#include "UITabbar/YSSecureButton.h"

#include "Common/LifetimeLog.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSide = 24;
} // namespace

YSSecureButton::YSSecureButton(QWidget* parent) : QAbstractButton(parent)
{
  setFixedSize(kSide, kSide);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  setObjectName(QStringLiteral("secureddocument_lock_16"));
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
  // A 16-point padlock in the middle.
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  const QRectF body(7, 11, 10, 8);
  QPainterPath shackle;
  shackle.moveTo(9, 11);
  shackle.lineTo(9, 8.5);
  shackle.arcTo(QRectF(9, 5, 6, 7), 180, -180);
  shackle.lineTo(15, 11);
  painter.setPen(QPen(ink, 1.5));
  painter.drawPath(shackle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawRoundedRect(body, 1.5, 1.5);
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
