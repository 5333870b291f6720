// What the file-conversion stand-in saw, read by the tests through the
// exported ConvertFileProbeGetState.
#pragma once

#include <cstdint>

struct ConvertFileProbeState {
  int combines;           // calls of entry 7
  int clipboards;         // calls of entry 1
  uint32_t lastCount;     // records of the last call
  char lastNames[4][64];  // their names, cut to fit
  uint8_t lastTemps[4];   // their temporary flags
  char lastPaths[4][256]; // their paths, cut to fit
  int64_t lastSizes[4];   // the sizes of those files then, -1 for none
};

using ConvertFileProbeGetStateProc = const ConvertFileProbeState* (*)();
using ConvertFileProbeInsertFileProc = void (*)(const char* path, int16_t noDialog, int32_t page,
                                                int16_t after);
