/*
 * Passes print requests to one installed bridge and checks explicit page ranges first. The bridge
 * is a plain global pointer, so it must be uninstalled before it is destroyed. The running flag is
 * separate state that the print calls here do not consult.
 */
#include "DVAPI/DVDocPrint.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocParams.h"
#include "PDF/NoThrow.h"

#include <folvane/errors.h>

#include <algorithm>

namespace {

DVPrintBridge* gBridge = nullptr;
bool gPrintJobRunning = false;

// Ranges come from plug-ins and scripts; the print job trusts them.
bool rangesFitDocument(DVDoc doc, const _t_DVDocPrintParams& params)
{
  if (!params.pageRanges || params.numPageRanges == 0)
    return true;
  if (params.numPageRanges < 0)
    return false;
  const int32_t pages = nPDDocGetNumPages(DVDocToImpl(doc)->pdDoc());
  for (int16_t i = 0; i < params.numPageRanges; ++i) {
    const _t_DDPageRange& range = params.pageRanges[i];
    // Taking the smaller and larger end covers descending ranges too. With 5 pages, 4 to 0 passes,
    // while 3 to 5 fails because 5 is not below 5.
    if (std::min(range.startPage, range.endPage) < 0 ||
        std::max(range.startPage, range.endPage) >= pages)
      return false;
  }
  return true;
}

} // namespace

DVPrintBridge* DVInstallPrintBridge(DVPrintBridge* bridge)
{
  DVPrintBridge* previous = gBridge;
  gBridge = bridge;
  return previous;
}

void DVSetPrintJobRunning(bool running)
{
  gPrintJobRunning = running;
}

bool DVPrintJobRunning()
{
  return gPrintJobRunning;
}

void DVDocDoPrint(DVDoc doc)
{
  if (doc && gBridge)
    gBridge->print(doc);
}

void DVDocPrintPagesWithParams(DVDoc doc, const _t_DVDocPrintParams* params)
{
  if (!doc || !params || !gBridge)
    return;
  // Raising leaves the function, so the bridge never sees a range that failed the check.
  if (!rangesFitDocument(doc, *params))
    DURaise(3);
  // The record is the caller's own: the bridge writes the pages it chose
  // back into it.
  gBridge->printPagesWithParams(doc, const_cast<_t_DVDocPrintParams*>(params));
}

void DVDocPrintPages(DVDoc, int32_t, int32_t, int32_t, DUBool, DUBool)
{
  DVNotImplemented("DVDocPrintPages");
}

void DVDocPrintSeparations(void*)
{
  DVNotImplemented("DVDocPrintSeparations");
}
