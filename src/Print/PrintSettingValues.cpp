/*
 * Moves print settings between the preferences and a PrintInfo record, driven by tables of rows.
 * Integers are checked against their row's range on reading; writing stores fields as they stand,
 * so an odd value is caught at the next read.
 */
#include "Print/PrintSettingValues.h"

#include "DVAPI/DVAppPrefs.h"
#include "Print/PrintInfo.h"
#include "Print/PrintSettingKeys.h"

#include <algorithm>

namespace PrintSettingValues {

using PrintSettingKeys::kSection;

int32_t ReadInt(const IntSetting& setting)
{
  const int32_t value = DVAppGetPrefInt(kSection, setting.key, setting.defaultValue);
  switch (setting.range) {
  case Range::kChoice:
    // With bounds 0 to 3 and default 0, a stored 9 reads as 0, not 3.
    return value >= setting.min && value <= setting.max ? value : setting.defaultValue;
  case Range::kClamped:
    // std::clamp needs min not above max, so a clamped row has to set its bounds in order.
    return std::clamp(value, setting.min, setting.max);
  case Range::kAsStored:
    break;
  }
  return value;
}

void Read(PrintInfo& info, std::span<const IntSetting> settings)
{
  for (const IntSetting& setting : settings)
    info.*setting.field = ReadInt(setting);
}

void Read(PrintInfo& info, std::span<const BoolSetting> settings)
{
  for (const BoolSetting& setting : settings)
    info.*setting.field = DVAppGetPrefInt(kSection, setting.key, setting.defaultValue ? 1 : 0) != 0;
}

void WriteInt(const char* key, int32_t value)
{
  DVAppSetPrefInt(kSection, key, value);
}

void Write(const PrintInfo& info, std::span<const IntSetting> settings)
{
  for (const IntSetting& setting : settings)
    WriteInt(setting.key, info.*setting.field);
}

void Write(const PrintInfo& info, std::span<const BoolSetting> settings)
{
  for (const BoolSetting& setting : settings)
    WriteInt(setting.key, info.*setting.field ? 1 : 0);
}

} // namespace PrintSettingValues
