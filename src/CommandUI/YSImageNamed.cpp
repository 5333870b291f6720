#include "CommandUI/YSImageNamed.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

QImage YSImageNamed(const QString& name)
{
  return QImage(QCoreApplication::applicationDirPath() +
                QStringLiteral("/../share/tessarin/images/") + name + QStringLiteral(".png"));
}

QImage YSImageNamed(const char* name)
{
  return YSImageNamed(QString::fromUtf8(name));
}
