// The bundle's one exported name; the host finds it with dlsym.
#include "Update/Update/UpdatePlugin.h"

extern "C" __attribute__((visibility("default"))) DUBool PlugInMain(uint32_t appVersion,
                                                                    uint32_t* handshakeVersion,
                                                                    PISetupSDKProc* setup,
                                                                    _t_PIMainData* mainData)
{
  return update_plugin::PlugInMain(appVersion, handshakeVersion, setup, mainData);
}
