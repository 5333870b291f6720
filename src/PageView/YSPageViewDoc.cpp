/*
 * Supplies the document's page source, built on its engine document and owned by the caller.
 */
#include "PageView/YSPageViewDoc.h"

#include "PageView/YSEnginePageSource.h"

std::unique_ptr<YSPageSource> YSPageViewDoc::makePageSource()
{
  return std::make_unique<YSEnginePageSource>(pdDoc());
}
