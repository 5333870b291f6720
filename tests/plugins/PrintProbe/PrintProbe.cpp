// The print probe: prints a page range through "ZodeDiva" entry 401, by
// number, the way a plug-in does.
#include "DVAPI/DVDocParams.h"
#include "PluginTables.h"
#include "ProbeMain.h"

namespace {

HFT gViewer = nullptr;

DUBool registerNothing()
{
  return 1;
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  return gViewer != nullptr;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"PrintProbe", findTables, registerNothing};

// Pages first..last (0-based) of doc, without the dialog.
extern "C" __attribute__((visibility("default"))) void
PrintProbePrintPages(DVDoc doc, int32_t first, int32_t last)
{
  _t_DVDocPrintParams params{};
  params.size = sizeof params;
  params.interactive = 0;
  params.firstPage = first;
  params.lastPage = last;
  params.pageSubset = kDVPrintAllPages;
  test_plugin::entry<void (*)(DVDoc, const _t_DVDocPrintParams*)>(gViewer, 401)(doc, &params);
}
