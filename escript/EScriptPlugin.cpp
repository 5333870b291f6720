// The script engine plug-in: serves "ESHFT" version 1 and drops a
// document's engine when the document closes. It reaches the engine and
// the viewer only through the host's tables.
#include "EScriptActionHandler.h"
#include "EScriptRuntime.h"
#include "EScriptTable.h"
#include "Plugin/PIRecords.h"

#include <folvane/notify.h>

namespace {

using AtomFromString = DUAtom (*)(const char*);
using AtomGetString = const char* (*)(DUAtom);
using GetHFT = HFT (*)(DUAtom, uint32_t);
using ServerNew = HFTServer (*)(const char*, HFTServerProvideHFTProc, HFTServerDestroyProc, void*);
using ServerDestroy = void (*)(HFTServer);
using TableNew = HFT (*)(HFTServer, uint32_t);
using TableDestroy = void (*)(HFT);
using TextFromSizedEncoded = DUText (*)(const char*, int32_t, int32_t);
using TextGetEncoded = const char* (*)(DUText, int32_t);
using TextDestroy = void (*)(DUText);
using PrefBool = DUBool (*)(const char*, const char*, DUBool);
using PrefInt = int32_t (*)(const char*, const char*, int32_t);
using Notification = void (*)(int32_t, DUExtension, void*, void*);

constexpr int32_t kUTF8 = 2;

// Filled in stages: setup sets the host's functions, its three tables and the extension,
// exportHFTs the server, and provide the table on the first request. unload clears only the last
// two.
struct Host {
  AtomFromString atom = nullptr;
  HFT (*getHFT)(DUAtom, uint32_t) = nullptr;
  HFT support = nullptr;
  HFT texts = nullptr;
  HFT viewer = nullptr;
  DUExtension extension = nullptr;
  HFTServer server = nullptr;
  HFT table = nullptr;
};
Host gHost;

// The cast takes Proc on trust: a signature that doesn't match slot n still compiles and goes
// wrong only when called, so number and type must change together.
template <class Proc> Proc entry(HFT table, uint32_t n)
{
  return reinterpret_cast<Proc>(table[n]);
}

// Plain functions like this one and textGetUtf8 fit the pointers in EScriptImports, which have no
// encoding parameter; the adapters add kUTF8 themselves.
DUText textFromUtf8(const char* bytes, int32_t length)
{
  return entry<TextFromSizedEncoded>(gHost.texts, 7)(bytes, length, kUTF8);
}

const char* textGetUtf8(DUText text)
{
  return entry<TextGetEncoded>(gHost.texts, 8)(text, kUTF8);
}

// A document may close from its own script; dropDocument then puts the drop off until the
// outermost run ends.
void documentWillClose(DDDoc doc, void*)
{
  EScriptRuntime::shared().dropDocument(doc);
}

// Requests up to kESHFTVersion get the same table, built once and cached; a newer version gets
// null, so a caller never finds fewer entries than it asked for.
HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version > kESHFTVersion)
    return nullptr;
  if (!gHost.table) {
    gHost.table = entry<TableNew>(gHost.support, 8)(server, kESHFTCount - 1);
    EScriptFillTable(gHost.table);
  }
  return gHost.table;
}

DUBool exportHFTs()
{
  gHost.server = entry<ServerNew>(gHost.support, 6)("ESHFT", provide, nullptr, nullptr);
  return gHost.server ? 1 : 0;
}

DUBool importReplaceAndRegister()
{
  EScriptRegisterActionHandler(gHost.getHFT, gHost.atom);
  entry<Notification>(gHost.viewer, 41)(NTF_DDDocWillClose, gHost.extension,
                                        reinterpret_cast<void*>(&documentWillClose), nullptr);
  return 1;
}

DUBool init()
{
  return 1;
}

// Order matters: the notification goes first so that no closing document calls in during teardown,
// then the runtime's engines and objects, whose finalize procedures may still run, and last the
// table before the server it was made from.
void unload()
{
  entry<Notification>(gHost.viewer, 42)(NTF_DDDocWillClose, gHost.extension,
                                        reinterpret_cast<void*>(&documentWillClose), nullptr);
  EScriptRuntime::shared().reset();
  if (gHost.table)
    entry<TableDestroy>(gHost.support, 9)(gHost.table);
  if (gHost.server)
    entry<ServerDestroy>(gHost.support, 7)(gHost.server);
  gHost.table = nullptr;
  gHost.server = nullptr;
}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gHost.atom("EScript");
  data->exportHFTs = exportHFTs;
  data->importReplaceAndRegister = importReplaceAndRegister;
  data->init = init;
  data->unload = unload;
  return 1;
}

// The atom and table lookups come first because the lines after them call through both. A missing
// table ends setup with 0, before the runtime has imports or the host a handshake.
DUBool setup(uint32_t, _t_PISetupData* data)
{
  HFT core = data->coreHFT;
  gHost.atom = entry<AtomFromString>(core, 5);
  const GetHFT getHFT = entry<GetHFT>(core, 10);
  gHost.getHFT = getHFT;
  gHost.extension = data->extensionID;
  gHost.support = getHFT(gHost.atom("AcroSupport"), 0x90000);
  gHost.texts = getHFT(gHost.atom("ASExtra"), 0x90000);
  gHost.viewer = getHFT(gHost.atom("ZodeDiva"), 0x90000);
  if (!gHost.support || !gHost.texts || !gHost.viewer)
    return 0;
  EScriptImports imports;
  imports.atomFromString = gHost.atom;
  imports.atomGetString = entry<AtomGetString>(core, 7);
  imports.textFromUtf8 = textFromUtf8;
  imports.textGetUtf8 = textGetUtf8;
  imports.textDestroy = entry<TextDestroy>(gHost.texts, 12);
  imports.prefBool = entry<PrefBool>(gHost.viewer, 362);
  imports.prefInt = entry<PrefInt>(gHost.viewer, 363);
  // The runtime keeps its own copy, so the local struct may go out of scope.
  EScriptRuntime::shared().setImports(imports);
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
