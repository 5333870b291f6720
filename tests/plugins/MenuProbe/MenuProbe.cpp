// A test plug-in that adds one command to the viewer menu bar through the
// viewer table only: a menu "MenuProbe" holding the item "MenuProbe:Run" on
// Command-Shift-K ("K" with flag 4). Its unload takes the menu out again.
#include "Plugin/PIRecords.h"

namespace {

using AtomFromString = DUAtom (*)(const char*);
using GetHFT = HFT (*)(DUAtom, uint32_t);
using GetMenubar = void* (*)();
using MenuNew = void* (*)(const char*, const char*, DUExtension);
using MenubarAddMenu = void (*)(void*, void*, int32_t);
using MenuRelease = void (*)(void*);
using MenuRemove = void (*)(void*);
using ItemNew = void* (*)(const char*, const char*, void*, DUBool, int8_t, int16_t, void*,
                          DUExtension);
using ItemSetExecuteProc = void (*)(void*, void (*)(void*), void*);
using MenuAddItem = void (*)(void*, void*, int32_t);
using ItemRelease = void (*)(void*);

AtomFromString gAtom = nullptr;
HFT gViewer = nullptr;
// Set by init and cleared by unload; non-null means that there is a menu to take down.
void* gMenu = nullptr;
// Raised by run on each execution of the item and never set back, not even when unload removes the
// menu.
int gRuns = 0;

template <class Proc> Proc entry(uint32_t n)
{
  return reinterpret_cast<Proc>(gViewer[n]);
}

void run(void*)
{
  ++gRuns;
}

// Builds from the inside out: the item gets its procedure and goes into the menu before the menu
// goes into the bar, so the bar never shows a menu that is still incomplete.
DUBool init()
{
  gMenu = entry<MenuNew>(78)("Menu Probe", "MenuProbe", nullptr);
  void* item =
      entry<ItemNew>(90)("Run Probe", "MenuProbe:Run", nullptr, 0, 'K', 4, nullptr, nullptr);
  entry<ItemSetExecuteProc>(99)(item, run, nullptr);
  entry<MenuAddItem>(89)(gMenu, item, 9999);
  // The item handle is given up once the menu has the item, and it is not used after this.
  entry<ItemRelease>(92)(item);
  entry<MenubarAddMenu>(77)(entry<GetMenubar>(16)(), gMenu, 9999);
  return 1;
}

void unload()
{
  // Unloading without a completed init, or a second time, does nothing.
  if (!gMenu)
    return;
  // The menu leaves the bar before its handle is released, because the removal still needs that
  // handle.
  entry<MenuRemove>(81)(gMenu);
  entry<MenuRelease>(80)(gMenu);
  gMenu = nullptr;
}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom("MenuProbe");
  data->init = init;
  data->unload = unload;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  // Entry 5 makes the atoms that entry 10 needs to look up a table, so it is read first.
  gAtom = reinterpret_cast<AtomFromString>(data->coreHFT[5]);
  GetHFT getHFT = reinterpret_cast<GetHFT>(data->coreHFT[10]);
  gViewer = getHFT(gAtom("ZodeDiva"), 0x90000);
  // Without the viewer table the handshake is not handed over, so entry can index gViewer in init
  // and unload without a check.
  if (!gViewer)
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

extern "C" __attribute__((visibility("default"))) int MenuProbeRunCount()
{
  return gRuns;
}
