/*
 * Joins the plug-in to its host in a chain of calls: PlugInMain hands back PISetupSDK, which
 * obtains the tables and hands back PIHandshake, which in turn hands over the four life-cycle
 * callbacks. The steps share gState, so each relies on what the one before stored there. The
 * plug-in also serves a table of its own, built on the first request and torn down at unload.
 * Callbacks that do real work catch exceptions, so that none unwinds into the host.
 */
#include "Update/Update/UpdatePlugin.h"

#include "Update/Source/YUpdateManager.h"
#include "Update/Update/Updater.h"
#include "Update/UpdateUtil/UpdateUtility.h"

#include <QString>

#include <csetjmp>
#include <exception>
#include <string>

namespace update_plugin {
namespace {

using AtomFromString = DUAtom (*)(const char*);
using CallbackCreate = void* (*)(DUExtension, void*);
using GetHFTByName = HFT (*)(DUAtom, uint32_t);
using ServerNew = HFTServer (*)(const char*, HFTServerProvideHFTProc, HFTServerDestroyProc, void*);
using ServerDestroy = void (*)(HFTServer);
using TableNew = HFT (*)(HFTServer, uint32_t);
using TableDestroy = void (*)(HFT);
using ReplaceEntry = void (*)(HFT, uint32_t, void*, uint32_t);
using GetVersion = uint32_t (*)(HFT);

constexpr uint32_t kHandshake = 0x20000;
constexpr uint32_t kNewSupport = 0x90000;
constexpr uint32_t kUnknownVersion = 0xFFFFFFFF;
constexpr uint32_t kNewestOld = 0x50001;
// Newest first: GetRequestedHFT walks down this list and takes the first version the host
// supplies.
constexpr uint32_t kOlderVersions[] = {0x50001, 0x50000, 0x40005, 0x40000,
                                       0x20003, 0x20002, 0x20001};

struct Wanted {
  const char* name;
  uint32_t version;
};
// The order must match the Table enum, because PISetupSDK stores entry i in tables[i] and
// obtained() indexes by the enum.
constexpr Wanted kWanted[kTableCount] = {
    {"AcroSupport", 0x90000}, {"Core", 0x50000},       {"QuorelView", 1},
    {"Cos", 0x90000},         {"PDModel", 0x90000},    {"PDFEditWrite", 0x90000},
    {"PDFEditRead", 0x90000}, {"PDSysFont", 0x40000},  {"PagePDEContent", 0x60000},
    {"ZodeDiva", 0x90000},    {"PDSWrite", 0x80000},   {"PDSRead", 0x80000},
    {"ASExtra", 0x90000},     {"PDMetadata", 0x80000}, {"AcroColorHFT", 0x80000}};

struct State {
  std::string pluginBundle;
  std::string appBundle;
  DUExtension extension = nullptr;
  HFT core = nullptr;
  uint32_t coreVersion = 0;
  // The support table's version as it answered at set-up; it decides how
  // every other table is asked for.
  uint32_t supportVersion = 0;
  Obtained tables[kTableCount];
  void* provideCallback = nullptr;
  HFTServer server = nullptr;
  HFT updateTable = nullptr;
};
State gState;

template <class Proc> Proc entry(HFT table, uint32_t n)
{
  return reinterpret_cast<Proc>(table[n]);
}

HFT support()
{
  return gState.tables[kAcroSupport].table;
}

// Wraps a function for the host under this plug-in's extension ID. It needs gState.core and
// gState.extension, so it can't be used before PISetupSDK has set them.
void* callback(void* proc)
{
  return entry<CallbackCreate>(gState.core, 8)(gState.extension, proc);
}

template <class F> void* callback(F* proc)
{
  return callback(reinterpret_cast<void*>(proc));
}

} // namespace

// Restores an engine exception frame saved by code protecting an engine call.
extern "C" [[noreturn]] void RestorePlugInFrame(void* savedEnvironment)
{
  // The matching setjmp returns a second time, now with 1. The function that called setjmp must
  // still be running.
  std::longjmp(*static_cast<std::jmp_buf*>(savedEnvironment), 1);
}

// Answers with the lower of the two versions: a host at 0x10000 gets 0x10000, one at 0x30000 gets
// 0x20000. PISetupSDK later accepts 0x20000 alone.
DUBool PlugInMain(uint32_t appVersion, uint32_t* handshakeVersion, PISetupSDKProc* setup,
                  _t_PIMainData* mainData)
{
  if (mainData && mainData->bundle && mainData->bundle->path) {
    gState.pluginBundle = mainData->bundle->path;
    UpdateUtility::SetPluginBundlePath(QString::fromStdString(gState.pluginBundle));
  }
  if (mainData && mainData->mainBundle && mainData->mainBundle->path)
    gState.appBundle = mainData->mainBundle->path;
  *handshakeVersion = appVersion < kHandshake ? appVersion : kHandshake;
  *setup = PISetupSDK;
  return 1;
}

// Looks a table up in one of two ways. With a support table of 0x90000 or newer it asks for the
// required version and then reads the real version from the result. Otherwise, or if that gives no
// usable version, it probes the older versions, which can only satisfy a requirement up to
// 0x50001. On failure the return value is 0.
DUBool GetRequestedHFT(const char* name, uint32_t required, uint32_t* version, HFT* table)
{
  const DUAtom atom = entry<AtomFromString>(gState.core, 5)(name);
  const auto get = entry<GetHFTByName>(gState.core, 10);
  HFT found = nullptr;
  uint32_t foundVersion = 0;
  if (support() && gState.supportVersion >= kNewSupport) {
    found = get(atom, required);
    if (found) {
      foundVersion = entry<GetVersion>(support(), 103)(found);
      // An unknown version doesn't end the search here; the code below decides, depending on the
      // required version.
      if (foundVersion != kUnknownVersion) {
        *table = found;
        *version = foundVersion;
        return foundVersion != 0 ? 1 : 0;
      }
    }
  }
  // No older version can meet such a requirement. A table found with an unknown version is still
  // accepted, but reported as 0x50001.
  if (required > kNewestOld) {
    const bool unknown = found && foundVersion == kUnknownVersion;
    *table = unknown ? found : nullptr;
    *version = unknown ? kNewestOld : 0;
    return unknown ? 1 : 0;
  }
  for (size_t i = 0; i < std::size(kOlderVersions); ++i) {
    // Stops below the requirement: for 0x40000 the tries are 0x50001, 0x50000, 0x40005 and
    // 0x40000, and 0x20003 ends the loop. A requirement of 1 tries the whole list.
    if (i > 0 && kOlderVersions[i] < required)
      break;
    if (HFT older = get(atom, kOlderVersions[i])) {
      *table = older;
      *version = kOlderVersions[i];
      return 1;
    }
  }
  *table = nullptr;
  *version = 0;
  return 0;
}

DUBool PISetupSDK(uint32_t handshakeVersion, _t_PISetupData* data)
{
  if (handshakeVersion != kHandshake || !data || data->interfaceVersion != kHandshake)
    return 0;
  gState.extension = data->extensionID;
  gState.core = data->coreHFT;
  gState.coreVersion = kHandshake;
  Obtained& acroSupport = gState.tables[kAcroSupport];
  // The support table is fetched directly and first, because GetRequestedHFT reads its version to
  // choose the way it looks up every table, this one included.
  if (HFT newer = entry<GetHFTByName>(gState.core, 10)(
          entry<AtomFromString>(gState.core, 5)("AcroSupport"), kNewSupport)) {
    acroSupport.table = newer;
    acroSupport.version = kNewSupport;
    acroSupport.version = entry<GetVersion>(newer, 103)(newer);
    gState.supportVersion = acroSupport.version;
  }
  for (int i = 0; i < kTableCount; ++i) {
    Obtained got;
    // One missing table fails the whole set-up. AcroSupport is wanted at 0x90000, so a host
    // without that version already stops at i = 0.
    if (!GetRequestedHFT(kWanted[i].name, kWanted[i].version, &got.version, &got.table))
      return 0;
    gState.tables[i] = got;
  }
  // Swapped only after the loop, since the lookups above run through the core table handed in. The
  // callback made below already uses the obtained one.
  gState.core = gState.tables[kCore].table;
  gState.coreVersion = gState.tables[kCore].version;
  data->handshake = reinterpret_cast<PIHandshakeProc>(callback(PIHandshake));
  return 1;
}

DUBool PIHandshake(uint32_t handshakeVersion, _t_PIHandshakeData* data)
{
  if (handshakeVersion != kHandshake || !data)
    return 0;
  data->extensionName = entry<AtomFromString>(gState.core, 5)("Update");
  data->exportHFTs = reinterpret_cast<PIExportHFTsProc>(callback(PluginExportHFTs));
  data->importReplaceAndRegister =
      reinterpret_cast<PIImportReplaceAndRegisterProc>(callback(PluginImportReplaceAndRegister));
  data->init = reinterpret_cast<PIInitProc>(callback(PluginInit));
  data->unload = reinterpret_cast<PIUnloadProc>(callback(PluginUnload));
  return 1;
}

DUBool PluginExportHFTs()
{
  // The answer is 1 even when no server could be made.
  try {
    CreateUpdateHFT();
  } catch (...) {
  }
  return 1;
}

DUBool PluginImportReplaceAndRegister()
{
  return 1;
}

DUBool PluginInit()
{
  // The manager and the menus come first; a throw there also skips the preference page.
  try {
    Updater::sharedInstance().initialize();
    InitUpdatePref();
  } catch (...) {
  }
  return 1;
}

void PluginUnload()
{
  try {
    DestroyUpdateHFT();
    Updater::sharedInstance().uninitialize();
  } catch (...) {
  }
}

bool CreateUpdateHFT()
{
  gState.updateTable = nullptr;
  // The provider is wrapped once and kept in gState, then passed to the server in place of the
  // bare function.
  gState.provideCallback = callback(ConvertFileProvideHFT);
  gState.server = entry<ServerNew>(support(), 6)(
      "RARA:Update", reinterpret_cast<HFTServerProvideHFTProc>(gState.provideCallback), nullptr,
      nullptr);
  return gState.server != nullptr;
}

// Serves version 1 only. The table is built on the first request and the same one is returned
// afterwards; its entry 1 is CheckUpdateImpl.
HFT ConvertFileProvideHFT(HFTServer, uint32_t version, void*)
{
  if (version != 1)
    return nullptr;
  try {
    if (!gState.updateTable) {
      gState.updateTable = entry<TableNew>(support(), 8)(gState.server, 1);
      if (gState.updateTable)
        entry<ReplaceEntry>(support(), 10)(gState.updateTable, 1, callback(CheckUpdateImpl), 0);
    }
  } catch (...) {
  }
  return gState.updateTable;
}

// The table goes before the server it was made from. Clearing both pointers makes a second call do
// nothing.
void DestroyUpdateHFT()
{
  if (gState.updateTable) {
    entry<TableDestroy>(support(), 9)(gState.updateTable);
    gState.updateTable = nullptr;
  }
  if (gState.server) {
    entry<ServerDestroy>(support(), 7)(gState.server);
    gState.server = nullptr;
  }
}

// The argument is ignored, and nothing happens until Updater::initialize has created the manager.
void CheckUpdateImpl(DUBool)
{
  try {
    if (YUpdateManager* manager = Updater::updateManager())
      manager->InitialCheckUpdate();
  } catch (...) {
  }
}

const Obtained& obtained(Table table)
{
  return gState.tables[table];
}

DUExtension extensionID()
{
  return gState.extension;
}

const char* pluginBundlePath()
{
  return gState.pluginBundle.c_str();
}

void resetForTest()
{
  gState = State{};
}

} // namespace update_plugin
