// Fresh temporary folders and file names inside the private per-user
// temporary folder.
#pragma once

class QString;

// A new empty folder (0700) named by the date (yyyyMMdd) and four
// characters of 0-9A-Z; empty when it could not be made.
QString YuGetTempDirPath();
// A new empty file (0600, created exclusively) in a fresh temporary folder.
// fileName becomes one path component: its last component, without control
// characters, at most 255 UTF-8 bytes; "", "." and ".." become "Untitled".
// Taken names get 1, 2, … before the extension. Empty when nothing could be
// made.
QString YuGetTempFilePath(const QString& fileName);
// fileName as one path component: its last component (after "/" or "\\"),
// without control characters, at most 200 UTF-8 bytes; "", "." and ".."
// become "Untitled".
QString YuSanitisedFileName(const QString& fileName);
// Whether path names an entry strictly inside the private temporary folder:
// its folder is resolved to a canonical path, its last component is not
// followed. False when there is no private folder.
bool YuIsInPrivateTempFolder(const QString& path);
// Four characters of 0-9A-Z from the standard generator.
QString GenerateRandomSubPath();
