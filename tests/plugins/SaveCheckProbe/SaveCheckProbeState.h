// What the save-check stand-in answers and saw, set and read by the tests
// through the exported SaveCheckProbeGetState.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct SaveCheckProbeState {
  DUBool answer; // what entry 8 answers
  int calls;     // calls of entry 8
  DDDoc lastDoc; // the document of the last call
};

using SaveCheckProbeGetStateProc = SaveCheckProbeState* (*)();
