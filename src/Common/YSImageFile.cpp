#include "Common/YSImageFile.h"

#include "Common/LocalizedString.h"

#include <QFileInfo>
#include <QImage>
#include <QString>

QString YSImageFile(const QString& name)
{
  const QString base = LocalizedString::ResourceFolder() + QStringLiteral("/images/") + name;
  for (const char* extension : {".svg", ".png"}) {
    const QString file = base + QLatin1String(extension);
    if (QFileInfo(file).isFile())
      return file;
  }
  return QString();
}

QImage YSLoadImage(const QString& name)
{
  const QString file = YSImageFile(name);
  return file.isEmpty() ? QImage() : QImage(file);
}
