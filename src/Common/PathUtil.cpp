/*
 * Wraps path conversion, splitting of path strings and file system calls for callers that hold
 * plain C strings. The file system functions use the error_code overloads, so a failing call ends
 * in false or in silence instead of a file system exception.
 */
#include "Common/PathUtil.h"

#include <folvane/du.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ASPathNameToTString(DUFileSys fileSys, DUPathName path)
{
  if (!path)
    return std::string();
  char* display = DUFileSysDisplayStringFromPath(fileSys, path);
  // Copied before the engine's string is freed.
  std::string result = display ? display : "";
  DUfree(display);
  return result;
}

DUPathName ASPathNameFromTString(const char* path)
{
  return DUPathFromPlatformPath(path);
}

const char* PathFindFileName(const char* path)
{
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  // Points into the caller's string: "/a/b.txt" gives "b.txt", "/a/" gives an empty string and
  // "b.txt" gives null.
  return slash ? slash + 1 : nullptr;
}

char* PathFindFileName(char* path)
{
  // The cast to const picks the other overload; without it this one would call itself.
  return const_cast<char*>(PathFindFileName(static_cast<const char*>(path)));
}

const char* PathFindExtension(const char* path)
{
  return path ? std::strrchr(path, '.') : nullptr;
}

char* PathFindExtension(char* path)
{
  return const_cast<char*>(PathFindExtension(static_cast<const char*>(path)));
}

bool PathFileExists(const char* path)
{
  std::error_code ec;
  // Follows links, so a link whose target is gone counts as missing.
  return path && *path && fs::exists(fs::path(path), ec);
}

bool MAC_PathFileExists(const char* path)
{
  return PathFileExists(path);
}

void DeleteFile(const char* path)
{
  if (!path || !*path)
    return;
  // remove_all looks at the link itself, never at its target.
  std::error_code ec;
  fs::remove_all(fs::path(path), ec);
}

void MAC_DeleteFile(const char* path)
{
  DeleteFile(path);
}

bool MAC_PathIsDirectory(const char* path)
{
  std::error_code ec;
  return path && *path && fs::is_directory(fs::path(path), ec);
}

bool MAC_CreateDirectory(const char* path)
{
  if (!path || !*path)
    return false;
  std::error_code ec;
  const fs::path folder = fs::path(path);
  fs::create_directories(folder, ec);
  // create_directories answers false for a folder that already exists, so the result is tested
  // instead; a plain file at that path gives false.
  return fs::is_directory(folder, ec);
}

bool MAC_PathIsRelative(const char* path)
{
  return !path || path[0] != '/';
}

void Util_MakeLower(std::string& text)
{
  for (char& c : text) {
    // Bytes of multi-byte UTF-8 characters are all above this range.
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
}
