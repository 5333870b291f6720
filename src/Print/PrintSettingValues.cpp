#include "Print/PrintSettingValues.h"

#include "DVAPI/DVAppPrefs.h"
#include "Print/PrintSettingKeys.h"

#include <algorithm>

namespace PrintSettingValues {

using PrintSettingKeys::kSection;

int32_t ReadInt(const char* key, int32_t defaultValue)
{
  return DVAppGetPrefInt(kSection, key, defaultValue);
}

int32_t ReadChoice(const char* key, int32_t defaultValue, int32_t min, int32_t max)
{
  const int32_t value = ReadInt(key, defaultValue);
  return value >= min && value <= max ? value : defaultValue;
}

int32_t ReadClamped(const char* key, int32_t defaultValue, int32_t min, int32_t max)
{
  return std::clamp(ReadInt(key, defaultValue), min, max);
}

bool ReadBool(const char* key, bool defaultValue)
{
  return ReadInt(key, defaultValue ? 1 : 0) != 0;
}

void WriteInt(const char* key, int32_t value)
{
  DVAppSetPrefInt(kSection, key, value);
}

void WriteBool(const char* key, bool value)
{
  WriteInt(key, value ? 1 : 0);
}

} // namespace PrintSettingValues
