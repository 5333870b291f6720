// Small helpers on POSIX paths given as zero-terminated UTF-8 strings.
#pragma once

#include <folvane/types.h>

#include <string>

// No engine frame: call inside your own.
std::string ASPathNameToTString(DUFileSys fileSys, DUPathName path);
// Owned: release with DUFileSysReleasePath(null, path). No engine frame.
DUPathName ASPathNameFromTString(const char* path);

// The part after the last "/", or null when there is none.
const char* PathFindFileName(const char* path);
char* PathFindFileName(char* path);
// The last "." anywhere in the path (dot included), or null.
const char* PathFindExtension(const char* path);
char* PathFindExtension(char* path);

bool PathFileExists(const char* path);
bool MAC_PathFileExists(const char* path);
// Removes a file or a folder with its contents; symbolic links are removed,
// never followed. Failures are ignored.
void DeleteFile(const char* path);
void MAC_DeleteFile(const char* path);
bool MAC_PathIsDirectory(const char* path);
// With every missing parent; true also when the folder exists already.
bool MAC_CreateDirectory(const char* path);
// True for null and for paths not beginning with "/".
bool MAC_PathIsRelative(const char* path);

// Lowers the ASCII capitals in place; other bytes stay.
void Util_MakeLower(std::string& text);
