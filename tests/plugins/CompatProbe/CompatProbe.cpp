// An older plug-in's calls, made when the test asks: entry 43 opens a file
// with a title in the application's language encoding, entry 66 registers a
// selection server.
#include "ProbeMain.h"

namespace {

HFT gViewer = nullptr;

template <class Proc> Proc entry(uint32_t n)
{
  return reinterpret_cast<Proc>(gViewer[n]);
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  return gViewer != nullptr;
}

DUBool importReplaceAndRegister()
{
  return 1;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"CompatProbe", findTables, importReplaceAndRegister};

// Opens path titled "Café"; answers the document.
extern "C" __attribute__((visibility("default"))) void* CompatProbeOpen(DUPathName path,
                                                                        DUFileSys fileSys)
{
  constexpr int32_t kHostUTF8 = 2;
  const char* title = entry<int32_t (*)()>(384)() == kHostUTF8 ? "Caf\xC3\xA9" : "Caf\xE9";
  return entry<void* (*)(DUPathName, DUFileSys, const char*)>(43)(path, fileSys, title);
}

// What entry 66 answers.
extern "C" __attribute__((visibility("default"))) DUBool CompatProbeRegisterServer()
{
  return entry<DUBool (*)()>(66)();
}
