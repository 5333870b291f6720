// The annotation services plug-in: registers the "Link" annotation handler,
// the markup handlers and the "Named" action handler, and serves
// "RARA:Annot" version 1. It reaches the engine and the viewer only through
// the host's tables.
#include "AnnotTable.h"
#include "AnnotsImports.h"
#include "LinkHandler.h"
#include "MarkupHandler.h"
#include "NamedAction.h"
#include "Plugin/PIRecords.h"

#include <cstring>

namespace {

// The handles kept between the host's callbacks: setup stores core, exportHFTs the server, and
// provide the table that unload destroys.
struct Host {
  HFT core = nullptr;
  HFTServer server = nullptr;
  HFT table = nullptr;
};
Host gHost;

// Passed to AnnotsImportFromTables by setup. The lookups go through slots 5 and 10 of the core
// table because gAnn is what that import fills, so gHost.core must be set first.
HFT tableByName(const char* name, uint32_t version)
{
  if (std::strcmp(name, "Core") == 0)
    return gHost.core;
  using AtomFromString = DUAtom (*)(const char*);
  using GetHFT = HFT (*)(DUAtom, uint32_t);
  const auto atom = reinterpret_cast<AtomFromString>(gHost.core[5]);
  const auto getHFT = reinterpret_cast<GetHFT>(gHost.core[10]);
  return getHFT(atom(name), version);
}

HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version != kAnnotTableVersion)
    return nullptr;
  // The table is built on the first request and shared by later ones; if HFTNew answers null, the
  // next request tries again.
  if (!gHost.table) {
    gHost.table = gAnn.HFTNew(server, kAnnotTableEntries);
    if (gHost.table)
      AnnotFillTable(gHost.table);
  }
  return gHost.table;
}

DUBool exportHFTs()
{
  gHost.server = gAnn.HFTServerNew("RARA:Annot", provide, nullptr, nullptr);
  return gHost.server ? 1 : 0;
}

DUBool importReplaceAndRegister()
{
  RegisterLinkHandler();
  RegisterMarkupHandlers();
  RegisterNamedActionHandler();
  return 1;
}

DUBool init()
{
  return 1;
}

// The handlers are withdrawn first, then the table is destroyed before the server it was made for.
// Clearing the pointers keeps provide from handing out a destroyed table.
void unload()
{
  UnregisterMarkupHandlers();
  UnregisterLinkHandler();
  if (gHost.table)
    gAnn.HFTDestroy(gHost.table);
  if (gHost.server)
    gAnn.HFTServerDestroy(gHost.server);
  gHost.table = nullptr;
  gHost.server = nullptr;
}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAnn.DUAtomFromString("Annots");
  data->exportHFTs = exportHFTs;
  data->importReplaceAndRegister = importReplaceAndRegister;
  data->init = init;
  data->unload = unload;
  return 1;
}

// The core table must be stored before the import, since tableByName reads it. handshake is
// installed only once the import has succeeded, so it can already call through gAnn.
DUBool setup(uint32_t, _t_PISetupData* data)
{
  gHost.core = data->coreHFT;
  if (!gHost.core || !AnnotsImportFromTables(tableByName))
    return 0;
  data->handshake = handshake;
  return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) DUBool
PlugInMain(uint32_t, uint32_t* handshakeVersion, PISetupSDKProc* setupProc, _t_PIMainData*)
{
  *handshakeVersion = kPIHostVersion;
  *setupProc = setup;
  return 1;
}
