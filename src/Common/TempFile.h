// Temporary folder and file names.
#pragma once

#include <cstdint>

// Copies at most maximum bytes of a new name in the engine's private
// temporary folder into buffer (zero-filled by the caller, at least one byte
// longer). With fresh set, a new empty folder (0700) is made there.
void Util_GetTempPath(int32_t maximum, char* buffer, int32_t fresh);
// Writes "<folder>/<prefix><n>.tmp" into buffer (8192 bytes) with an
// unpredictable hexadecimal n; prefix null means "tempfile". With unique
// set, the file is created (0600, exclusive) so the name stays ours. Answers 1.
int32_t Util_GetTempFileName(const char* folder, const char* prefix, int32_t unique, char* buffer);
