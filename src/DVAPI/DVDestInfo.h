// The destination record that plug-ins fill to turn a page view to a place.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_DVDestInfo {
  uint64_t size;   // 48 when the viewer layer builds it
  char* namedDest; // DUmalloc bytes of a named destination, or null
  int32_t nameLength;
  int32_t pageNum;
  DUAtom fitType;
  _t_DUFixedRect destRect;
  DUFixed zoom; // 0 or less keeps the zoom
};
static_assert(sizeof(_t_DVDestInfo) == 48);
static_assert(offsetof(_t_DVDestInfo, size) == 0);
static_assert(offsetof(_t_DVDestInfo, namedDest) == 8);
static_assert(offsetof(_t_DVDestInfo, nameLength) == 16);
static_assert(offsetof(_t_DVDestInfo, pageNum) == 20);
static_assert(offsetof(_t_DVDestInfo, fitType) == 24);
static_assert(offsetof(_t_DVDestInfo, destRect) == 28);
static_assert(offsetof(_t_DVDestInfo, zoom) == 44);

// Frees only the name bytes; the record is the caller's. Null does nothing.
void DVDestInfoDestroy(_t_DVDestInfo* info);
