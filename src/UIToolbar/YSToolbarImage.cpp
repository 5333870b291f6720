#include "UIToolbar/YSToolbarImage.h"

#include "Common/LocalizedString.h"

#include <QImage>
#include <QString>

QImage YSToolbarImage(const char* name)
{
  return QImage(LocalizedString::ResourceFolder() + QStringLiteral("/images/") +
                QLatin1String(name) + QStringLiteral(".png"));
}
