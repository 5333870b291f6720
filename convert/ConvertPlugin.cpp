// The conversion services plug-in: registers the from-PDF handlers of text
// and page images. It reaches the engine and the viewer only through the
// host's tables.
#include "ConvertHandlers.h"
#include "ConvertImports.h"
#include "Plugin/PIRecords.h"

#include <cstring>

namespace {

// Null until setup stores the host's core table; tableByName and handshake index it without a
// test, so both depend on setup having run.
HFT gCore = nullptr;

HFT tableByName(const char* name, uint32_t version)
{
  using AtomFromString = DUAtom (*)(const char*);
  using GetHFT = HFT (*)(DUAtom, uint32_t);
  // The slots carry no type, so index and cast must match the host's function: a wrong pair still
  // compiles and fails only when called.
  const auto atom = reinterpret_cast<AtomFromString>(gCore[5]);
  const auto getHFT = reinterpret_cast<GetHFT>(gCore[10]);
  return getHFT(atom(name), version);
}

DUBool importReplaceAndRegister()
{
  RegisterConvertHandlers();
  return 1;
}

DUBool init()
{
  return 1;
}

void unload() {}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  using AtomFromString = DUAtom (*)(const char*);
  data->extensionName = reinterpret_cast<AtomFromString>(gCore[5])("Convert");
  data->importReplaceAndRegister = importReplaceAndRegister;
  data->init = init;
  data->unload = unload;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  gCore = data->coreHFT;
  // tableByName reads gCore, so it has to be stored before this import. Answering 0 leaves
  // data->handshake unset.
  if (!gCore || !ConvertImportFromTables(tableByName))
    return 0;
  data->handshake = handshake;
  return 1;
}

} // namespace

// C linkage and default visibility keep the name findable by symbol lookup.
extern "C" __attribute__((visibility("default"))) DUBool
PlugInMain(uint32_t, uint32_t* handshakeVersion, PISetupSDKProc* setupProc, _t_PIMainData*)
{
  *handshakeVersion = kPIHostVersion;
  *setupProc = setup;
  return 1;
}
