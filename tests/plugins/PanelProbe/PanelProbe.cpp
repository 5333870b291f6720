// A test plug-in that registers the navigation panel "Bookmark" through the
// viewer table only, with no Create procedure (the host shows a plain
// view), and records each call of its Activate procedure.
#include "DVAPI/DVPanelRegistry.h"
#include "Plugin/PIRecords.h"

namespace {

using AtomFromString = DUAtom (*)(const char*);
using GetHFT = HFT (*)(DUAtom, uint32_t);
using RegisterNavigationPanel = void (*)(const char*, const char*, int16_t,
                                         const _t_DVPanelHandlerRec*, void*);

AtomFromString gAtom = nullptr;
HFT gViewer = nullptr;
int gActivations = 0;
int gDeactivations = 0;

void activate(DVPanelView, int16_t activated)
{
  ++(activated ? gActivations : gDeactivations);
}

DUBool init()
{
  static _t_DVPanelHandlerRec procs{};
  procs.Activate = activate;
  reinterpret_cast<RegisterNavigationPanel>(gViewer[1004])("Bookmark", "Probe Panel", 0, &procs,
                                                           nullptr);
  return 1;
}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom("PanelProbe");
  data->init = init;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  gAtom = reinterpret_cast<AtomFromString>(data->coreHFT[5]);
  GetHFT getHFT = reinterpret_cast<GetHFT>(data->coreHFT[10]);
  gViewer = getHFT(gAtom("ZodeDiva"), 0x90000);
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

extern "C" __attribute__((visibility("default"))) int PanelProbeActivations(int activated)
{
  return activated ? gActivations : gDeactivations;
}
