/*
 * Beeps through a replaceable procedure, formats a time record as text and finds which handle of a
 * rectangle a point hits. The remaining functions ignore their arguments and answer a constant or
 * nothing, some leaving a note through DVAlertNote. The beep procedure is the only state held
 * here.
 */
#include "DVAPI/DVSysServices.h"

#include "DVAPI/DVAlert.h"

#include <folvane/du.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {
DVSysBeepProc gBeepProc = nullptr;
} // namespace

void DVSysBeep(int32_t)
{
  if (gBeepProc)
    gBeepProc();
  else
    QApplication::beep();
}

DVSysBeepProc DVSysSetBeepProc(DVSysBeepProc proc)
{
  // The old procedure is returned so that a caller can put it back later.
  return std::exchange(gBeepProc, proc);
}

char* DVSysAllocTimeStringFromTimeRec(const _t_DUTimeRec* time)
{
  auto* text = static_cast<char*>(DUmalloc(32));
  if (!text)
    return nullptr;
  // The zero fill makes a null time come out as an empty string, and it supplies the terminator
  // after the 31 bytes copied below.
  std::memset(text, 0, 32);
  if (time) {
    // Written in full, then cut to 31 characters.
    char full[64] = {};
    std::snprintf(full, sizeof full, "%d-%d-%d %d:%d:%d", time->year, time->month, time->date,
                  time->hour, time->minute, time->second);
    std::memcpy(text, full, 31);
  }
  return text;
}

// Expects left <= right and top <= bottom, with y growing towards bottom.
int16_t DVRectHandleHitTest(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            DUBool midHandles, int32_t x, int32_t y)
{
  // Both ends of a handle's range count, so a handle covers 7 values: with left = 0, x from 0 to 6
  // hits.
  constexpr int32_t H = 6;
  // The handle edges are 16-bit quantities in the published interface.
  const auto s16 = [](int32_t v) { return static_cast<int32_t>(static_cast<int16_t>(v)); };
  // For left 0 and right 100 this gives (100 - 6) / 2 = 47, so the middle handle spans 47 to 53.
  const int32_t mx = s16(left + ((right - left) - H) / 2);
  const int32_t my = s16(top + ((bottom - top) - H) / 2);
  const auto in = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
  const int32_t l6 = s16(left + H), t6 = s16(top + H), r6 = s16(right - H), b6 = s16(bottom - H);
  const int32_t mx6 = s16(mx + H), my6 = s16(my + H);

  // The first match wins, which matters when handles overlap. In a rectangle from 0 to 10, x = 5
  // lies in both the left range 0 to 6 and the right range 4 to 10, and at the top edge the answer
  // is 1.
  if (in(x, left, l6) && in(y, top, t6))
    return 1;
  if (midHandles && in(x, mx, mx6) && in(y, top, t6))
    return 5;
  if (in(x, r6, right) && in(y, top, t6))
    return 2;
  if (midHandles && in(x, r6, right) && in(y, my, my6))
    return 6;
  if (in(x, r6, right) && in(y, b6, bottom))
    return 3;
  if (midHandles && in(x, mx, mx6) && in(y, b6, bottom))
    return 7;
  if (in(x, left, l6) && in(y, b6, bottom))
    return 4;
  if (midHandles && in(x, left, l6) && in(y, my, my6))
    return 8;
  // Points on the border count as inside.
  return in(x, left, right) && in(y, top, bottom) ? 0 : -1;
}

void DVSysSetWaitCursor(DUBool, uint32_t)
{
  DVAlertNote("AVSysSetWaitCursor is not implemented yet!");
}

void* DVSysGetIconFromFilename(DUText, DUAtom)
{
  return nullptr;
}

void* DVSysGetIconFromMimeType(const char*, DUAtom)
{
  DVAlertNote("AVSysGetIconFromMimeType is not implemented yet!");
  return nullptr;
}

void* DVSysGetIconFromTypeAndCreator(uint32_t, uint32_t, DUAtom)
{
  DVAlertNote("AVSysGetIconFromTypeAndCreator is not implemented yet!");
  return nullptr;
}

DUBool DVSysGetUsePenForInput()
{
  return 1;
}

int32_t DVSysBeginThread(void*, void*)
{
  DVAlertNote("AVSysBeginThread is not implemented yet!");
  return 0;
}

int32_t DVUtilGetBaseNameAndExtensionByPathName(DUFileSys, DUPathName, int32_t, char*, char**)
{
  DVAlertNote("AVUtilGetBaseNameAndExtensionByPathName is not implemented yet!");
  return 0;
}

int32_t DVUtilGetBaseNameAndExtensionByString(const char*, int32_t, char*, char**)
{
  DVAlertNote("AVUtilGetBaseNameAndExtensionByString is not implemented yet!");
  return 0;
}

int32_t DVUtilGetBaseNameAndExtensionEx(DUFileSys, DUPathName, int32_t, DUText, DUText*)
{
  DVAlertNote("AVUtilGetBaseNameAndExtensionEx is not implemented yet!");
  return 0;
}
