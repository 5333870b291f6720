#include "DocInfo/YSReveal.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QUrl>

void YSRevealInFileManager(const QString& filePath)
{
  if (filePath.isEmpty())
    return;
  // The desktop cannot select the file itself; its folder is the nearest.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}
