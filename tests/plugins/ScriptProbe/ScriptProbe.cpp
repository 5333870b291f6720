// A test plug-in that serves "ESHFT" version 1 with recording registration
// entries: classes with their sizes, properties with their access, methods
// with their argument counts, and the class record with a finalize
// procedure.
#include "JavaScript/ESHFT.h"
#include "PluginTables.h"
#include "ScriptProbeState.h"

#include <string>

namespace {

using namespace test_plugin;
using AtomGetString = const char* (*)(DUAtom);

ScriptProbeState gState;
AtomFromString gAtom = nullptr;
AtomGetString gAtomString = nullptr;
HFT gSupport = nullptr;
HFTServer gServer = nullptr;
HFT gTable = nullptr;

// A null string becomes "?", since building a std::string from null is undefined.
std::string nameOf(DUAtom atom)
{
  const char* s = gAtomString(atom);
  return s ? s : "?";
}

// Each recording entry appends one line and reports success, so the order of gState.calls is the
// order of registration. A class Doc of size 16 gives "class Doc 16".
DUBool createClass(const char* name, int32_t size)
{
  gState.calls.push_back("class " + std::string(name) + " " + std::to_string(size));
  return 1;
}

DUBool addMethod(const char* cls, const ESMethodRec* rec)
{
  // A well-formed record for method save of Doc with two arguments gives "method Doc save 2"; a
  // size field other than 24 adds " bad-size".
  gState.calls.push_back("method " + std::string(cls) + " " + nameOf(rec->name) + " " +
                         std::to_string(rec->argCount) + (rec->size == 24 ? "" : " bad-size"));
  return 1;
}

DUBool addProperty(const char* cls, const ESPropertyRec* rec)
{
  // The setter matters only for a read-only property: "r" without one, "r+setter" with one.
  // Otherwise the access is "rw" whether or not a setter is present.
  std::string access = rec->readOnly ? (rec->setter ? "r+setter" : "r") : "rw";
  if (!rec->getter)
    access += " no-getter";
  gState.calls.push_back("property " + std::string(cls) + " " + nameOf(rec->name) + " " + access +
                         (rec->size == 32 ? "" : " bad-size"));
  return 1;
}

DUBool createClassWithFinalize(const ESClassRec* rec)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(rec);
  // Collects into one flag whether the record's unused parts are zero: the named fields here, then
  // bytes 8 to 31, read raw in the loop. A single non-zero byte there ends the line with "
  // not-zeroed".
  bool zeros = rec->zero40 == 0 && rec->zero46[0] == 0 && rec->zero46[1] == 0;
  for (int i = 8; i < 32; ++i)
    zeros = zeros && bytes[i] == 0;
  gState.calls.push_back("finalize-class " + nameOf(rec->name) + " size " +
                         std::to_string(rec->size) + " flag " + std::to_string(rec->flag44) +
                         (rec->finalize ? " finalize" : " no-finalize") +
                         (zeros ? "" : " not-zeroed"));
  return 1;
}

HFT provide(HFTServer server, uint32_t version, void*)
{
  // A newer version than the one served gets null; an older one gets the same table.
  if (version > kESHFTVersion)
    return nullptr;
  // Built on the first request and reused, so later callers share one table; unload nulls gTable,
  // and a request after that would build it anew.
  if (!gTable) {
    gTable = entry<TableNew>(gSupport, 8)(server, kESHFTCount - 1);
    gTable[kESCreateClass] = reinterpret_cast<void*>(&createClass);
    gTable[kESAddMethod] = reinterpret_cast<void*>(&addMethod);
    gTable[kESAddProperty] = reinterpret_cast<void*>(&addProperty);
    gTable[kESCreateClassWithFinalize] = reinterpret_cast<void*>(&createClassWithFinalize);
  }
  return gTable;
}

DUBool exportHFTs()
{
  // Only the server is made here; provide builds the table when it is asked for.
  gServer = entry<ServerNew>(gSupport, 6)("ESHFT", provide, nullptr, nullptr);
  return gServer ? 1 : 0;
}

DUBool init()
{
  return 1;
}

void unload()
{
  destroyServed(gSupport, gTable, gServer);
}

DUBool handshake(uint32_t, _t_PIHandshakeData* data)
{
  data->extensionName = gAtom("ScriptProbe");
  data->exportHFTs = exportHFTs;
  data->init = init;
  data->unload = unload;
  return 1;
}

DUBool setup(uint32_t, _t_PISetupData* data)
{
  // Has to come first, as the support table below is looked up by an atom made with it.
  gAtom = entry<AtomFromString>(data->coreHFT, 5);
  gAtomString = entry<AtomGetString>(data->coreHFT, 7);
  gSupport = entry<GetHFT>(data->coreHFT, 10)(gAtom("AcroSupport"), 0x90000);
  if (!gSupport)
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

// The pointer is not const, so a test can also clear the recorded calls between steps.
extern "C" __attribute__((visibility("default"))) ScriptProbeState* ScriptProbeGetState()
{
  return &gState;
}
