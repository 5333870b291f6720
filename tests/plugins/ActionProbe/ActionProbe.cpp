// The action probe: every call into the application goes through an entry
// of "ZodeDiva", by number.
#include "ActionProbeState.h"
#include "DVAPI/DVActionHandler.h"
#include "ProbeMain.h"

namespace {

// Its address also serves as the first handler's user data, which tells the two registrations
// apart.
ActionProbeState gState{};
HFT gViewer = nullptr;

// The cast is unchecked, so the caller has to name the exact signature of entry n.
template <class Proc> Proc entry(HFT table, uint32_t n)
{
  return reinterpret_cast<Proc>(table[n]);
}

void performEx(void*, DDAction action, DVDoc doc, void*)
{
  // Only the first 64 calls are stored, but all are counted, so performed can exceed the stored
  // entries.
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
  // The first registration passed &gState and the second null, so any other object here means the
  // first is no longer in place.
  gState.registeredSecond = getObject(byType(probe_main::gAtom("Named"))) != &gState;
  return 1;
}

// Sets gViewer, which importReplaceAndRegister needs for its entries.
bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  gState.tablesFound = gViewer != nullptr;
  return gState.tablesFound;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"ActionProbe", findTables, importReplaceAndRegister};

extern "C" __attribute__((visibility("default"))) const ActionProbeState* ActionProbeGetState()
{
  return &gState;
}

extern "C" __attribute__((visibility("default"))) void ActionProbeReset()
{
  // Resets only the count; old entries stay until new calls overwrite them.
  gState.performed = 0;
}
