// A stand-in for the outside file-conversion plug-in: serves
// "RARA:ConvertFile" version 1 while loaded; entry 7 keeps what the combine
// records say and answers a new document of one page, made through
// "PDModel". It reaches the application only through function tables.
#include "CommandUI/YSCombineRecord.h"
#include "ConvertFileProbeState.h"
#include "PluginTables.h"

#include <cstring>

namespace {

using namespace test_plugin;

ConvertFileProbeState gState{};
AtomFromString gAtom = nullptr;
HFT gSupport = nullptr;
HFT gModel = nullptr;
HFTServer gServer = nullptr;
HFT gTable = nullptr;

DDDoc combine(_t_YSCombineRecord** records, uint32_t count)
{
  ++gState.combines;
  gState.lastCount = count;
  for (uint32_t i = 0; i < count && i < 4; ++i) {
    std::strncpy(gState.lastNames[i], records[i]->name.data, sizeof gState.lastNames[i] - 1);
    gState.lastTemps[i] = records[i]->isTemp;
  }
  DDDoc doc = entry<DDDoc (*)()>(gModel, 4)();
  const _t_DUFixedRect box{0, 792 << 16, 612 << 16, 0};
  DDPage page = entry<DDPage (*)(DDDoc, int32_t, const _t_DUFixedRect*)>(gModel, 77)(doc, -1, &box);
  entry<void (*)(DDPage)>(gModel, 84)(page);
  return doc;
}

HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version > 1)
    return nullptr;
  if (!gTable) {
    gTable = entry<TableNew>(gSupport, 8)(server, kConvertFileCombineEntry + 1);
    entry<ReplaceEntry>(gSupport, 10)(gTable, kConvertFileCombineEntry,
                                      reinterpret_cast<void*>(combine), 0);
  }
  return gTable;
}

DUBool exportHFTs()
{
  gServer = entry<ServerNew>(gSupport, 6)("RARA:ConvertFile", provide, nullptr, nullptr);
  return gServer ? 1 : 0;
}

void unload()
{
  destroyServed(gSupport, gTable, gServer);
}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom("ConvertFileProbe");
  data->exportHFTs = exportHFTs;
  data->unload = unload;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  gAtom = entry<AtomFromString>(data->coreHFT, 5);
  auto getHFT = entry<GetHFT>(data->coreHFT, 10);
  gSupport = getHFT(gAtom("AcroSupport"), 0x90000);
  gModel = getHFT(gAtom("PDModel"), 0x90000);
  if (!gSupport || !gModel)
    return 0;
  data->handshake = handshake;
  return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) DUBool
PlugInMain(uint32_t, uint32_t* handshakeVersion, PISetupSDKProc* setupProc, _t_PIMainData*)
{
  *handshakeVersion = kPIHostVersion;
  *setupProc = setup;
  return 1;
}

extern "C" __attribute__((visibility("default"))) const ConvertFileProbeState*
ConvertFileProbeGetState()
{
  return &gState;
}
