// A test plug-in that reaches the application only through function
// tables. PROBE_VARIANT 0 loads fully and replaces the viewer table's save
// entry; 1 fails its Init; 2 exports a table and then fails its import.
#include "PluginTables.h"
#include "ProbeState.h"

#include <cstring>

#ifndef PROBE_VARIANT
#define PROBE_VARIANT 0
#endif
#ifndef PROBE_NAME
// Has to be a string literal, because exportHFTs joins it to a prefix at compile time: the default
// gives the server name "Probe:probe".
#define PROBE_NAME "probe"
#endif

namespace {

using namespace test_plugin;
using GetNumDocs = int32_t (*)();
using GetNumPlugIns = uint16_t (*)();

ProbeState gState{};
AtomFromString gAtom = nullptr;
GetHFT gGetHFT = nullptr;
HFT gSupport = nullptr;
HFT gViewer = nullptr;
HFTServer gServer = nullptr;
HFT gOwnTable = nullptr;

// Takes the place of viewer entry 210 and does not call the entry it replaced: it only notes the
// document and returns 1.
int16_t saveReplacement(void* doc)
{
  ++gState.saveCalls;
  gState.lastSavedDoc = doc;
  return 1;
}

void ownEntry() {}

// Ignores the requested version, so every request gets the one table, built on first use.
HFT provideOwn(HFTServer server, uint32_t, void*)
{
  if (!gOwnTable) {
    gOwnTable = entry<TableNew>(gSupport, 8)(server, 1);
    gOwnTable[1] = reinterpret_cast<void*>(ownEntry);
  }
  return gOwnTable;
}

DUBool exportHFTs()
{
  ++gState.exportCalls;
  gServer = entry<ServerNew>(gSupport, 6)("Probe:" PROBE_NAME, provideOwn, nullptr, nullptr);
  return gServer ? 1 : 0;
}

DUBool importReplaceAndRegister()
{
  // Counted before the variant check, so a refused import shows up too. Variant 2 returns before
  // touching the viewer table, leaving entry 210 as it was.
  ++gState.importCalls;
  if (PROBE_VARIANT == 2)
    return 0;
  entry<ReplaceEntry>(gSupport, 10)(gViewer, 210, reinterpret_cast<void*>(saveReplacement), 0);
  return 1;
}

DUBool init()
{
  ++gState.initCalls;
  // Variant 1 leaves before the two viewer calls, so the numbers seen in init keep their initial
  // values.
  if (PROBE_VARIANT == 1)
    return 0;
  gState.numDocsSeenInInit = entry<GetNumDocs>(gViewer, 13)();
  gState.numPlugInsSeenInInit = entry<GetNumPlugIns>(gViewer, 375)();
  return 1;
}

void unload()
{
  ++gState.unloadCalls;
  // Also nulls the table and server, so a later ProbeDestroyServed finds nothing left to destroy.
  destroyServed(gSupport, gOwnTable, gServer);
}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom(PROBE_NAME);
  data->exportHFTs = exportHFTs;
  data->importReplaceAndRegister = importReplaceAndRegister;
  data->init = init;
  data->unload = unload;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  // What the host passed is recorded before anything can fail, so the tests can read it even when
  // set-up returns 0.
  gState.setupInterfaceVersion = data->interfaceVersion;
  gState.extensionID = data->extensionID;
  gState.coreHFT = data->coreHFT;
  gAtom = entry<AtomFromString>(data->coreHFT, 5);
  gGetHFT = entry<GetHFT>(data->coreHFT, 10);
  gSupport = gGetHFT(gAtom("AcroSupport"), 0x90000);
  // Asks for one version above the 0x90000 used below; true means the host answered null instead
  // of handing out an older table.
  gState.viewerTableRefusedAbove = gGetHFT(gAtom("ZodeDiva"), 0x90001) == nullptr;
  gViewer = gGetHFT(gAtom("ZodeDiva"), 0x90000);
  gState.viewerTableFound = gViewer != nullptr;
  if (!gSupport || !gViewer)
    return 0;
  data->handshake = handshake;
  return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) DUBool PlugInMain(uint32_t hostVersion,
                                                                    uint32_t* handshakeVersion,
                                                                    PISetupSDKProc* setupProc,
                                                                    _t_PIMainData* mainData)
{
  gState.hostVersion = hostVersion;
  gState.mainDataSize = mainData->size;
  // strncpy adds no NUL when the path fills the count. Copying one byte less than the array leaves
  // the last byte of the zeroed state as terminator, so a long path is cut short but still ends.
  std::strncpy(gState.bundlePath, mainData->bundle->path, sizeof(gState.bundlePath) - 1);
  *handshakeVersion = kPIHostVersion;
  *setupProc = setup;
  return 1;
}

extern "C" __attribute__((visibility("default"))) const ProbeState* ProbeGetState()
{
  return &gState;
}

// Lets a test destroy what a dropped plug-in left served, so that a repeated
// run can serve it again.
extern "C" __attribute__((visibility("default"))) void ProbeDestroyServed()
{
  // Works only while gSupport from setup is still usable, as both destroy calls go through that
  // table.
  destroyServed(gSupport, gOwnTable, gServer);
}
