// The temporary file a save writes beside its target before renaming it
// into place, and the clearing of those left behind by killed saves.
#pragma once

#include <cstddef>
#include <string>

namespace folvane::dd {

// A new empty file next to the target (O_EXCL, 0600), kept open: the
// descriptor is written through and tells the file made from one put in its
// place. Removed unless released (every failure path). Stale temporary files
// of earlier saves in that folder are removed first. While it exists a
// record of it sits in the engine's private folder, so that the next start
// can remove it when this process dies first.
class TempFile {
public:
  explicit TempFile(const std::string& target);
  // The same in another folder (one of the user's own, which must exist).
  struct InFolder {
    std::string folder;
  };
  explicit TempFile(const InFolder& where);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // The file was renamed into place: neither it nor its record is ours now.
  void release();

private:
  std::string path_;
  std::string record_;
  int fd_ = -1;
};

// Writes all of data to fd; raises the errno's code.
void writeAll(int fd, const char* data, size_t len);

// The user's cache folder for saves written in place ($XDG_CACHE_HOME or
// ~/.cache, then tessarin/saves), made 0700 when missing; empty when
// there is none to be had.
std::string privateSaveFolder();

// Removes the temporary files of saves that never finished from folder:
// regular files of ours (this user's), untouched for a day, named exactly
// as TempFile names them. Never raises.
void removeStaleTempFiles(const std::string& folder);

// Removes the temporary files whose records name a process that is gone,
// and those records. Never raises.
void removeUnfinishedSaves();

} // namespace folvane::dd
