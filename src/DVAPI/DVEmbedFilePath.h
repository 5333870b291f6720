// The path of a document inside other documents, from its outermost
// container file to the innermost attachment, as plug-ins name it. The
// record, its levels and the key copies come from the engine allocator.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_DVEmbedFileLevel {
  // Zero-terminated copy of a document-level embedded file's name-tree
  // key, or null.
  char* key;
  int32_t keyLength;
  // -1 for a document-level embedded file.
  int32_t pageNum;
  int32_t annotIndex;
  int32_t padding;
};
static_assert(sizeof(_t_DVEmbedFileLevel) == 24);
static_assert(offsetof(_t_DVEmbedFileLevel, keyLength) == 8);
static_assert(offsetof(_t_DVEmbedFileLevel, pageNum) == 12);
static_assert(offsetof(_t_DVEmbedFileLevel, annotIndex) == 16);

struct _t_DVEmbedFilePath {
  // Null: the default file system.
  DUFileSys fileSys;
  // Owned by the record.
  DUPathName containerPath;
  int32_t levelCount;
  // Outermost first; null without levels.
  _t_DVEmbedFileLevel* levels;
};
static_assert(sizeof(_t_DVEmbedFilePath) == 32);
static_assert(offsetof(_t_DVEmbedFilePath, containerPath) == 8);
static_assert(offsetof(_t_DVEmbedFilePath, levelCount) == 16);
static_assert(offsetof(_t_DVEmbedFilePath, levels) == 24);

// Frees the keys, the levels, the container path and the record; null
// does nothing.
void DVFreeEmbedFilePath(_t_DVEmbedFilePath* path);
