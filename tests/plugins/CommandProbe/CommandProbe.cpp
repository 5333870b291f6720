// The command probe: every call into the application goes through an entry
// of "ZodeDiva", "QuorelView" or the engine's support tables, by number.
#include "CommandProbeState.h"
#include "DVAPI/DVCommand.h"
#include "Plugin/PIRecords.h"
#include "ProductPrivate/OVOper.h"

#include <cstring>

namespace {

using AtomFromString = DUAtom (*)(const char*);
using GetHFT = HFT (*)(DUAtom, uint32_t);

// The handlers write their counts here and the exported getter hands out this object's address,
// not a copy. Nothing in the probe resets it, so works and performs keep adding up over repeated
// runs.
CommandProbeState gState{};
AtomFromString gAtom = nullptr;
HFT gSupport = nullptr;
HFT gExtra = nullptr;
HFT gViewer = nullptr;
HFT gFamily = nullptr;

template <class Proc> Proc entry(HFT table, uint32_t n)
{
  return reinterpret_cast<Proc>(table[n]);
}

DVCommandStatus work(DVCommand)
{
  // The first two calls answer kDVCommandWorking and the third answers 2. The count is never set
  // back, so in a second CommandProbeRun the very first call already answers 2.
  return ++gState.works < 3 ? kDVCommandWorking : 2;
}

// Value-initialised before Work is set, so the other callbacks are null. It has static storage, so
// its address stays valid after registration.
const _t_DVCommandHandler gHandler = [] {
  _t_DVCommandHandler h{};
  h.Work = work;
  return h;
}();

void perform(OVOper oper, OVOperItem item)
{
  ++gState.performs;
  // Both items share this handler, so comparing with item 0 is what tells them apart. The first
  // one reports a change; the other reads back its own range.
  if (entry<OVOperItem (*)(OVOper, int32_t)>(gFamily, 34)(oper, 0) == item) {
    // The first item inserts 2 elements at index 3.
    int32_t path[] = {3};
    _t_OVOperPosChange change{};
    change.type = kOVOperInsert;
    change.pos = {5, 0, 1, path};
    change.amount = 2;
    entry<void (*)(OVOperItem, const _t_OVOperPosChange*, int32_t)>(gFamily, 48)(item, &change, 1);
    return;
  }
  _t_OVOperPos pos{};
  // The second item was added with a range starting at 5. An insertion of 2 at index 3 lies before
  // it, so a range shifted to follow the change starts at 7. If the entry answers zero, movedStart
  // keeps its old value.
  if (entry<DUBool (*)(OVOperItem, int32_t, _t_OVOperPos*, int32_t*)>(gFamily, 44)(item, 0, &pos,
                                                                                   nullptr))
    gState.movedStart = pos.path[0];
}

const _t_OVOperHandler gOperHandler = [] {
  _t_OVOperHandler h{};
  h.Perform = perform;
  return h;
}();

DUBool importReplaceAndRegister()
{
  // The application gets the command handler here, under the same name that CommandProbeRun later
  // uses to make its command.
  entry<void (*)(DUAtom, const _t_DVCommandHandler*)>(gViewer, 326)(gAtom("ProbeCommand"),
                                                                    &gHandler);
  return 1;
}

DUBool init()
{
  return 1;
}

void unload() {}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom("CommandProbe");
  data->importReplaceAndRegister = importReplaceAndRegister;
  data->init = init;
  data->unload = unload;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  // Entry 5 of the core table has to be fetched first, because each table lookup below names its
  // table by an atom.
  gAtom = entry<AtomFromString>(data->coreHFT, 5);
  GetHFT getHFT = entry<GetHFT>(data->coreHFT, 10);
  gSupport = getHFT(gAtom("AcroSupport"), 0x90000);
  gExtra = getHFT(gAtom("ASExtra"), 0x90000);
  gViewer = getHFT(gAtom("ZodeDiva"), 0x90000);
  gFamily = getHFT(gAtom("QuorelView"), 1);
  // The probe needs all four tables, since CommandProbeRun calls through them without checking
  // again. With one of them null, setup answers 0 and leaves data->handshake unset.
  gState.tablesFound = gSupport && gExtra && gViewer && gFamily;
  if (!gState.tablesFound)
    return 0;
  data->handshake = handshake;
  return 1;
}

} // namespace

// Start-up is a chain: this hands over setup, setup hands over handshake, and handshake hands over
// the registration, init and unload callbacks.
extern "C" __attribute__((visibility("default"))) DUBool
PlugInMain(uint32_t, uint32_t* handshakeVersion, PISetupSDKProc* setupProc, _t_PIMainData*)
{
  *handshakeVersion = kPIHostVersion;
  *setupProc = setup;
  return 1;
}

extern "C" __attribute__((visibility("default"))) const CommandProbeState* CommandProbeGetState()
{
  return &gState;
}

// Runs the command part to its end before the operation part. The command is found by the name
// registered in importReplaceAndRegister, so that must have run first.
extern "C" __attribute__((visibility("default"))) void CommandProbeRun(DVDoc doc, DDDoc pd)
{
  const DUAtom name = gAtom("ProbeCommand");
  DVCommand command = entry<DVCommand (*)(DUAtom)>(gViewer, 303)(name);
  DUCab inputs = entry<DUCab (*)()>(gSupport, 11)();
  auto putPointer =
      entry<void (*)(DUCab, const char*, const char*, void*, void (*)(void*))>(gExtra, 27);
  putPointer(inputs, "DDDoc", "DDDoc", pd, nullptr);
  putPointer(inputs, "DVDoc", "DVDoc", doc, nullptr);
  entry<DVCommandStatus (*)(DVCommand, DUCab)>(gViewer, 314)(command, inputs);
  entry<void (*)(DUCab)>(gSupport, 12)(inputs);
  gState.executed = entry<DVCommandStatus (*)(DVCommand)>(gViewer, 331)(command);
  // The status has to be read before the command is unregistered below, since the handle is gone
  // after that.
  gState.statusAfter = entry<DVCommandStatus (*)(DVCommand)>(gViewer, 306)(command);
  // Registered, found by name, then unregistered (which destroys it).
  entry<void (*)(DVCommand)>(gViewer, 328)(command);
  gState.commandFound = entry<DVCommand (*)(DUAtom)>(gViewer, 329)(name) == command;
  entry<void (*)(DVCommand)>(gViewer, 330)(command);

  OVOper oper = entry<OVOper (*)(DVDoc)>(gFamily, 29)(doc);
  auto addOne =
      entry<OVOperItem (*)(OVOper, const _t_OVOperHandler*, const void*, int32_t)>(gFamily, 30);
  // This item is given no range, and its handle is not kept: perform recognises it by its index 0.
  addOne(oper, &gOperHandler, nullptr, 0);
  OVOperItem second = addOne(oper, &gOperHandler, nullptr, 0);
  int32_t path[] = {5};
  entry<void (*)(OVOperItem, _t_OVOperPos, int32_t)>(gFamily, 40)(second, {5, 0, 1, path}, 1);
  // Counted before entry 37 runs the items, so it tells what was queued rather than what was left.
  gState.itemsSeen = entry<int32_t (*)(OVOper)>(gFamily, 33)(oper);
  entry<void (*)(OVOper)>(gFamily, 37)(oper);
}
