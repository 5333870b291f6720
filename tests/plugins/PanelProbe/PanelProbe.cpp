// A test plug-in that registers the navigation panel "Stamps" through the
// viewer table only, with no Create procedure (the host shows a plain
// view), and records each call of its Activate procedure.
#include "DVAPI/DVPanelRegistry.h"
#include "ProbeMain.h"

namespace {

using RegisterNavigationPanel = void (*)(const char*, const char*, int16_t,
                                         const _t_DVPanelHandlerRec*, void*);

HFT gViewer = nullptr;
int gActivations = 0;
int gDeactivations = 0;

void activate(DVPanelView, int16_t activated)
{
  ++(activated ? gActivations : gDeactivations);
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  return gViewer != nullptr;
}

DUBool registerPanel()
{
  static _t_DVPanelHandlerRec procs{};
  procs.Activate = activate;
  reinterpret_cast<RegisterNavigationPanel>(gViewer[1004])("Stamps", "Probe Panel", 0, &procs,
                                                           nullptr);
  return 1;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"PanelProbe", findTables, registerPanel};

extern "C" __attribute__((visibility("default"))) int PanelProbeActivations(int activated)
{
  return activated ? gActivations : gDeactivations;
}
