/*
 * Turns a category and folder number into a path below the user's data folder or the application's
 * prefix, and hands it out as an engine path name. The two place tables only pair a path with a
 * rule; resolve then applies the rule, which is where folders get created or checked. The file
 * functions build on the folder function and append a name to its answer. Path names used only
 * inside are released here, while one written to a caller's path belongs to the caller.
 */
#include "DVAPI/DVSpecialFolder.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"

#include <folvane/du.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

// Folder must exist or be created, Documents is answered unchecked when creation is off, Temporary
// only has to be non-empty, AppPlain is never checked, and AppCreate tries to create but ignores a
// failure.
enum class Rule { Folder, Documents, Temporary, AppPlain, AppCreate };

struct Place {
  QString path;
  Rule rule;
};

QString userBase()
{
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The installation prefix above the program's folder.
QString appBase()
{
  // cleanPath works on the text alone, so "/opt/app/bin/.." becomes "/opt/app" without following
  // symbolic links.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

QString join(const QString& base, const char* name)
{
  return base + QLatin1Char('/') + QString::fromLatin1(name);
}

// Numbers without an entry, such as 6, give nullopt, which resolve answers with the failure code.
std::optional<Place> userPlace(int32_t folder)
{
  // The temporary folder does not depend on the user base, so it is settled first and still works
  // when that base is empty.
  if (folder == 11)
    return Place{QDir::tempPath(), Rule::Temporary};
  const QString base = userBase();
  switch (folder) {
  case 0:
    return Place{base, Rule::Folder};
  case 1:
    return Place{join(base, "EBook"), Rule::Folder};
  case 2:
    return Place{join(base, "Preferences"), Rule::Folder};
  case 3:
    return Place{join(base, "Sequences"), Rule::Folder};
  case 4:
    return Place{join(base, "Documents"), Rule::Documents};
  case 5:
    return Place{join(base, "JavaScript"), Rule::Folder};
  case 7:
    return Place{join(join(base, "Documents"), "Dictionaries"), Rule::Documents};
  case 12:
    return Place{join(base, "Messages"), Rule::Folder};
  case 15:
    return Place{join(base, "Help"), Rule::Folder};
  case 17:
    return Place{join(base, "Security"), Rule::Folder};
  default:
    return std::nullopt;
  }
}

// The same number can lead to differently named folders in the two categories: 5 is "JavaScript"
// for the user but "Javascripts" here, which matters on case-sensitive file systems.
std::optional<Place> appPlace(int32_t folder)
{
  const QString base = appBase();
  switch (folder) {
  case 0:
    return Place{base, Rule::AppPlain};
  case 5:
    return Place{join(base, "Javascripts"), Rule::AppCreate};
  case 8:
    return Place{join(base, "plug_ins"), Rule::AppPlain};
  case 17:
    return Place{join(join(base, "plug_ins"), "Security"), Rule::AppCreate};
  default:
    return std::nullopt;
  }
}

// The folder's path, or the result code that stops here.
int32_t resolve(int32_t category, int32_t folder, bool create, QString& out)
{
  std::optional<Place> place;
  if (category == kDVUserCategory) {
    // With an empty base, join would yield paths at the root, such as "/Preferences", and creation
    // would be tried there.
    if (folder != 11 && userBase().isEmpty())
      return kDVSpecialFailure;
    place = userPlace(folder);
  } else if (category == kDVAppCategory) {
    place = appPlace(folder);
  }
  // Unknown categories end here too, since neither table was asked.
  if (!place)
    return kDVSpecialFailure;

  switch (place->rule) {
  case Rule::Temporary:
    if (place->path.isEmpty())
      return kDVSpecialFailure;
    break;
  case Rule::AppPlain:
    break;
  case Rule::AppCreate:
    // The bundle may be read-only; the path is answered all the same.
    if (create)
      QDir().mkpath(place->path);
    break;
  case Rule::Documents:
  case Rule::Folder:
    if (create) {
      // mkpath makes missing parents and also succeeds when the folder is already there, so
      // repeated calls with create are fine.
      if (!QDir().mkpath(place->path))
        return kDVSpecialFailure;
    } else if (place->rule == Rule::Folder && !QFileInfo(place->path).isDir()) {
      return kDVSpecialDoesNotExist;
    }
    break;
  }
  out = place->path;
  return kDVSpecialFound;
}

} // namespace

int32_t DVAcquireSpecialFolderPathName(int32_t category, int32_t folder, DUBool create,
                                       DUFileSys* fileSys, DUPathName* path)
{
  if (fileSys) {
    DUFileSys fs = nullptr;
    CallInEngineFrame([&] { fs = DUGetDefaultFileSys(); });
    *fileSys = fs;
  }
  QString found;
  const int32_t result = resolve(category, folder, create != 0, found);
  if (result == kDVSpecialFound && path)
    *path = ASPathNameFromString(found);
  return result;
}

int32_t DVAcquireSpecialFilePathName(int32_t category, int32_t folder, const char* fileName,
                                     DUFileSys* fileSys, DUPathName* path)
{
  DUFileSys fs = nullptr;
  DUPathName folderPath = nullptr;
  // With creation on, the folder step answers only 0 or 4, so a result of 2 from this function
  // refers to the file itself.
  const int32_t result = DVAcquireSpecialFolderPathName(category, folder, 1, &fs, &folderPath);
  if (fileSys)
    *fileSys = fs;
  if (result != kDVSpecialFound) {
    if (folderPath)
      CallInEngineFrame([&] { DUFileSysReleasePath(fs, folderPath); });
    return result;
  }
  // The text has to be taken before the path name is released on the next line.
  QString full = NSStringFromASPath(fs, folderPath);
  CallInEngineFrame([&] { DUFileSysReleasePath(fs, folderPath); });
  if (full.isEmpty())
    return kDVSpecialFailure;
  // Without a file name the folder itself is the answer, and its existence decides the result.
  if (fileName && *fileName)
    full += QLatin1Char('/') + QString::fromUtf8(fileName);
  if (path)
    *path = ASPathNameFromString(full);
  return QFileInfo::exists(full) ? kDVSpecialFound : kDVSpecialDoesNotExist;
}

int32_t DVAcquireSpecialFilePathNameWithDUText(int32_t category, int32_t folder, DUText fileName,
                                               DUFileSys* fileSys, DUPathName* path)
{
  // The byte array is held in a local so that constData stays valid through the call.
  const QByteArray name = NSStringFromASText(fileName).toUtf8();
  return DVAcquireSpecialFilePathName(category, folder, name.constData(), fileSys, path);
}

QString DVSpecialFolderPathString(int32_t category, int32_t folder)
{
  DUFileSys fileSys = nullptr;
  DUPathName path = nullptr;
  QString text;
  if (DVAcquireSpecialFolderPathName(category, folder, true, &fileSys, &path) == 0 && path) {
    text = NSStringFromASPath(fileSys, path);
    DUFileSysReleasePath(fileSys, path);
  }
  return text;
}
