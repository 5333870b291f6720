// The process-wide table of member files exported for viewing, with a use
// count per member and file shared by opening, previews and renames; the
// last release deletes the file. Main thread only.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

struct SObjFilePair {
  std::string strFileName;
  DabObj fsObj;
  int32_t nUseCount = 0;
  // Recorded by opening the member as a document.
  uint8_t bOpened = 0;
};

// One more use of path for the member, a new entry for a new pair.
void YuAddObjFileNamePairEx(DabObj fileSpec, const char* path, bool opened);
// One use less of the first entry with path (and the member); the last
// deletes the file and its folder by the private temporary folder's rule.
void YuRemoveObjFilePairEx(const char* path);
void YuRemoveObjFilePairEx(DabObj fileSpec, const char* path);
// The member's file; empty when none or when the file has vanished, which
// also drops a use.
// The member's file moved to newPath, its uses and flag kept.
void YuRenameObjFilePair(DabObj fileSpec, const QString& oldPath, const QString& newPath);
std::string YuFindFileNameByObjEx(DabObj fileSpec, bool* opened);
int32_t YuNumOfFileNamePairEx();

void YuAddObjFileNamePair(DabObj fileSpec, const QString& path);
void YuRemoveObjFilePair(DabObj fileSpec, const QString& path);
QString YuFindFileNameByObj(DabObj fileSpec);
