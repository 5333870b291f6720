/*
 * Passes image names to YSLoadImage(), reading narrow names as UTF-8 first.
 */
#include "CommandUI/YSImageNamed.h"

#include "Common/YSImageFile.h"

#include <QImage>
#include <QString>

QImage YSImageNamed(const QString& name)
{
  return YSLoadImage(name);
}

QImage YSImageNamed(const char* name)
{
  return YSImageNamed(QString::fromUtf8(name));
}
