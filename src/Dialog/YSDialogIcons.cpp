/*
 * Turns an alert kind or a caution request into a pixmap. Kinds 1 to 4 and the caution image go
 * through bundleImage(); other kinds use the window icon.
 */
#include "Dialog/YSDialogIcons.h"

#include "Common/YSImageFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

namespace {

// A missing file and one that cannot be decoded take the same fallback. Scaling keeps the
// proportions: a 200 by 100 image asked for at size 48 comes out 48 by 24.
QPixmap bundleImage(const char* name, QStyle::StandardPixmap fallback, int size)
{
  const QString path = YSImageFile(QLatin1String(name));
  if (!path.isEmpty()) {
    QPixmap image(path);
    if (!image.isNull())
      return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return QApplication::style()->standardIcon(fallback).pixmap(size, size);
}

} // namespace

QPixmap YSAlertIconPixmap(uint64_t kind, int size)
{
  switch (kind) {
  case 1:
    return bundleImage("alert_stop", QStyle::SP_MessageBoxCritical, size);
  case 2:
    return bundleImage("alert_warning", QStyle::SP_MessageBoxWarning, size);
  case 3:
    return bundleImage("alert_note", QStyle::SP_MessageBoxInformation, size);
  case 4:
    return bundleImage("alert_question", QStyle::SP_MessageBoxQuestion, size);
  default:
    break;
  }
  const QIcon app = QApplication::windowIcon();
  return app.isNull() ? QPixmap() : app.pixmap(size, size);
}

QPixmap YSCautionIconPixmap(int size)
{
  return bundleImage("alert_warning", QStyle::SP_MessageBoxWarning, size);
}
