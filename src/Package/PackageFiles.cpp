/*
 * Keeps pairs of file specification and path in one static vector that is searched from the front.
 * Adding raises the count of an equal pair or appends it with a count of 1. Both removals go
 * through releaseFirst, which lowers the count and at 0 erases the entry, then deletes the file. A
 * lookup by file specification also checks the disk, so a find can change the table.
 */
#include "Package/PackageFiles.h"

#include "Package/PackageTempFile.h"

#include <folvane/dab.h>

#include <QFileInfo>

#include <algorithm>

namespace {

std::vector<SObjFilePair>& s_objFiles()
{
  static std::vector<SObjFilePair> files;
  return files;
}

template <class Match> void releaseFirst(Match match)
{
  auto& files = s_objFiles();
  const auto it = std::find_if(files.begin(), files.end(), match);
  if (it == files.end())
    return;
  if (--it->nUseCount > 0)
    return;
  // The path is copied first because erase destroys the string that the deletion below still
  // needs.
  const std::string path = it->strFileName;
  files.erase(it);
  DeleteTempFileOfPackage(path.c_str());
}

} // namespace

void YuAddObjFileNamePairEx(DabObj fileSpec, const char* path, bool opened)
{
  if (!path)
    return;
  auto& files = s_objFiles();
  for (SObjFilePair& pair : files) {
    if (DabObjEqual(pair.fsObj, fileSpec) && pair.strFileName == path) {
      ++pair.nUseCount;
      // The flag can rise but not fall here: a later add with opened false leaves an opened pair
      // as it is.
      if (!pair.bOpened && opened)
        pair.bOpened = 1;
      return;
    }
  }
  files.push_back(SObjFilePair{path, fileSpec, 1, uint8_t(opened)});
}

void YuRemoveObjFilePairEx(const char* path)
{
  if (path)
    releaseFirst([&](const SObjFilePair& pair) { return pair.strFileName == path; });
}

void YuRemoveObjFilePairEx(DabObj fileSpec, const char* path)
{
  if (path)
    releaseFirst([&](const SObjFilePair& pair) {
      return DabObjEqual(pair.fsObj, fileSpec) && pair.strFileName == path;
    });
}

void YuRenameObjFilePair(DabObj fileSpec, const QString& oldPath, const QString& newPath)
{
  const std::string from = oldPath.toStdString();
  for (SObjFilePair& pair : s_objFiles())
    if (DabObjEqual(pair.fsObj, fileSpec) && pair.strFileName == from) {
      pair.strFileName = newPath.toStdString();
      return;
    }
}

std::string YuFindFileNameByObjEx(DabObj fileSpec, bool* opened)
{
  const auto& files = s_objFiles();
  const auto it = std::find_if(files.begin(), files.end(), [&](const SObjFilePair& pair) {
    return DabObjEqual(pair.fsObj, fileSpec);
  });
  if (it == files.end())
    return {};
  const std::string path = it->strFileName;
  if (opened)
    *opened = it->bOpened != 0;
  if (!path.empty() && !QFileInfo::exists(QString::fromStdString(path))) {
    // Of two uses one remains after this call, yet the answer is still empty. The entry may be
    // gone afterwards, so the code works on its own copy of the path.
    YuRemoveObjFilePairEx(fileSpec, path.c_str());
    return {};
  }
  return path;
}

int32_t YuNumOfFileNamePairEx()
{
  return int32_t(s_objFiles().size());
}

void YuAddObjFileNamePair(DabObj fileSpec, const QString& path)
{
  YuAddObjFileNamePairEx(fileSpec, path.toUtf8().constData(), false);
}

void YuRemoveObjFilePair(DabObj fileSpec, const QString& path)
{
  YuRemoveObjFilePairEx(fileSpec, path.toUtf8().constData());
}

QString YuFindFileNameByObj(DabObj fileSpec)
{
  return QString::fromStdString(YuFindFileNameByObjEx(fileSpec, nullptr));
}
