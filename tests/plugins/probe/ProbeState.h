// What a probe plug-in saw and did, read by the tests through the exported
// ProbeGetState.
#pragma once

#include <cstdint>

struct ProbeState {
  uint32_t hostVersion;
  uint64_t mainDataSize;
  char bundlePath[1024];
  uint32_t setupInterfaceVersion;
  void* extensionID;
  void* coreHFT;
  bool viewerTableRefusedAbove; // "ZodeDiva" 0x90001 answered none
  bool viewerTableFound;        // "ZodeDiva" 0x90000 answered a table
  int exportCalls;
  int importCalls;
  int initCalls;
  int unloadCalls;
  int32_t numDocsSeenInInit;     // entry 13
  uint16_t numPlugInsSeenInInit; // entry 375
  int saveCalls;                 // the replacement of entry 210
  void* lastSavedDoc;
};

using ProbeGetStateProc = const ProbeState* (*)();
using ProbeDestroyServedProc = void (*)();
