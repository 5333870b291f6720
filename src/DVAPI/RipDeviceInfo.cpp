/*
 * Fills the render device record from the buffer's geometry and the preferences, which are read
 * anew on each call. The record is zeroed first, so a member not set here stays 0.
 */
#include "DVAPI/RipDeviceInfo.h"

#include "Common/RasterLength.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"

#include <folvane/dd.h>

#include <cstddef>

// These pin the layout shared with the engine: a member that shifts a checked offset stops the
// build.
static_assert(sizeof(_t_RipDeviceInfo) == DD_RIP_DEVICE_INFO_SIZE);
static_assert(offsetof(_t_RipDeviceInfo, antialiasText) == 48);
static_assert(offsetof(_t_RipDeviceInfo, reserved68) == 68);
static_assert(offsetof(_t_RipDeviceInfo, smoothThinLines) == 76);
static_assert(offsetof(_t_RipDeviceInfo, reserved88) == 88);

namespace {

// The engine reads these flags as 16-bit values.
int32_t lowBits(int32_t number)
{
  // Keeps the low 16 bits without sign: 0x10001 gives 1, and -1 gives 65535.
  return static_cast<uint16_t>(DVAppGetPreference(number));
}

} // namespace

void FillRipDeviceinfo(_t_RipDeviceInfo* record, int32_t width, int32_t height,
                       int32_t pixelsPerRow)
{
  if (!record)
    return;
  *record = _t_RipDeviceInfo{};
  record->size = DD_RIP_DEVICE_INFO_SIZE;
  record->format = DD_RIP_FORMAT_RGBA;
  record->width = width;
  record->height = height;
  record->rowBytes = RasterLength(pixelsPerRow);
  record->antialiasText = lowBits(kDVPrefAntialiasText);
  record->antialiasGraphics = lowBits(kDVPrefAntialiasGraphics);
  record->antialiasImages = lowBits(kDVPrefAntialiasImages);
  record->greekText = lowBits(kDVPrefGreekText);
  record->greekThreshold = static_cast<int32_t>(DVAppGetPreference(kDVPrefGreekLevel));
  // Fixed values the engine expects in these places.
  record->reserved68 = 1;
  // Inverted: the preference says show, the record says hide.
  record->hideLargeImages = DVAppGetPreference(kDVPrefShowLargeImages) == 0 ? 1 : 0;
  record->smoothThinLines = YSDVPrefs::shared().bSmoothThinLine;
  record->bitsPerComponent = 8;
  record->bitsPerPixel = 32;
  record->reserved88 = 2;
}
