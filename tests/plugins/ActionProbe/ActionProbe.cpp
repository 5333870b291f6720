// The action probe: every call into the application goes through an entry
// of "ZodeDiva", by number.
#include "ActionProbeState.h"
#include "DVAPI/DVActionHandler.h"
#include "Plugin/PIRecords.h"

namespace {

using AtomFromString = DUAtom (*)(const char*);
using GetHFT = HFT (*)(DUAtom, uint32_t);

ActionProbeState gState{};
AtomFromString gAtom = nullptr;
HFT gViewer = nullptr;

template <class Proc> Proc entry(HFT table, uint32_t n)
{
  return reinterpret_cast<Proc>(table[n]);
}

void performEx(void*, DDAction action, DVDoc doc, void*)
{
  if (gState.performed < 64) {
    gState.actions[gState.performed] = action;
    gState.docs[gState.performed] = doc;
  }
  ++gState.performed;
}

void performOther(void*, DDAction, DVDoc) {}

DUBool importReplaceAndRegister()
{
  auto registerHandler =
      entry<void (*)(const _t_DVActionHandlerProcs*, void*, const char*, const char*)>(gViewer, 30);
  _t_DVActionHandlerProcs procs{};
  procs.size = sizeof procs;
  procs.PerformEx = performEx;
  registerHandler(&procs, &gState, "Named", "Probe named");
  // A second registration of the type is ignored.
  _t_DVActionHandlerProcs other{};
  other.size = sizeof other;
  other.Perform = performOther;
  registerHandler(&other, nullptr, "Named", "Other");
  auto byType = entry<_t_DVActionHandlerEntry* (*)(DUAtom)>(gViewer, 28);
  auto getObject = entry<void* (*)(_t_DVActionHandlerEntry*)>(gViewer, 1015);
  gState.registeredSecond = getObject(byType(gAtom("Named"))) != &gState;
  return 1;
}

DUBool init()
{
  return 1;
}

void unload() {}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom("ActionProbe");
  data->importReplaceAndRegister = importReplaceAndRegister;
  data->init = init;
  data->unload = unload;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  gAtom = entry<AtomFromString>(data->coreHFT, 5);
  GetHFT getHFT = entry<GetHFT>(data->coreHFT, 10);
  gViewer = getHFT(gAtom("ZodeDiva"), 0x90000);
  gState.tablesFound = gViewer != nullptr;
  if (!gState.tablesFound)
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

extern "C" __attribute__((visibility("default"))) const ActionProbeState* ActionProbeGetState()
{
  return &gState;
}

extern "C" __attribute__((visibility("default"))) void ActionProbeReset()
{
  gState.performed = 0;
}
