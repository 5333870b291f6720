// A stand-in for the Update plug-in: serves "RARA:Update" version 1 with
// one entry that counts its calls and keeps its last argument.
#include <folvane/folvane.h>

namespace {

int gCalls = 0;
int gLastArgument = -1;
HFT gTable = nullptr;

void CheckForUpdateEntry(DUBool automatic)
{
  ++gCalls;
  gLastArgument = automatic;
}

HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version > 1)
    return nullptr;
  if (!gTable) {
    const _t_HFTData data{12, 1, 1};
    gTable = HFTNewEx(server, &data);
    HFTReplaceEntry(gTable, 1, reinterpret_cast<void*>(CheckForUpdateEntry), 0);
  }
  return gTable;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int UpdateProbeRegister()
{
  return HFTServerNew("RARA:Update", provide, nullptr, nullptr) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int UpdateProbeCallCount()
{
  return gCalls;
}

extern "C" __attribute__((visibility("default"))) int UpdateProbeLastArgument()
{
  return gLastArgument;
}
