/*
 * Keeps one process-wide pointer, null until the first install, which callers swap and read
 * directly.
 */
#include "AppInit/AppRecentSource.h"

namespace {
AppRecentSource* gSource = nullptr;
}

AppRecentSource* AppInstallRecentSource(AppRecentSource* source)
{
  AppRecentSource* previous = gSource;
  gSource = source;
  return previous;
}

AppRecentSource* AppCurrentRecentSource()
{
  return gSource;
}
