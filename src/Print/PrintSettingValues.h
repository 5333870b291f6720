// Reading and writing one print setting. Stored values are range-checked on
// reading: old or hand-edited preferences must not reach the layout or the
// dialog with a value they cannot show.
#pragma once

#include <cstdint>

namespace PrintSettingValues {

int32_t ReadInt(const char* key, int32_t defaultValue);
// A value outside min .. max reads as defaultValue.
int32_t ReadChoice(const char* key, int32_t defaultValue, int32_t min, int32_t max);
// A value outside min .. max reads as the nearer bound.
int32_t ReadClamped(const char* key, int32_t defaultValue, int32_t min, int32_t max);
// Any non-zero value is true.
bool ReadBool(const char* key, bool defaultValue);

void WriteInt(const char* key, int32_t value);
void WriteBool(const char* key, bool value);

} // namespace PrintSettingValues
