// What the action probe saw, read by the tests through the exported
// ActionProbeGetState; ActionProbeReset forgets it.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct ActionProbeState {
  bool tablesFound;
  int performed;         // calls of the handler's PerformEx
  DDAction actions[64];  // the actions performed, in order
  DVDoc docs[64];        // the document of each call
  bool registeredSecond; // whether a second "Named" handler replaced the first
};

using ActionProbeGetStateProc = const ActionProbeState* (*)();
using ActionProbeResetProc = void (*)();
