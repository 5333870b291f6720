// The tool-bar position record of the current plug-in interface and of the
// older one, and the conversion between them.
#pragma once

#include "Common/DeviceGeometry.h"

#include <cstddef>
#include <cstdint>

// 64 bytes; the fields' meaning is the plug-in's, they are passed on.
struct _t_DVToolBarPosition {
  uint64_t size;
  uint16_t value8;
  uint16_t value10;
  uint8_t pad12[4];
  uint64_t value16;
  uint32_t value24;
  uint32_t value28;
  uint32_t value32;
  DVRect frame;
  uint16_t value52;
  uint16_t value54;
  uint16_t value56;
  uint8_t pad58[6];
};
static_assert(sizeof(_t_DVToolBarPosition) == 64);
static_assert(offsetof(_t_DVToolBarPosition, value8) == 8);
static_assert(offsetof(_t_DVToolBarPosition, value10) == 10);
static_assert(offsetof(_t_DVToolBarPosition, value16) == 16);
static_assert(offsetof(_t_DVToolBarPosition, value24) == 24);
static_assert(offsetof(_t_DVToolBarPosition, value28) == 28);
static_assert(offsetof(_t_DVToolBarPosition, value32) == 32);
static_assert(offsetof(_t_DVToolBarPosition, frame) == 36);
static_assert(offsetof(_t_DVToolBarPosition, value52) == 52);
static_assert(offsetof(_t_DVToolBarPosition, value54) == 54);
static_assert(offsetof(_t_DVToolBarPosition, value56) == 56);

// The older form: the frame as an older 16-bit device rectangle.
struct _t_oldDVToolBarPosition {
  uint64_t size;
  uint16_t value8;
  uint16_t value10;
  uint8_t pad12[4];
  uint64_t value16;
  uint32_t value24;
  uint32_t value28;
  uint32_t value32;
  oldDVRect frame;
  uint16_t value44;
  uint16_t value46;
  uint16_t value48;
  uint8_t pad50[6];
};
static_assert(sizeof(_t_oldDVToolBarPosition) == 56);
static_assert(offsetof(_t_oldDVToolBarPosition, value16) == 16);
static_assert(offsetof(_t_oldDVToolBarPosition, value32) == 32);
static_assert(offsetof(_t_oldDVToolBarPosition, frame) == 36);
static_assert(offsetof(_t_oldDVToolBarPosition, value44) == 44);
static_assert(offsetof(_t_oldDVToolBarPosition, value46) == 46);
static_assert(offsetof(_t_oldDVToolBarPosition, value48) == 48);

// The older size field is not read; the current record says 64.
_t_DVToolBarPosition DVToolBarPositionFromOld(const _t_oldDVToolBarPosition& older);
