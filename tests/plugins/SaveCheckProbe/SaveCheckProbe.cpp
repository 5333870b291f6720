// A stand-in for the outside signature plug-in: serves "PPKLite" version 1
// while loaded; entry 8 records the document it is asked about and answers
// what the test set. It reaches the application only through function
// tables.
#include "PluginTables.h"
#include "ProbeMain.h"
#include "SaveCheckProbeState.h"

namespace {

using namespace test_plugin;

constexpr uint32_t kSaveCheckEntry = 8;

SaveCheckProbeState gState{1, 0, nullptr};
HFT gSupport = nullptr;
HFTServer gServer = nullptr;
HFT gTable = nullptr;

DUBool mayScriptSave(DDDoc doc)
{
  ++gState.calls;
  gState.lastDoc = doc;
  return gState.answer;
}

HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version > 1)
    return nullptr;
  if (!gTable) {
    gTable = entry<TableNew>(gSupport, 8)(server, kSaveCheckEntry + 1);
    entry<ReplaceEntry>(gSupport, 10)(gTable, kSaveCheckEntry,
                                      reinterpret_cast<void*>(mayScriptSave), 0);
  }
  return gTable;
}

DUBool exportHFTs()
{
  gServer = entry<ServerNew>(gSupport, 6)("PPKLite", provide, nullptr, nullptr);
  return gServer ? 1 : 0;
}

void destroyTables()
{
  destroyServed(gSupport, gTable, gServer);
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gSupport = getHFT(atom("AcroSupport"), 0x90000);
  return gSupport != nullptr;
}

DUBool registerNothing()
{
  return 1;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"SaveCheckProbe", findTables, registerNothing,
                                           exportHFTs, destroyTables};

extern "C" __attribute__((visibility("default"))) SaveCheckProbeState* SaveCheckProbeGetState()
{
  return &gState;
}
