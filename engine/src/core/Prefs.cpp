// Engine preferences, kept globally with a version counter so renders
// begun afterwards pick up the change.
#include "core/Prefs.h"

#include <folvane/prefs.h>

#include <atomic>
#include <map>
#include <mutex>

namespace folvane::core {
namespace {

// Guards gValues. gVersion is atomic, so preferencesVersion reads it without this lock.
std::mutex gMutex;
std::map<int32_t, uint32_t> gValues;
std::atomic<uint32_t> gVersion{0};

// Answers for numbers that have not been set; unknown ones read as 0 rather than failing.
uint32_t defaultValue(int32_t number)
{
  switch (number) {
  case DD_PREF_ANTIALIAS_TEXT:
  case DD_PREF_ANTIALIAS_GRAPHICS:
  case DD_PREF_ANTIALIAS_IMAGES:
  case DD_PREF_SHOW_LARGE_IMAGES:
  case DD_PREF_APPLY_LAYER_USAGE:
  case DD_PREF_ALWAYS_ONE:
    return 1;
  case DD_PREF_GREEK_THRESHOLD:
    return 6;
  case DD_PREF_DISPLAY_LIST_CACHE_MB:
    return 128;
  default:
    return 0;
  }
}

} // namespace

uint32_t preferencesVersion()
{
  return gVersion.load(std::memory_order_acquire);
}

} // namespace folvane::core

void DDSetPreference(int32_t number, uint32_t value)
{
  std::lock_guard lock(folvane::core::gMutex);
  // The value is stored before the version moves, so a reader that sees the new version also finds
  // the new value. Setting an equal value still moves it.
  folvane::core::gValues[number] = value;
  folvane::core::gVersion.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t DDGetPreference(int32_t number)
{
  std::lock_guard lock(folvane::core::gMutex);
  // find, unlike operator[], adds no entry for an unset number.
  const auto it = folvane::core::gValues.find(number);
  return it != folvane::core::gValues.end() ? it->second : folvane::core::defaultValue(number);
}
