/*
 * Finds the notice side of a document handle, asking the object itself first and the installed
 * resolver only when the cast fails.
 */
#include "DVAPI/DVDocNoticeHost.h"

#include "DVAPI/DVDocImpl.h"

namespace {
DVDocNoticeHost* (*gResolver)(DVDoc) = nullptr;
} // namespace

DVDocNoticeHost* DVDocNoticeHostOf(DVDoc doc)
{
  if (!doc)
    return nullptr;
  if (auto* own = dynamic_cast<DVDocNoticeHost*>(DVDocToImpl(doc)))
    return own;
  return gResolver ? gResolver(doc) : nullptr;
}

void DVInstallDocNoticeHostResolver(DVDocNoticeHost* (*resolver)(DVDoc))
{
  gResolver = resolver;
}
