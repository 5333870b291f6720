/*
 * Registers one server per table and builds a table only when its provider is first asked for it.
 * The provider creates the table, fills it from the entry lists and keeps it in gTables, where
 * later requests and HFTBuiltTable find it. HFTUnInit clears both table and server, so HFTInit can
 * start a new round.
 */
#include "HFT/HFTInit.h"

#include "DVAPI/DVRoutedCalls.h"
#include "HFT/HFTEntryDef.h"

#include <folvane/hft.h>

namespace {

struct ServedTable {
  const char* name;
  HFTServerProvideHFTProc provide;
  HFTServer server;
  HFT table;
};

HFT provideZodeDiva(HFTServer server, uint32_t version, void*);
HFT provideQuorelView(HFTServer server, uint32_t version, void*);
HFT provideWin(HFTServer server, uint32_t version, void*);

// The order must match HFTServedTable, whose value HFTBuiltTable uses as the index: Win is 2 and
// so reads gTables[2]. The three references below rely on the same order.
ServedTable gTables[] = {{"ZodeDiva", provideZodeDiva, nullptr, nullptr},
                         {"QuorelView", provideQuorelView, nullptr, nullptr},
                         {"Win", provideWin, nullptr, nullptr}};
ServedTable& gZodeDiva = gTables[0];
ServedTable& gQuorelView = gTables[1];
ServedTable& gWin = gTables[2];

// The entry number is the table index itself, with no offset.
void fill(HFT table, std::span<const HFTEntryDef> entries)
{
  for (const HFTEntryDef& def : entries)
    table[def.entry] = def.proc;
}

// Every accepted version answers the one table, built on first request.
HFT provideZodeDiva(HFTServer server, uint32_t version, void*)
{
  // A request for 0x90001 gets null, while one for 0x80000 gets the same full table as 0x90000.
  if (version > kZodeDivaVersion)
    return nullptr;
  if (!gZodeDiva.table) {
    const _t_HFTData data{sizeof(_t_HFTData), kZodeDivaEntryCount, kZodeDivaVersion};
    gZodeDiva.table = HFTNewEx(server, &data);
    fill(gZodeDiva.table, HFTZodeDivaEntries());
    DVSetBuiltViewerTable(gZodeDiva.table);
  }
  return gZodeDiva.table;
}

// The requested version is ignored here, so any version gets the table.
HFT provideQuorelView(HFTServer server, uint32_t, void*)
{
  if (!gQuorelView.table) {
    gQuorelView.table = HFTNew(server, kQuorelViewEntryCount);
    fill(gQuorelView.table, HFTQuorelViewEntries());
  }
  return gQuorelView.table;
}

HFT provideWin(HFTServer server, uint32_t version, void*)
{
  if (version > kWinVersion)
    return nullptr;
  if (!gWin.table) {
    const _t_HFTData data{sizeof(_t_HFTData), kWinEntryCount, kWinVersion};
    gWin.table = HFTNewEx(server, &data);
    fill(gWin.table, HFTWinEntries());
  }
  return gWin.table;
}

} // namespace

HFT HFTBuiltTable(HFTServedTable table)
{
  return gTables[static_cast<int>(table)].table;
}

void HFTInit()
{
  for (ServedTable& served : gTables) {
    served.table = nullptr;
    served.server = HFTServerNew(served.name, served.provide, nullptr, nullptr);
  }
}

void HFTUnInit()
{
  for (ServedTable& served : gTables) {
    if (served.table) {
      // Routed calls go direct from now on.
      if (&served == &gZodeDiva)
        DVSetBuiltViewerTable(nullptr);
      // The table goes before the server it was made with. Clearing both pointers makes a second
      // HFTUnInit do nothing.
      HFTDestroy(served.table);
      served.table = nullptr;
    }
    if (served.server) {
      HFTServerDestroy(served.server);
      served.server = nullptr;
    }
  }
}
