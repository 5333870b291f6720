/*
 * Holds the single installed host as a bare pointer, null until installation.
 */
#include "DVAPI/DVToolDocHost.h"

#include <utility>

namespace {
DVToolDocHost* gHost = nullptr;
}

DVToolDocHost* DVInstallToolDocHost(DVToolDocHost* host)
{
  return std::exchange(gHost, host);
}

DVToolDocHost* DVCurrentToolDocHost()
{
  return gHost;
}
