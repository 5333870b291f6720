/*
 * Holds the one installed registry in a plain static pointer, so installing is a simple swap
 * without locking.
 */
#include "DVAPI/DVDocumentRegistry.h"

namespace {
DVDocumentRegistry* gRegistry = nullptr;
} // namespace

DVDocumentRegistry* DVInstallDocumentRegistry(DVDocumentRegistry* registry)
{
  DVDocumentRegistry* previous = gRegistry;
  gRegistry = registry;
  return previous;
}

DVDocumentRegistry* DVCurrentDocumentRegistry()
{
  return gRegistry;
}
