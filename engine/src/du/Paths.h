// Path names and the default file system.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <string>
#include <string_view>

struct _t_DUPathNameRec {
  static constexpr uint32_t kMagic = 0x50544831; // "PTH1"
  uint32_t magic = kMagic;
  std::string path; // absolute, "." and ".." folded, no trailing slash (except "/")
};

namespace folvane::du {

// Absolute form of `path` ("." and ".." folded, repeated "/" merged, links
// not resolved). A relative path is resolved against `folder` (absolute),
// or the current directory when `folder` is empty.
std::string absolutePath(std::string_view path, std::string_view folder = {});
// The folder part of an absolute path ("/" for "/" and "/x").
std::string parentFolder(std::string_view absolute);

// The record behind a path handle; raises 0x40000002 for null or a handle
// that is not a live path name.
_t_DUPathNameRec* pathRecord(DUPathName path);
// The same without raising: null for a bad handle.
_t_DUPathNameRec* pathRecordOrNull(DUPathName path);
// A new path name (owned: DUFileSysReleasePath) holding `absolute` as is.
DUPathName newPathName(std::string absolute);
// Raises 0x40000002 unless fs is null or the default file system.
void requireFileSys(DUFileSys fs);
// The same as a check: true when fs is null or the default one.
bool isDefaultFileSys(DUFileSys fs);

} // namespace folvane::du
