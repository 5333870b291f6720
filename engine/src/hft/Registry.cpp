// Function-table servers and tables.
//
// A table is one allocation: a header, then entries 0..numSelectors. The
// handle is the address of entry 0, so entry N sits at byte 8N and callers
// that read entries at call time see every replacement.
#include "hft/Registry.h"

#include "hft/ServedTables.h"

#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct _t_HFTServerRec {
  DUAtom name;
  // Never null, since HFTServerNew refuses a server without it; destroy may be null.
  HFTServerProvideHFTProc provide;
  HFTServerDestroyProc destroy;
  // Handed back to both procedures as given. For the engine's own servers it is the table handle.
  void* clientData;
};

namespace folvane::hft {
namespace {

// One step of an entry's past: the procedure installed and the one it displaced.
struct Replacement {
  void* proc;
  void* previous;
};

struct TableHeader {
  uint32_t version;
  // Also the highest valid selector; the block holds one entry more, because entry 0 exists but is
  // refused by the checked accessors.
  uint32_t numSelectors;
  // Null until the first replacement, then owned by the table and deleted in HFTDestroy.
  std::vector<std::vector<Replacement>>* history; // per entry, oldest first
  uint64_t reserved;
};
// Entry 0 starts right after the header, so the header's size must keep pointers aligned.
static_assert(sizeof(TableHeader) % alignof(void*) == 0);

struct Registry {
  std::recursive_mutex mutex;
  std::unordered_map<DUAtom, HFTServer> servers;
  // Handles made by makeTable and not yet destroyed. Membership is tested before a header is
  // touched.
  std::unordered_set<HFT> tables;
  std::vector<HFT> servedTables;
  std::vector<HFTServer> servedServers;
};

Registry& registry()
{
  // Allocated on first use and never deleted, so it remains usable while static objects are being
  // destroyed.
  static Registry* r = new Registry;
  return *r;
}

// Steps back from entry 0 to the start of the block. Only meaningful for a live table, so liveness
// has to be established first.
TableHeader* headerOf(HFT table)
{
  return reinterpret_cast<TableHeader*>(reinterpret_cast<char*>(table) - sizeof(TableHeader));
}

HFT makeTable(uint32_t numSelectors, uint32_t version)
{
  // With 3 selectors this is the header plus 4 pointers. The size_t cast widens before the
  // addition, and calloc leaves unset entries null.
  const size_t bytes = sizeof(TableHeader) + (size_t(numSelectors) + 1) * sizeof(void*);
  void* block = std::calloc(1, bytes);
  if (!block)
    DURaise(DU_ERR_NO_MEMORY);
  auto* header = new (block) TableHeader{version, numSelectors, nullptr, 0};
  HFT table = reinterpret_cast<HFT>(reinterpret_cast<char*>(header) + sizeof(TableHeader));
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.tables.insert(table);
  return table;
}

// Compares the handle with the known set without dereferencing it, so an unknown pointer simply
// gives false.
bool isLiveTable(HFT table)
{
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return table && r.tables.count(table) != 0;
}

// Each served table answers for any version up to its own.
HFT provideServed(HFTServer /*server*/, uint32_t version, void* clientData)
{
  HFT table = static_cast<HFT>(clientData);
  return version <= HFTGetVersion(table) ? table : nullptr;
}

} // namespace

void initServedTables()
{
  Registry& r = registry();
  for (size_t i = 0; i < kServedTableCount; ++i) {
    const ServedTableDef& def = kServedTables[i];
    const _t_HFTData data{sizeof(_t_HFTData), def.numSelectors, def.version};
    HFT table = HFTNewEx(nullptr, &data);
    // Filled before its server is registered, so no lookup by name meets a half-filled table.
    // These direct writes leave no replacement history, and selectors must lie in 1..numSelectors
    // because the loop does not check them.
    for (const ServedEntry* e = def.entries; e->selector != 0; ++e)
      table[e->selector] = e->proc;
    HFTServer server = HFTServerNew(def.name, provideServed, nullptr, table);
    std::lock_guard lock(r.mutex);
    // Recorded even when the name was taken and no server was made, so finishRegistry still frees
    // the table.
    r.servedTables.push_back(table);
    if (server)
      r.servedServers.push_back(server);
  }
}

void* tableEntry(void** table, unsigned selector)
{
  if (!isLiveTable(table))
    return nullptr;
  // The upper bound is inclusive: with numSelectors 3, selectors 1 to 3 are read while 0 and 4
  // give null.
  if (selector < 1 || selector > headerOf(table)->numSelectors)
    return nullptr;
  return table[selector];
}

void* lookupEntry(const char* name, unsigned version, unsigned selector)
{
  DUAtom atom = DU_ATOM_NULL;
  // Only looks the name up, so asking for an unknown table does not create an atom.
  if (!DUAtomExistsForString(name, &atom))
    return nullptr;
  return tableEntry(DUGetHFTByNameAndVersion(atom, version), selector);
}

void finishRegistry()
{
  Registry& r = registry();
  std::vector<HFTServer> servers;
  std::vector<HFT> tables;
  {
    // Servers are copied out because HFTServerDestroy erases from the map, which would upset a
    // loop over it, and runs callbacks that should not hold the lock.
    std::lock_guard lock(r.mutex);
    for (auto& [name, server] : r.servers)
      servers.push_back(server);
    tables.swap(r.servedTables);
    r.servedServers.clear();
  }
  // Servers go before tables, since the engine's servers carry their table as client data.
  for (HFTServer server : servers)
    HFTServerDestroy(server);
  for (HFT table : tables)
    HFTDestroy(table);
}

} // namespace folvane::hft

using namespace folvane::hft;

HFTServer HFTServerNew(const char* name, HFTServerProvideHFTProc provide,
                       HFTServerDestroyProc destroy, void* clientData)
{
  if (!name || !provide)
    return nullptr;
  const DUAtom atom = DUAtomFromString(name);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Checked under the same lock as the insertion, so two threads cannot both claim a name. The
  // first server keeps it and later ones get null.
  if (r.servers.count(atom))
    return nullptr;
  auto* server = new _t_HFTServerRec{atom, provide, destroy, clientData};
  r.servers.emplace(atom, server);
  return server;
}

void HFTServerDestroy(HFTServer server)
{
  if (!server)
    return;
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    const auto it = r.servers.find(server->name);
    if (it == r.servers.end() || it->second != server)
      return;
    r.servers.erase(it);
  }
  // By now the server is out of the map, so new lookups miss it. The callback runs unlocked and
  // still sees a whole record, which is deleted afterwards.
  if (server->destroy)
    server->destroy(server, server->clientData);
  delete server;
}

HFT HFTNew(HFTServer /*server*/, uint32_t numSelectors)
{
  return makeTable(numSelectors, HFT_UNKNOWN_VERSION);
}

HFT HFTNewEx(HFTServer /*server*/, const _t_HFTData* data)
{
  // A larger size is accepted; a smaller one would mean fields read below are absent.
  if (!data || data->size < sizeof(_t_HFTData))
    DURaise(DU_ERR_BAD_PARAMETER);
  return makeTable(data->numSelectors, data->version);
}

void HFTDestroy(HFT table)
{
  if (!table)
    return;
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    // Erasing doubles as the liveness test: null, unknown or already destroyed handles return
    // without touching memory.
    if (!r.tables.erase(table))
      return;
  }
  TableHeader* header = headerOf(table);
  delete header->history;
  // The header was built by placement new in calloc memory, so it is destroyed by hand and the
  // block goes to free, not delete.
  header->~TableHeader();
  std::free(header);
}

void HFTReplaceEntry(HFT table, uint32_t selector, void* proc, uint32_t /*flags*/)
{
  if (!isLiveTable(table))
    DURaise(DU_ERR_BAD_PARAMETER);
  TableHeader* header = headerOf(table);
  if (selector < 1 || selector > header->numSelectors)
    DURaise(DU_ERR_BAD_PARAMETER);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Sized numSelectors + 1 so a selector indexes it directly. The old entry is saved before being
  // overwritten: replacing A by B, then B by C, records {B, A} and {C, B}.
  if (!header->history)
    header->history = new std::vector<std::vector<Replacement>>(header->numSelectors + 1);
  (*header->history)[selector].push_back({proc, table[selector]});
  table[selector] = proc;
}

void* HFTGetReplacedEntry(HFT table, uint32_t selector, void* proc)
{
  if (!isLiveTable(table))
    DURaise(DU_ERR_BAD_PARAMETER);
  TableHeader* header = headerOf(table);
  if (selector < 1 || selector > header->numSelectors)
    DURaise(DU_ERR_BAD_PARAMETER);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!header->history)
    return nullptr;
  const auto& stack = (*header->history)[selector];
  // Searches newest first, so a procedure installed twice gives what its latest installation
  // displaced. After A, B, C, asking for C gives B and asking for B gives A.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (it->proc == proc)
      return it->previous;
  return nullptr;
}

uint32_t HFTGetVersion(HFT table)
{
  if (!isLiveTable(table))
    return HFT_UNKNOWN_VERSION;
  return headerOf(table)->version;
}

HFT DUGetHFTByNameAndVersion(DUAtom name, uint32_t version)
{
  HFTServer server = nullptr;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.servers.find(name);
    if (it == r.servers.end())
      return nullptr;
    server = it->second;
  }
  // Called outside the lock: a provide procedure may build its table on demand.
  return server->provide(server, version, server->clientData);
}

HFT GetCoreHFT(uint32_t* versionOut)
{
  // Set before the lookup, so the version is reported even when the result is null.
  if (versionOut)
    *versionOut = HFT_VERSION(5, 0);
  return DUGetHFTByNameAndVersion(DUAtomFromString("Core"), HFT_VERSION(5, 0));
}

void* DUCallbackCreate(DUExtension /*ext*/, void* proc)
{
  // The callback is the procedure itself, which is why DUCallbackDestroy has nothing to release.
  return proc;
}

void DUCallbackDestroy(void* /*callback*/) {}
