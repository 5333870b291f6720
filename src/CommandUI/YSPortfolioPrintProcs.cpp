#include "CommandUI/YSPortfolioPrintProcs.h"

#include "DVAPI/DVDocumentRegistry.h"

namespace {

YSPortfolioPrintProcs& procs()
{
  static YSPortfolioPrintProcs installed;
  return installed;
}

} // namespace

void YSSetPortfolioPrintProcs(const YSPortfolioPrintProcs& installed)
{
  procs() = installed;
}

const YSPortfolioPrintProcs& YSGetPortfolioPrintProcs()
{
  return procs();
}

DVDoc YSPackageOrSelf(DVDoc doc)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  DVDoc host = registry && doc ? registry->hostingPackageOf(doc) : nullptr;
  return host ? host : doc;
}

bool YSIsInPackage(DVDoc doc)
{
  return YSPackageOrSelf(doc) != doc;
}
