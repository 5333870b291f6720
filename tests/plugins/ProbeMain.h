// The entry, set-up and handshake that the probe plug-ins share: set-up
// keeps the core table's atom and table lookups and asks the probe for its
// tables; the handshake names the probe, serves its tables and registers
// through it; init does nothing. Included by one source file of each probe, which
// defines probe_main::kProbe.
#pragma once

#include "Plugin/PIRecords.h"

namespace probe_main {

using AtomFromString = DUAtom (*)(const char*);
using GetHFT = HFT (*)(DUAtom, uint32_t);

struct Probe {
  const char* name;
  // False refuses the load.
  bool (*findTables)(AtomFromString atom, GetHFT getHFT);
  DUBool (*importReplaceAndRegister)();
  // Optional: serves the probe's own tables; unload destroys them.
  DUBool (*exportHFTs)() = nullptr;
  void (*unload)() = nullptr;
};

// The probe of this plug-in, defined by it.
extern const Probe kProbe;

inline AtomFromString gAtom = nullptr;
// The core table, for probes that call more of it than the lookups.
inline HFT gCore = nullptr;

inline DUBool init()
{
  return 1;
}

inline void unload() {}

inline DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom(kProbe.name);
  data->exportHFTs = kProbe.exportHFTs;
  data->importReplaceAndRegister = kProbe.importReplaceAndRegister;
  data->init = init;
  data->unload = kProbe.unload ? kProbe.unload : unload;
  return 1;
}

inline DUBool setup(uint32_t, _t_PISetupData* data)
{
  gCore = data->coreHFT;
  gAtom = reinterpret_cast<AtomFromString>(data->coreHFT[5]);
  if (!kProbe.findTables(gAtom, reinterpret_cast<GetHFT>(data->coreHFT[10])))
    return 0;
  data->handshake = handshake;
  return 1;
}

} // namespace probe_main

extern "C" __attribute__((visibility("default"))) DUBool
PlugInMain(uint32_t, uint32_t* handshakeVersion, PISetupSDKProc* setupProc, _t_PIMainData*)
{
  *handshakeVersion = kPIHostVersion;
  *setupProc = probe_main::setup;
  return 1;
}
