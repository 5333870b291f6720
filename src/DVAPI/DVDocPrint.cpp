#include "DVAPI/DVDocPrint.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocParams.h"
#include "PDF/NoThrow.h"

#include <folvane/errors.h>

namespace {

DVPrintBridge* gBridge = nullptr;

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
    if (range.startPage < 0 || range.startPage > range.endPage || range.endPage >= pages)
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

void DVDocDoPrint(DVDoc doc)
{
  if (doc && gBridge)
    gBridge->print(doc);
}

void DVDocPrintPagesWithParams(DVDoc doc, const _t_DVDocPrintParams* params)
{
  if (!doc || !params || !gBridge)
    return;
  if (!rangesFitDocument(doc, *params))
    DURaise(3);
  gBridge->printPagesWithParams(doc, params);
}

void DVDocPrintPages(DVDoc, int32_t, int32_t, int32_t, DUBool, DUBool)
{
  DVNotImplemented("DVDocPrintPages");
}

void DVDocPrintSeparations(void*)
{
  DVNotImplemented("DVDocPrintSeparations");
}
