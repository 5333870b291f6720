// The function-table registry and the engine's served tables.
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The three procedures add 1, 100 and 1000, so the result of one call tells which of them a table
// slot held: called with 1 they answer 2, 101 and 1001.
int firstImpl(int x)
{
  return x + 1;
}
int secondImpl(int x)
{
  return x + 100;
}
int thirdImpl(int x)
{
  return x + 1000;
}
using IntProc = int (*)(int);

// State the server callbacks share with the test through the untyped data pointer. It must stay
// alive until the server is destroyed, since both callbacks cast the pointer back and use it.
struct TableServer {
  HFT table = nullptr;
  uint32_t served = HFT_VERSION(2, 0);
  int destroyed = 0;
};

// Serves every version up to the one held and answers null above it. With 2.0 served, requests for
// 1.0 and 2.0 get the same table and 2.1 gets none.
HFT provide(HFTServer, uint32_t version, void* data)
{
  auto* s = static_cast<TableServer*>(data);
  return version <= s->served ? s->table : nullptr;
}

void destroyServer(HFTServer, void* data)
{
  ++static_cast<TableServer*>(data)->destroyed;
}

TEST(EngineTables, LookupByNameAndVersion)
{
  TableServer state;
  const _t_HFTData data{sizeof(_t_HFTData), 3, state.served};
  state.table = HFTNewEx(nullptr, &data);
  // Only slot 1 is filled, which lets the checks on slots 0 and 2 show that new entries start out
  // null.
  state.table[1] = reinterpret_cast<void*>(&firstImpl);
  HFTServer server = HFTServerNew("TestTable", provide, destroyServer, &state);
  ASSERT_NE(server, nullptr);
  // This second registration carries null data, which provide would dereference, so the lookups
  // below also depend on the first server still answering.
  EXPECT_EQ(HFTServerNew("TestTable", provide, nullptr, nullptr), nullptr) << "first server stays";
  EXPECT_EQ(HFTServerNew("Other", nullptr, nullptr, nullptr), nullptr);

  const DUAtom name = DUAtomFromString("TestTable");
  EXPECT_EQ(DUGetHFTByNameAndVersion(name, HFT_VERSION(1, 0)), state.table);
  EXPECT_EQ(DUGetHFTByNameAndVersion(name, HFT_VERSION(2, 0)), state.table);
  EXPECT_EQ(DUGetHFTByNameAndVersion(name, HFT_VERSION(2, 1)), nullptr) << "newer version refused";
  EXPECT_EQ(DUGetHFTByNameAndVersion(DUAtomFromString("NoSuchTable"), 1), nullptr);
  EXPECT_EQ(HFTGetVersion(state.table), HFT_VERSION(2, 0));
  EXPECT_EQ(state.table[0], nullptr);
  EXPECT_EQ(state.table[2], nullptr);

  // Destroying the server runs its destroy callback once and unregisters the name, but the table
  // is still the test's to destroy.
  HFTServerDestroy(server);
  EXPECT_EQ(state.destroyed, 1);
  EXPECT_EQ(DUGetHFTByNameAndVersion(name, 1), nullptr);
  HFTDestroy(state.table);
}

TEST(EngineTables, ReplacementIsSeenByEarlierLookupsAndChains)
{
  HFT table = HFTNew(nullptr, 2);
  EXPECT_EQ(HFTGetVersion(table), HFT_UNKNOWN_VERSION);
  table[1] = reinterpret_cast<void*>(&firstImpl);
  HFT lookedUpBefore = table; // a caller keeps the handle and reads entries at call time

  // Two replacements of one slot build a chain: thirdImpl over secondImpl over firstImpl.
  // HFTGetReplacedEntry takes a replacement and answers the entry it displaced.
  HFTReplaceEntry(table, 1, reinterpret_cast<void*>(&secondImpl), 0);
  HFTReplaceEntry(table, 1, reinterpret_cast<void*>(&thirdImpl), 0);
  EXPECT_EQ(reinterpret_cast<IntProc>(lookedUpBefore[1])(1), 1001);
  // Each replacement can reach the entry below it.
  auto below =
      reinterpret_cast<IntProc>(HFTGetReplacedEntry(table, 1, reinterpret_cast<void*>(&thirdImpl)));
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below(1), 101);
  // Below secondImpl lies the original firstImpl, so 1 becomes 2.
  auto bottom = reinterpret_cast<IntProc>(
      HFTGetReplacedEntry(table, 1, reinterpret_cast<void*>(&secondImpl)));
  EXPECT_EQ(bottom(1), 2);

  // Valid selectors of a two-entry table are 1 and 2, so 0 and 3 are the nearest values outside on
  // either side. The explicit failure after the call catches a replacement that returns without
  // raising.
  for (uint32_t bad : {0u, 3u}) {
    try {
      HFTReplaceEntry(table, bad, nullptr, 0);
      ADD_FAILURE() << "selector " << bad << " accepted";
    } catch (const folvane::EngineError& e) {
      EXPECT_EQ(e.code(), DU_ERR_BAD_PARAMETER);
    }
  }
  HFTDestroy(table);
  EXPECT_EQ(HFTGetVersion(table), HFT_UNKNOWN_VERSION) << "destroyed table still known";
}

TEST(EngineTables, ServedEngineTablesExistAtTheirVersions)
{
  // Each version is the highest its table is served at: the exact number must succeed and the next
  // one must be refused.
  const struct {
    const char* name;
    uint32_t version;
  } tables[] = {{"Core", 0x50000},        {"AcroSupport", 0x90000},  {"ASExtra", 0x90000},
                {"Cos", 0x90000},         {"PDModel", 0x90000},      {"PDFEditWrite", 0x90000},
                {"PDFEditRead", 0x90000}, {"PDSWrite", 0x80000},     {"PDSRead", 0x80000},
                {"PDMetadata", 0x80000},  {"AcroColorHFT", 0x80000}, {"PagePDEContent", 0x60000},
                {"PDSysFont", 0x40000}};
  for (const auto& t : tables) {
    const DUAtom name = DUAtomFromString(t.name);
    HFT table = DUGetHFTByNameAndVersion(name, t.version);
    ASSERT_NE(table, nullptr) << t.name;
    EXPECT_EQ(table[0], nullptr) << t.name;
    EXPECT_EQ(DUGetHFTByNameAndVersion(name, t.version + 1), nullptr) << t.name;
  }

  // Starting from zero shows that GetCoreHFT really writes the version through its pointer.
  uint32_t version = 0;
  HFT core = GetCoreHFT(&version);
  EXPECT_EQ(version, 0x50000u);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core[5], reinterpret_cast<void*>(&DUAtomFromString));
  EXPECT_EQ(core[8], reinterpret_cast<void*>(&DUCallbackCreate));
  EXPECT_EQ(core[10], reinterpret_cast<void*>(&DUGetHFTByNameAndVersion));

  HFT support = DUGetHFTByNameAndVersion(DUAtomFromString("AcroSupport"), 0x90000);
  // Callers reach these procedures by number alone, so a shifted entry would call an unrelated
  // function through the wrong signature. The table pins the numbers to the addresses.
  const struct {
    uint32_t selector;
    void* proc;
  } fixed[] = {{3, reinterpret_cast<void*>(&DUfree)},
               {6, reinterpret_cast<void*>(&HFTServerNew)},
               {7, reinterpret_cast<void*>(&HFTServerDestroy)},
               {8, reinterpret_cast<void*>(&HFTNew)},
               {9, reinterpret_cast<void*>(&HFTDestroy)},
               {10, reinterpret_cast<void*>(&HFTReplaceEntry)},
               {25, reinterpret_cast<void*>(&DUFileSysReleasePath)},
               {75, reinterpret_cast<void*>(&DUFileSysDisplayStringFromPath)},
               {103, reinterpret_cast<void*>(&HFTGetVersion)}};
  for (const auto& f : fixed)
    EXPECT_EQ(support[f.selector], f.proc) << "AcroSupport entry " << f.selector;
  HFT extra = DUGetHFTByNameAndVersion(DUAtomFromString("ASExtra"), 0x90000);
  EXPECT_EQ(extra[6], reinterpret_cast<void*>(&DUTextFromEncoded));
  EXPECT_EQ(extra[12], reinterpret_cast<void*>(&DUTextDestroy));
}

TEST(EngineTables, CallbacksAreTheProceduresThemselves)
{
  void* proc = reinterpret_cast<void*>(&firstImpl);
  void* cb = DUCallbackCreate(gExtensionID, proc);
  EXPECT_EQ(cb, proc);
  DUCallbackDestroy(cb);
  EXPECT_NE(gExtensionID, nullptr);
}

} // namespace
