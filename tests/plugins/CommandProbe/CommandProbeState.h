// What the command probe saw, read by the tests through the exported
// CommandProbeGetState; CommandProbeRun runs a command and an operation.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct CommandProbeState {
  bool tablesFound;
  int works;           // calls of the handler's Work
  int16_t executed;    // what the execution answered
  int16_t statusAfter; // the command's status afterwards
  bool commandFound;   // a global command found by name
  int performs;        // calls of the operation handler's Perform
  int32_t movedStart;  // the second item's range start at its Perform
  int32_t itemsSeen;   // items of the operation before it was performed
};

using CommandProbeGetStateProc = const CommandProbeState* (*)();
// Runs a command whose inputs name doc and its engine document pd, then a
// two-item operation on doc.
using CommandProbeRunProc = void (*)(DVDoc doc, DDDoc pd);
