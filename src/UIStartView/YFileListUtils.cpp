/*
 * Turns byte counts and dates into short list texts and builds paths inside the user's documents
 * folder. documentsFilePath looks the folder up again on each call, and an empty string carries a
 * failed lookup through both methods. Nothing is kept between calls.
 */
#include "UIStartView/YFileListUtils.h"

#include "Common/StringConv.h"
#include "Common/TimeConv.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVSpecialFolder.h"

#include <folvane/du.h>

#include <QDate>

namespace {

// The user's documents folder in the special-folder numbering.
constexpr int32_t kDocumentsFolder = 4;

} // namespace

QString YFileListUtils::documentsFolder()
{
  DUFileSys fileSys = nullptr;
  DUPathName path = nullptr;
  if (DVAcquireSpecialFolderPathName(kDVUserCategory, kDocumentsFolder, 1, &fileSys, &path) !=
          kDVSpecialFound ||
      !path) {
    // A path handed back along with a failure result still has to be released.
    if (path)
      DUFileSysReleasePath(fileSys, path);
    return QString();
  }
  const QString folder = NSStringFromASPath(fileSys, path);
  DUFileSysReleasePath(fileSys, path);
  return folder;
}

QString YFileListUtils::documentsFilePath(const QString& fileName)
{
  const QString folder = documentsFolder();
  // The name may come from a service: keep it to one component.
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + YuSanitisedFileName(fileName);
}

QString YFileListUtils::mediumDateString(const QDate& date, const QLocale& locale)
{
  return locale.toString(date, MediumDateFormat(locale));
}

QString YFileListUtils::formatFileSize(uint64_t bytes)
{
  const double n = double(bytes);
  if (bytes < 1024)
    return QString::number(bytes) + QStringLiteral("B");
  // 1,048,063 bytes still prints as 1023.5KB, while 1,048,064 is 0.9995MB and prints as 1.0MB.
  if (bytes < 1048064)
    return QString::asprintf("%.1fKB", n / 1024.0);
  if (bytes < 1073217536)
    return QString::asprintf("%.1fMB", n / 1048576.0);
  return QString::asprintf("%.1fGB", n / 1073741824.0);
}
