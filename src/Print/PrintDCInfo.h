// The printable-area record with which the previews draw a sheet.
#pragma once

#include <cstddef>
#include <cstdint>

// Lengths of the current page format at R = pPPI (device pixels are 1/R
// inch); offsets from the paper's left and top edges.
struct PrintDCInfo_s {
  float mmWidth;
  float mmHeight;
  float ptWidth;
  float ptHeight;
  float ptDevWidth;
  float ptDevHeight;
  float ptOffX;
  float ptOffY;
  int32_t pPPI;
  int16_t dmPaperLength;
  int16_t dmPaperWidth;
};
static_assert(sizeof(PrintDCInfo_s) == 40);
static_assert(offsetof(PrintDCInfo_s, ptOffY) == 28);
static_assert(offsetof(PrintDCInfo_s, pPPI) == 32);
static_assert(offsetof(PrintDCInfo_s, dmPaperLength) == 36);
static_assert(offsetof(PrintDCInfo_s, dmPaperWidth) == 38);
