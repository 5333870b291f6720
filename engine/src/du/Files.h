// Files: DUFile records, opened by DUFileSysOpenFile or made
// by the document layer for a document's file.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <string>

struct _t_DUFileRec {
  static constexpr uint32_t kMagic = 0x464C4531; // "FLE1"
  uint32_t magic = kMagic;
  std::string path; // absolute; empty when the file has no path
  int fd = -1; // open descriptor of a DUFileSysOpenFile file, else -1
  int32_t mode = 0; // the mode bits it was opened with
  bool documentFile = false; // made by the document layer; callers do not close it
};

namespace folvane::du {

// The record behind a file handle; raises 0x40000002 for null or a handle
// that is not a live file.
_t_DUFileRec* fileRecord(DUFile file);
// The same without raising.
_t_DUFileRec* fileRecordOrNull(DUFile file);

// A document's file: a record bound to `absolutePath` without a descriptor.
// DUFileClose refuses it; the document layer frees it with
// destroyDocumentFile and moves it with setDocumentFilePath (Save As).
DUFile newDocumentFile(std::string absolutePath);
void setDocumentFilePath(DUFile file, std::string absolutePath);
void destroyDocumentFile(DUFile file);

} // namespace folvane::du
