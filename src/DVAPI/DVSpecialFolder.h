// Special folders and files of the user and of the application.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class QString;

// Result codes of the folder and file functions.
enum : int32_t { kDVSpecialFound = 0, kDVSpecialDoesNotExist = 2, kDVSpecialFailure = 4 };

// Categories.
enum : int32_t { kDVUserCategory = 0, kDVAppCategory = 1 };

// *fileSys, when given, is set to the default file system whatever the
// result. On 0 *path (when given) receives an owned path name (release with
// DUFileSysReleasePath).
int32_t DVAcquireSpecialFolderPathName(int32_t category, int32_t folder, DUBool create,
                                       DUFileSys* fileSys, DUPathName* path);
// The folder (created when missing) plus fileName; 0 when something exists
// there, 2 when nothing does, *path set in both cases.
int32_t DVAcquireSpecialFilePathName(int32_t category, int32_t folder, const char* fileName,
                                     DUFileSys* fileSys, DUPathName* path);
int32_t DVAcquireSpecialFilePathNameWithDUText(int32_t category, int32_t folder, DUText fileName,
                                               DUFileSys* fileSys, DUPathName* path);
// The folder (created when missing) as a path text; empty when it cannot be had.
QString DVSpecialFolderPathString(int32_t category, int32_t folder);
