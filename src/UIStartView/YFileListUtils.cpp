#include "UIStartView/YFileListUtils.h"

QString YFileListUtils::formatFileSize(uint64_t bytes)
{
  const double n = double(bytes);
  if (bytes < 1024)
    return QString::number(bytes) + QStringLiteral("B");
  if (bytes < 1048064)
    return QString::asprintf("%.1fKB", n / 1024.0);
  if (bytes < 1073217536)
    return QString::asprintf("%.1fMB", n / 1048576.0);
  return QString::asprintf("%.1fGB", n / 1073741824.0);
}
