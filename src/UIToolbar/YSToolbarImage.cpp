/*
 * Looks up a tool bar image by its Latin-1 name.
 */
#include "UIToolbar/YSToolbarImage.h"

#include "Common/YSImageFile.h"

#include <QImage>
#include <QString>

QImage YSToolbarImage(const char* name)
{
  return YSLoadImage(QLatin1String(name));
}
