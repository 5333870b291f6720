// The entry lists of the three served tables as data, for building the
// tables and for checking which entries still hold placeholders.
#pragma once

#include <folvane/hft.h>

#include <cstdint>
#include <span>

struct HFTEntryDef {
  uint32_t entry;
  void* proc;
  const char* name;
  bool placeholder;
  // An entry start-up installs (S in the lists); proc shows the "not
  // implemented yet" note until it is installed.
  bool installedAtStartUp;
};

// Table sizes and the highest versions served.
inline constexpr uint32_t kZodeDivaEntryCount = 1157;
inline constexpr uint32_t kZodeDivaVersion = 0x90000;
// 79 family entries, then two the annotation bundle draws and hints with.
inline constexpr uint32_t kQuorelViewEntryCount = 81;
inline constexpr uint32_t kWinEntryCount = 9;
inline constexpr uint32_t kWinVersion = 0x50000;

// In entry order; entries not listed hold nothing.
std::span<const HFTEntryDef> HFTZodeDivaEntries();
std::span<const HFTEntryDef> HFTQuorelViewEntries();
std::span<const HFTEntryDef> HFTWinEntries();

enum class HFTServedTable { ZodeDiva, QuorelView, Win };

// The table if it has been requested since HFTInit, else null.
HFT HFTBuiltTable(HFTServedTable table);
