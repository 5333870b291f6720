// A stand-in for the outside file-conversion plug-in: serves
// "RARA:ConvertFile" version 1 while loaded; entry 1 writes a one-page PDF
// of the "clipboard" at the path it is given and answers it opened; entry 7
// keeps what the combine records say and answers a new document of one
// page, made through "PDModel". ConvertFileProbeInsertFile hands a file to
// "QuorelView" entry 23. It reaches the application only through function
// tables.
#include "CommandUI/YSCombineRecord.h"
#include "ConvertFileProbeState.h"
#include "PluginTables.h"
#include "ProbeMain.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace test_plugin;

ConvertFileProbeState gState{};
AtomFromString gAtom = nullptr;
HFT gSupport = nullptr;
HFT gModel = nullptr;
HFT gFamily = nullptr;
HFT gText = nullptr;
HFTServer gServer = nullptr;
HFT gTable = nullptr;

DDDoc combine(_t_YSCombineRecord** records, uint32_t count)
{
  ++gState.combines;
  gState.lastCount = count;
  for (uint32_t i = 0; i < count && i < 4; ++i) {
    std::strncpy(gState.lastNames[i], records[i]->name.data, sizeof gState.lastNames[i] - 1);
    gState.lastTemps[i] = records[i]->isTemp;
    std::strncpy(gState.lastPaths[i], records[i]->path.data, sizeof gState.lastPaths[i] - 1);
    struct stat info {};
    gState.lastSizes[i] = ::stat(records[i]->path.data, &info) == 0 ? int64_t(info.st_size) : -1;
  }
  DDDoc doc = entry<DDDoc (*)()>(gModel, 4)();
  const _t_DUFixedRect box{0, 792 << 16, 612 << 16, 0};
  DDPage page = entry<DDPage (*)(DDDoc, int32_t, const _t_DUFixedRect*)>(gModel, 77)(doc, -1, &box);
  entry<void (*)(DDPage)>(gModel, 84)(page);
  return doc;
}

// A 500 x 400 point page, so that tests tell it from their own pages.
const char kClipboardPdf[] =
    "%PDF-1.4\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 500 400] >> endobj\n"
    "trailer << /Root 1 0 R >>\n"
    "%%EOF\n";

DDDoc convertClipboard(const char* path)
{
  ++gState.clipboards;
  if (!path)
    return nullptr;
  std::FILE* file = std::fopen(path, "wb");
  if (!file)
    return nullptr;
  std::fwrite(kClipboardPdf, 1, sizeof kClipboardPdf - 1, file);
  std::fclose(file);
  using DefaultFileSys = DUFileSys (*)();
  using PathFromPlatform = DUPathName (*)(const char*);
  using ReleasePath = void (*)(DUFileSys, DUPathName);
  using Open = DDDoc (*)(DUPathName, DUFileSys, void*, DUBool);
  DUFileSys fileSys = entry<DefaultFileSys>(gSupport, 28)();
  DUPathName name = entry<PathFromPlatform>(gSupport, 27)(path);
  DDDoc doc = entry<Open>(gModel, 2)(name, fileSys, nullptr, 1);
  entry<ReleasePath>(gSupport, 25)(fileSys, name);
  return doc;
}

HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version > 1)
    return nullptr;
  if (!gTable) {
    gTable = entry<TableNew>(gSupport, 8)(server, kConvertFileCombineEntry + 1);
    entry<ReplaceEntry>(gSupport, 10)(gTable, kConvertFileCombineEntry,
                                      reinterpret_cast<void*>(combine), 0);
    entry<ReplaceEntry>(gSupport, 10)(gTable, kConvertFileClipboardEntry,
                                      reinterpret_cast<void*>(convertClipboard), 0);
  }
  return gTable;
}

DUBool exportHFTs()
{
  gServer = entry<ServerNew>(gSupport, 6)("RARA:ConvertFile", provide, nullptr, nullptr);
  return gServer ? 1 : 0;
}

void unload()
{
  destroyServed(gSupport, gTable, gServer);
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gAtom = atom;
  gSupport = getHFT(atom("AcroSupport"), 0x90000);
  gModel = getHFT(atom("PDModel"), 0x90000);
  gFamily = getHFT(atom("QuorelView"), 1);
  gText = getHFT(atom("ASExtra"), 0x90000);
  return gSupport && gModel && gText;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"ConvertFileProbe", findTables, nullptr, exportHFTs,
                                           unload};

extern "C" __attribute__((visibility("default"))) const ConvertFileProbeState*
ConvertFileProbeGetState()
{
  return &gState;
}

// Inserts the file's pages into the active document through "QuorelView"
// entry 23, as a plug-in does.
extern "C" __attribute__((visibility("default"))) void
ConvertFileProbeInsertFile(const char* path, int16_t noDialog, int32_t page, int16_t after)
{
  if (!gFamily || !gFamily[23])
    return;
  using FromEncoded = DUText (*)(const char*, int32_t);
  using Destroy = void (*)(DUText);
  using InsertFile = void (*)(DUText, int16_t, int32_t, int16_t);
  constexpr int32_t kHostUTF8 = 2;
  DUText text = entry<FromEncoded>(gText, 6)(path, kHostUTF8);
  entry<InsertFile>(gFamily, 23)(text, noDialog, page, after);
  entry<Destroy>(gText, 12)(text);
}
