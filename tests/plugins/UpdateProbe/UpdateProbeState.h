// What the Update stand-in saw, read by the tests through the exported
// UpdateProbeGetState. The library stays mapped after unloading, so the
// counts cover the whole process.
#pragma once

struct UpdateProbeState {
  int calls;        // of entry 1
  int lastArgument; // -1 before the first call
  int loads;        // PlugInMain calls
  int unloads;
};

using UpdateProbeGetStateProc = const UpdateProbeState* (*)();
