// What the test plug-ins call through the engine's tables: the entry types
// they use and the served table of their own they destroy on unloading.
#pragma once

#include "Plugin/PIRecords.h"

namespace test_plugin {

using AtomFromString = DUAtom (*)(const char*);
using GetHFT = HFT (*)(DUAtom, uint32_t);
using ServerNew = HFTServer (*)(const char*, HFTServerProvideHFTProc, HFTServerDestroyProc, void*);
using ServerDestroy = void (*)(HFTServer);
using TableNew = HFT (*)(HFTServer, uint32_t);
using TableDestroy = void (*)(HFT);
using ReplaceEntry = void (*)(HFT, uint32_t, void*, uint32_t);

template <class Proc> Proc entry(HFT table, uint32_t n)
{
  return reinterpret_cast<Proc>(table[n]);
}

// Destroys a table and its server (either may be missing) through the
// support table, and forgets both.
inline void destroyServed(HFT support, HFT& table, HFTServer& server)
{
  if (table)
    entry<TableDestroy>(support, 9)(table);
  if (server)
    entry<ServerDestroy>(support, 7)(server);
  table = nullptr;
  server = nullptr;
}

} // namespace test_plugin
