// The time the scripts of one document may take in one event, from the
// preference JSPrefs/TimeoutSeconds: 5 s when unset or not positive, at
// most an hour. Read by the document model and the script engine alike.
#pragma once

#include <cstdint>

inline constexpr const char* kESTimeoutPrefSection = "JSPrefs";
inline constexpr const char* kESTimeoutPrefKey = "TimeoutSeconds";
inline constexpr int32_t kESDefaultTimeoutSeconds = 5;
inline int32_t ESTimeoutSeconds(int32_t preference)
{
  if (preference <= 0)
    return kESDefaultTimeoutSeconds;
  return preference < 3600 ? preference : 3600;
}
