/*
 * Keeps one process-wide registry pointer, which stays null until a registry is installed, so
 * callers must test for null.
 */
#include "Document/YSFrameDocument.h"

namespace {
YSFrameDocumentRegistry* gRegistry = nullptr;
} // namespace

YSFrameDocumentRegistry* YSInstallFrameDocumentRegistry(YSFrameDocumentRegistry* registry)
{
  YSFrameDocumentRegistry* previous = gRegistry;
  gRegistry = registry;
  return previous;
}

YSFrameDocumentRegistry* YSCurrentFrameDocumentRegistry()
{
  return gRegistry;
}
