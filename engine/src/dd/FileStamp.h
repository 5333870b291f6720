// What a document was read from: the file's identity, length, modification
// time and a digest of its bytes, so that a save can tell whether another
// program changed, replaced or rewrote the file since.
#pragma once

#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace folvane::dd {

struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  unsigned char digest[16] = {};
  // The document reads a private copy of these bytes, which no other
  // program can change: what it needs is there whatever happens to the file.
  bool privateCopy = false;
  // Opened while private copies were deferred: the copy is made when they
  // are no longer (DeferredCopy.h).
  bool copyDeferred = false;
};

// The stamp of an open file whose status st is; false when its bytes could
// not be read.
bool takeStamp(int fd, const struct stat& st, FileStamp* stamp);

// True when the file at fd still starts with the bytes the stamp was taken
// of: the same ones, or more appended after them.
bool stampedBytesHeld(int fd, const FileStamp& stamp);

enum class PathState {
  Same,    // the stamped file, unchanged
  Changed, // another file, or the same one written since
  Missing, // nothing of that name
};
// What path names now.
PathState pathState(const std::string& path, const FileStamp& stamp);

} // namespace folvane::dd
