// A stand-in for the Update plug-in, loaded by the plug-in host like the
// real bundle: serves "RARA:Update" version 1 while loaded, with one entry
// that counts its calls and keeps its last argument. It reaches the
// application only through function tables.
#include "PluginTables.h"
#include "UpdateProbeState.h"

namespace {

using namespace test_plugin;

UpdateProbeState gState{0, -1, 0, 0};
AtomFromString gAtom = nullptr;
HFT gSupport = nullptr;
HFTServer gServer = nullptr;
HFT gTable = nullptr;

void checkForUpdate(DUBool automatic)
{
  ++gState.calls;
  gState.lastArgument = automatic;
}

HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version > 1)
    return nullptr;
  if (!gTable) {
    gTable = entry<TableNew>(gSupport, 8)(server, 2);
    entry<ReplaceEntry>(gSupport, 10)(gTable, 1, reinterpret_cast<void*>(checkForUpdate), 0);
  }
  return gTable;
}

DUBool exportHFTs()
{
  gServer = entry<ServerNew>(gSupport, 6)("RARA:Update", provide, nullptr, nullptr);
  return gServer ? 1 : 0;
}

void unload()
{
  ++gState.unloads;
  destroyServed(gSupport, gTable, gServer);
}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom("UpdateProbe");
  data->exportHFTs = exportHFTs;
  data->unload = unload;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  gAtom = entry<AtomFromString>(data->coreHFT, 5);
  gSupport = entry<GetHFT>(data->coreHFT, 10)(gAtom("AcroSupport"), 0x90000);
  if (!gSupport)
    return 0;
  data->handshake = handshake;
  return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) DUBool
PlugInMain(uint32_t, uint32_t* handshakeVersion, PISetupSDKProc* setupProc, _t_PIMainData*)
{
  ++gState.loads;
  *handshakeVersion = kPIHostVersion;
  *setupProc = setup;
  return 1;
}

extern "C" __attribute__((visibility("default"))) const UpdateProbeState* UpdateProbeGetState()
{
  return &gState;
}
