/*
 * Defines the default source here, where YSPageSource is complete, as the unique_ptr's destructor
 * needs.
 */
#include "Document/YSPageViewDoc.h"

#include "Document/YSPageSource.h"

std::unique_ptr<YSPageSource> YSPageViewDoc::makePageSource()
{
  return nullptr;
}
