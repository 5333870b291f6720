/*
 * Keeps one process-wide, unowned pointer to the access in use and falls back to the engine-backed
 * instance while it is null.
 */
#include "DocInfo/YDocAccess.h"

#include "DocInfo/YEngineDocAccess.h"

namespace {
YDocAccess* g_installed = nullptr;
}

YDocAccess& YDocAccess::shared()
{
  return g_installed ? *g_installed : YEngineDocAccess::instance();
}

YDocAccess* YDocAccess::setShared(YDocAccess* access)
{
  YDocAccess* previous = g_installed;
  g_installed = access;
  return previous;
}
