// The print settings as tables: each row names a preference key, the record
// field it holds and how a stored value is read. Stored values are checked
// on reading: old or hand-edited preferences must not reach the layout or
// the dialog with a value they cannot show.
#pragma once

#include <cstdint>
#include <span>

struct PrintInfo;

namespace PrintSettingValues {

enum class Range {
  kAsStored, // taken as stored
  kChoice,   // a value outside min .. max reads as the default
  kClamped,  // a value outside min .. max reads as the nearer bound
};

struct IntSetting {
  const char* key;
  int32_t PrintInfo::*field;
  int32_t defaultValue;
  Range range = Range::kAsStored;
  int32_t min = 0;
  int32_t max = 0;
};

// Stored as 0 or 1; any non-zero value reads as true.
struct BoolSetting {
  const char* key;
  bool PrintInfo::*field;
  bool defaultValue;
};

// A missing value, or one that is not a number, reads as the default.
int32_t ReadInt(const IntSetting& setting);
void Read(PrintInfo& info, std::span<const IntSetting> settings);
void Read(PrintInfo& info, std::span<const BoolSetting> settings);

void WriteInt(const char* key, int32_t value);
void Write(const PrintInfo& info, std::span<const IntSetting> settings);
void Write(const PrintInfo& info, std::span<const BoolSetting> settings);

} // namespace PrintSettingValues
