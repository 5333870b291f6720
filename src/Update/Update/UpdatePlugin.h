// The Update plug-in's entry: the set-up that obtains the engine's and the
// viewer's tables, the handshake, the life-cycle callbacks and the server of
// "RARA:Update". Every call into the application goes through the tables.
#pragma once

#include "Plugin/PIRecords.h"

#include <cstdint>

namespace update_plugin {

// The tables obtained at set-up, by their order there.
enum Table : int {
  kAcroSupport,
  kCore,
  kQuorelView,
  kCos,
  kPDModel,
  kPDFEditWrite,
  kPDFEditRead,
  kPDSysFont,
  kPagePDEContent,
  kZodeDiva,
  kPDSWrite,
  kPDSRead,
  kASExtra,
  kPDMetadata,
  kAcroColorHFT,
  kTableCount
};

struct Obtained {
  HFT table = nullptr;
  uint32_t version = 0;
};

DUBool PlugInMain(uint32_t appVersion, uint32_t* handshakeVersion, PISetupSDKProc* setup,
                  _t_PIMainData* mainData);
DUBool PISetupSDK(uint32_t handshakeVersion, _t_PISetupData* data);
DUBool PIHandshake(uint32_t handshakeVersion, _t_PIHandshakeData* data);
DUBool GetRequestedHFT(const char* name, uint32_t required, uint32_t* version, HFT* table);

DUBool PluginExportHFTs();
DUBool PluginImportReplaceAndRegister();
DUBool PluginInit();
void PluginUnload();

bool CreateUpdateHFT();
HFT ConvertFileProvideHFT(HFTServer server, uint32_t version, void* clientData);
void DestroyUpdateHFT();
void CheckUpdateImpl(DUBool automatic);

const Obtained& obtained(Table table);
DUExtension extensionID();
// The folders of the plug-in's bundle and of the application, as handed in.
const char* pluginBundlePath();

// Forgets every table and the served table without calling the host; tests
// start each fake host afresh.
void resetForTest();

} // namespace update_plugin
