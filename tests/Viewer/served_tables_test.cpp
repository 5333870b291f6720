// The three served tables: versions, one table per server, the entry map,
// the placeholders still in it, the entries start-up installs, and the
// routed calls.
#include "DocApiFakes.h"
#include "ViewerTestSupport.h"

#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVRoutedCalls.h"
#include "DVAPI/WinModeless.h"
#include "DocInfo/DocInfoServed.h"
#include "DocInfo/OVDocPDFA.h"
#include "DocInfo/YDocPropShow.h"
#include "HFT/HFTEntryDef.h"
#include "HFT/HFTInit.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// Goes from name to atom to table, so the tests reach a table by name and version alone. A version
// the table does not serve answers null.
HFT request(const char* name, uint32_t version)
{
  return DUGetHFTByNameAndVersion(DUAtomFromString(name), version);
}

// Each test starts with the tables initialised and leaves them shut down. A test that calls
// HFTUnInit halfway calls HFTInit again before it ends, so TearDown finds the state it expects.
class ServedTables : public testing::Test {
protected:
  void SetUp() override { HFTInit(); }
  void TearDown() override { HFTUnInit(); }
};

// Versions are upper limits here: 0x90000 and the older 0x10000 both get the ZodeDiva table, while
// 0x90001 is refused.
TEST_F(ServedTables, VersionsAndOneTablePerServer)
{
  // A refused version builds nothing.
  EXPECT_EQ(request("ZodeDiva", 0x90001), nullptr);
  // This holds only while no earlier line has had the table built, so the refused request has to
  // stay first.
  EXPECT_EQ(DVBuiltViewerTable(), nullptr);
  HFT viewer = request("ZodeDiva", 0x90000);
  ASSERT_NE(viewer, nullptr);
  // Pointer equality is the point: a second accepted request hands back the existing table, not a
  // fresh one with equal contents.
  EXPECT_EQ(request("ZodeDiva", 0x10000), viewer);
  EXPECT_EQ(DVBuiltViewerTable(), viewer);
  EXPECT_EQ(HFTGetVersion(viewer), 0x90000u);
  EXPECT_EQ(viewer[1157], reinterpret_cast<void*>(&DVDocSaveToCloud));
  EXPECT_EQ(viewer[210], reinterpret_cast<void*>(&DVDocDoSave));
  // Entry numbers start at 1, so slot 0 stays null. 564, 800 and 1000 sample the long gap at both
  // ends and inside; the other numbers are gaps of one or two entries.
  for (uint32_t empty : {0u, 73u, 460u, 564u, 800u, 1000u, 1119u, 1120u})
    EXPECT_EQ(viewer[empty], nullptr) << empty;

  HFT quorel = request("QuorelView", 1);
  ASSERT_NE(quorel, nullptr);
  // Unlike the other two tables, this one accepts even the highest 32-bit version.
  EXPECT_EQ(request("QuorelView", 0xFFFFFFFFu), quorel);
  EXPECT_EQ(quorel[2], nullptr);
  EXPECT_EQ(quorel[12], nullptr);
  EXPECT_NE(quorel[79], nullptr);

  EXPECT_EQ(request("Win", 0x50001), nullptr);
  HFT win = request("Win", 0x50000);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win[1], reinterpret_cast<void*>(&WinAppRegisterModelessDialog));
  // Slots hold untyped pointers, so each is cast back to its own signature before the call. Entry
  // 3 takes nothing and answers 1; entry 9 takes nothing and answers a null pointer.
  EXPECT_EQ(reinterpret_cast<DUBool (*)()>(win[3])(), 1);
  EXPECT_EQ(reinterpret_cast<void* (*)()>(win[9])(), nullptr);

  // Shut-down drops the built table, and until the next HFTInit even a version that was accepted
  // before answers null. The table pointers taken above are not used past this line.
  HFTUnInit();
  EXPECT_EQ(DVBuiltViewerTable(), nullptr);
  EXPECT_EQ(request("ZodeDiva", 0x90000), nullptr);
  HFTInit();
}

// Compares the built tables with the entry lists they are described by, in both directions that
// matter: the slot holds the listed procedure, and a name stands for one entry only.
TEST_F(ServedTables, EveryListedEntryIsFilledAndNamedOnce)
{
  const struct {
    const char* table;
    uint32_t version;
    std::span<const HFTEntryDef> entries;
  } tables[] = {{"ZodeDiva", 0x90000, HFTZodeDivaEntries()},
                {"QuorelView", 1, HFTQuorelViewEntries()},
                {"Win", 0x50000, HFTWinEntries()}};
  for (const auto& t : tables) {
    HFT table = request(t.table, t.version);
    ASSERT_NE(table, nullptr) << t.table;
    // Made anew for each table, so a name has to be unique within its table but may appear in
    // another.
    std::set<std::string> names;
    for (const HFTEntryDef& def : t.entries) {
      // An unfilled slot and a null procedure in the list would compare equal, which is why the
      // next line checks the procedure for null by itself.
      EXPECT_EQ(table[def.entry], def.proc) << t.table << " " << def.entry;
      EXPECT_NE(def.proc, nullptr) << def.name;
      EXPECT_TRUE(names.insert(def.name).second) << def.name;
    }
  }
}

// Entry numbers are what plug-ins call: a few that are easy to misplace
// (the older forms beside the current ones, the ends of each run, the
// entries installed from above) hold the procedure of that name, and the
// empty entries are exactly the gaps of the map.
TEST_F(ServedTables, EntriesSitWhereTheInterfaceNumbersThem)
{
  // These numbers are written out by hand instead of being taken from the lists, so a row that
  // shifts the ones after it shows up. For example, 24 must keep the old form of DVAppRegisterTool
  // while 444 holds the current one.
  const struct {
    HFTServedTable table;
    uint32_t entry;
    const char* name;
  } anchors[] = {
      {HFTServedTable::ZodeDiva, 1, "DVActionHandlerGetType"},
      {HFTServedTable::ZodeDiva, 24, "oldDVAppRegisterTool"},
      {HFTServedTable::ZodeDiva, 27, "oldDVAppRegisterAnnotHandler"},
      {HFTServedTable::ZodeDiva, 72, "DVMenubarAcquireMenuByIndex"},
      {HFTServedTable::ZodeDiva, 74, "DVMenubarAcquireMenuItemByName"},
      {HFTServedTable::ZodeDiva, 209, "DVCryptGetPassword"},
      {HFTServedTable::ZodeDiva, 210, "DVDocDoSave"},
      {HFTServedTable::ZodeDiva, 443, "DVAppRegisterAnnotHandler"},
      {HFTServedTable::ZodeDiva, 444, "DVAppRegisterTool"},
      {HFTServedTable::ZodeDiva, 459, "DVConversionConvertStreamFromStructNodeWithHandler"},
      {HFTServedTable::ZodeDiva, 461, "DVMenuDoPopUp"},
      {HFTServedTable::ZodeDiva, 490, "DVAppOpenDialog"},
      {HFTServedTable::ZodeDiva, 491, "DVAppSaveDialog"},
      {HFTServedTable::ZodeDiva, 563, "DVAppSendEmail"},
      {HFTServedTable::ZodeDiva, 1001, "DVCryptAlert"},
      {HFTServedTable::ZodeDiva, 1118, "DVDocGetTitle"},
      {HFTServedTable::ZodeDiva, 1121, "DVDocGetPackageDoc"},
      {HFTServedTable::ZodeDiva, 1157, "DVDocSaveToCloud"},
      {HFTServedTable::QuorelView, 1, "OVAppModeIsReadOnly"},
      {HFTServedTable::QuorelView, 3, "OVAppRegisterAppModeUpdateNotify"},
      {HFTServedTable::QuorelView, 11, "OVAppGetCurrentFrame"},
      {HFTServedTable::QuorelView, 13, "OVDocAddPassword"},
      {HFTServedTable::QuorelView, 18, "OVDocShowFormatPanel"},
      {HFTServedTable::QuorelView, 51, "PDDocEnumAllPackageItem"},
      {HFTServedTable::QuorelView, 79, "AVOpenPDDocFromEmbedPathEx"},
      {HFTServedTable::Win, 1, "WinAppRegisterModelessDialog"},
      {HFTServedTable::Win, 8, "WinAppLockViewer"},
      {HFTServedTable::Win, 9, "WinAppGetModelessParent"},
  };
  // Whatever is neither ZodeDiva nor QuorelView is read as Win, so a further table needs its own
  // branch here.
  const auto entriesOf = [](HFTServedTable table) {
    return table == HFTServedTable::ZodeDiva     ? HFTZodeDivaEntries()
           : table == HFTServedTable::QuorelView ? HFTQuorelViewEntries()
                                                 : HFTWinEntries();
  };
  for (const auto& a : anchors) {
    std::string found;
    for (const HFTEntryDef& def : entriesOf(a.table)) {
      // The list is searched by number and not by position. If no row has the number, found stays
      // empty and the comparison below fails with the entry number in its message.
      if (def.entry == a.entry)
        found = def.name;
    }
    EXPECT_EQ(found, a.name) << "entry " << a.entry;
  }

  // Four single entries plus the run 564 to 1000, which is 437 numbers, make 441 empty entries.
  // Binding one of them means taking it out of this set.
  std::set<uint32_t> emptyViewer = {73, 460, 1119, 1120};
  for (uint32_t n = 564; n <= 1000; ++n)
    emptyViewer.insert(n);
  std::set<uint32_t> filled;
  for (const HFTEntryDef& def : HFTZodeDivaEntries())
    filled.insert(def.entry);
  // Both counts are 0 or 1, so being unequal means that a number is either filled or a gap, never
  // both and never neither. Entry 73 gives 0 and 1; if it were bound without changing emptyViewer,
  // it would give 1 and 1 and fail.
  for (uint32_t n = 1; n <= kZodeDivaEntryCount; ++n)
    EXPECT_NE(filled.count(n), emptyViewer.count(n)) << "ZodeDiva " << n;
  std::set<uint32_t> family;
  for (const HFTEntryDef& def : HFTQuorelViewEntries())
    family.insert(def.entry);
  // The condition groups as (n == 2 || n == 12) ? 0 : 1, so 77 of the 79 numbers must be filled.
  for (uint32_t n = 1; n <= 79; ++n)
    EXPECT_EQ(family.count(n), n == 2 || n == 12 ? 0u : 1u) << "QuorelView " << n;
}

// Every entry of the map still waiting for its owner shows a note naming
// itself: the held placeholders (by their entry name, answering 0), and the
// built entries that stand in with their interface name (AV for DV). Called
// with zero arguments; none of them reads one.
TEST_F(ServedTables, PlaceholdersNameThemselves)
{
  // An entry that gets a real implementation has to leave this list, because it would no longer
  // show exactly one note. The entries named here are not marked as placeholders in the map, so
  // their names are the only way to find them.
  const std::set<std::string> interfaceNamed = {"DVAppHandlePlatformEvent",
                                                "DVAppDidOrWillSwitchForDialog",
                                                "DVAppYieldToOtherApps",
                                                "DVAppRegisterLateInitProc",
                                                "DVAppShouldKeyDeleteObject",
                                                "DVAppGetUUID",
                                                "DVAppCreateIconBundle6",
                                                "DVAppGetTransHandlerByType",
                                                "DVAppEnumTransHandlers",
                                                "DVAppRegisterTransHandler",
                                                "DVAppOpenHelpFile",
                                                "DVAppHelpShowContents",
                                                "DVAppHelpSearch",
                                                "DVAppHelpShowIndex",
                                                "DVAppOpenHelpFileWithParams",
                                                "DVAppRegisterHowToPanel",
                                                "DVAppSetHowToPanelAutoShowText",
                                                "DVAppGetHowToPanelAutoShow",
                                                "DVAppSetHowToPanelAutoShow",
                                                "DVAppAutoShowHowToPanel",
                                                "DVAppSetHowToPanelComputeVisibleProc",
                                                "DVHasAuxDataHandler",
                                                "DVRegisterAuxDataHandler",
                                                "DVUnregisterAuxDataHandler",
                                                "DVWindowNew",
                                                "DVWindowIsKey",
                                                "DVWindowGetInterior",
                                                "DVWindowDoModal",
                                                "DVWindowGetDesktopBounds"};
  using AnyEntry = uintptr_t (*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
  ScriptedAlerts alerts;
  // Counts both kinds, the marked placeholders and the entries found by name.
  size_t held = 0;
  std::set<std::string> served;
  for (auto entries : {HFTZodeDivaEntries(), HFTQuorelViewEntries(), HFTWinEntries()}) {
    for (const HFTEntryDef& def : entries) {
      QString name = QString::fromUtf8(def.name);
      if (interfaceNamed.count(def.name)) {
        served.insert(def.name);
        // Turns the map's name into the one the note shows: DVAppGetUUID becomes AVAppGetUUID, and
        // the expected text is "AVAppGetUUID is not implemented yet!".
        name.replace(0, 2, QStringLiteral("AV"));
      } else if (!def.placeholder) {
        continue;
      }
      ++held;
      std::cout << "placeholder " << def.entry << " " << def.name << "\n";
      // Emptied before each call, so the single alert expected afterwards can only come from this
      // entry.
      alerts.shown.clear();
      const uintptr_t answer = reinterpret_cast<AnyEntry>(def.proc)(0, 0, 0, 0, 0, 0);
      // The built ones have their own result types (some none).
      if (def.placeholder) {
        EXPECT_EQ(answer, 0u) << def.name;
      }
      // Asserted and not just expected, because the next lines read shown[0].
      ASSERT_EQ(alerts.shown.size(), 1u) << def.name;
      EXPECT_EQ(alerts.shown[0].message, name + QStringLiteral(" is not implemented yet!"));
      EXPECT_EQ(alerts.shown[0].iconType, 3) << def.name;
    }
  }
  // Catches a name in the list above that no table serves; the loop alone would pass over it
  // silently.
  EXPECT_EQ(served, interfaceNamed) << "each of them is served";
  std::cout << held << " entries hold placeholders\n";
  // Puts the count into the test report as well as on the console.
  RecordProperty("placeholders", int(held));
}

// Who builds each entry that still holds a placeholder. An owner removes its
// lines as it binds them; a bound entry left here, or a placeholder without
// exactly one owner, fails.
TEST_F(ServedTables, EachPlaceholderHasOneOwner)
{
  // Each pair in entries is a first and last entry number, both included: {211, 212} covers two
  // entries and {259, 259} covers one.
  struct Owner {
    const char* table;
    const char* owner;
    std::vector<std::pair<uint32_t, uint32_t>> entries;
  };
  // The ranges add up to ten entries, all in ZodeDiva. As no owner is listed for the other two
  // tables, a placeholder in either of them fails the test.
  const Owner owners[] = {
      // clang-format off
      {"ZodeDiva", "S7", {{211, 212}, {224, 224}, {239, 239}, {259, 259}, {509, 510}, {543, 543}, {545, 545}, {551, 551}}},
      // clang-format on
  };
  const std::pair<const char*, std::span<const HFTEntryDef>> tables[] = {
      {"ZodeDiva", HFTZodeDivaEntries()},
      {"QuorelView", HFTQuorelViewEntries()},
      {"Win", HFTWinEntries()}};
  for (const auto& [table, entries] : tables) {
    std::map<uint32_t, std::vector<std::string>> ownersOf;
    for (const Owner& owner : owners) {
      // Made a std::string so that the text is compared and not the addresses of two literals.
      if (std::string(owner.table) != table)
        continue;
      for (const auto& [first, last] : owner.entries) {
        // Owners are collected in a list, so overlapping ranges leave two names for one number and
        // fail the size check below.
        for (uint32_t n = first; n <= last; ++n)
          ownersOf[n].push_back(owner.owner);
      }
    }
    for (const HFTEntryDef& def : entries) {
      const auto found = ownersOf.find(def.entry);
      if (def.placeholder) {
        // Has to stop the test when no owner is found, as the next line reads through the
        // iterator.
        ASSERT_NE(found, ownersOf.end()) << table << " " << def.entry << " " << def.name;
        EXPECT_EQ(found->second.size(), 1u) << table << " " << def.entry;
      } else {
        // The streamed message is evaluated only when the check fails, that is, when found points
        // at a real element. Reading found->second there is therefore valid.
        EXPECT_EQ(found, ownersOf.end()) << table << " " << def.entry << " " << def.name
                                         << " is bound, yet listed for " << found->second.front();
      }
      // Each entry takes its number out of the map. What remains after the loop was listed by an
      // owner but does not exist in the table.
      if (found != ownersOf.end())
        ownersOf.erase(found);
    }
    // The map is sorted, so the number shown is the lowest one left over.
    EXPECT_TRUE(ownersOf.empty()) << table << ": an owner lists an empty entry, "
                                  << (ownersOf.empty() ? 0 : ownersOf.begin()->first);
  }
}

// The entries libraries above the viewer layer implement: a stand-in note
// until start-up installs them, then the function, in a built table too
// and in every table built later. No other entry can be replaced this way.
TEST_F(ServedTables, StartUpInstallsTheEntriesOfTheLibrariesAbove)
{
  // Counted over all three tables; the total changes whenever an entry gains or loses its start-up
  // mark.
  size_t marked = 0;
  for (auto entries : {HFTZodeDivaEntries(), HFTQuorelViewEntries(), HFTWinEntries()}) {
    for (const HFTEntryDef& def : entries) {
      if (def.installedAtStartUp) {
        ++marked;
        // The two marks exclude each other, so an entry awaiting start-up needs no line in the
        // owner list of the test above.
        EXPECT_FALSE(def.placeholder) << def.name;
      }
    }
  }
  EXPECT_EQ(marked, 38u);

  HFT quorel = request("QuorelView", 1);
  ASSERT_NE(quorel, nullptr);
  // Installed functions outlive HFTUnInit, as the end of this test shows, so this may already be
  // the real function if start-up ran earlier in the process. The checks below hold either way. It
  // also serves as a non-null pointer for the refusals, which leaves the entry number as their
  // cause.
  void* const before = quorel[24];
  EXPECT_FALSE(HFTInstallEntry(HFTServedTable::QuorelView, 14, before)) << "a bound entry";
  EXPECT_FALSE(HFTInstallEntry(HFTServedTable::QuorelView, 2, before)) << "an empty entry";
  // Entry 24 can be installed, so here it is the null procedure that is refused, and the slot
  // keeps what it had.
  EXPECT_FALSE(HFTInstallEntry(HFTServedTable::QuorelView, 24, nullptr));
  EXPECT_EQ(quorel[24], before);

  DocInfoServeEntries();
  // Read through the pointer taken before the installation: the built table is changed in place,
  // and holders need not request it again.
  EXPECT_EQ(quorel[24], reinterpret_cast<void*>(&OVDocIsPDFA));
  // Discards the built tables, so the requests below get new ones. They must carry the installed
  // functions without a second DocInfoServeEntries call.
  HFTUnInit();
  HFTInit();
  EXPECT_EQ(request("QuorelView", 1)[24], reinterpret_cast<void*>(&OVDocIsPDFA));
  EXPECT_EQ(request("ZodeDiva", 0x90000)[1093],
            reinterpret_cast<void*>(&DVCryptShowDocumentProperty));
}

// Calls that reached the replacement, kept global because a plain function pointer has no object
// to count in.
int16_t gReplacementSaves = 0;
// Answers 7 where the direct save answers 1, so the result alone tells which one ran. It does not
// touch the document model.
int16_t replacementSave(DVDoc)
{
  ++gReplacementSaves;
  return 7;
}

// Follows one routed call through three states: no table yet, table built, and table shut down
// again. The model's save count and the replacement's counter show where each call ended up.
TEST_F(ServedTables, RoutedSaveFollowsTheTableOnceBuilt)
{
  FakeDocModel model;
  DVDoc doc = model.make(QStringLiteral("/routed.pdf"));
  model.doc(doc).saveable = true;

  // Not built yet: direct.
  EXPECT_EQ(HFT_AVDocDoSave(doc), 1);
  EXPECT_EQ(model.doc(doc).saves, 1);

  // From here on the call goes through the table. Its entry still holds the normal save, so answer
  // and effect stay the same and the count rises to 2.
  HFT viewer = request("ZodeDiva", 0x90000);
  EXPECT_EQ(HFT_AVDocDoSave(doc), 1);
  EXPECT_EQ(model.doc(doc).saves, 2);

  // The counter is global and would keep its value if the test is repeated in one process.
  gReplacementSaves = 0;
  HFTReplaceEntry(viewer, kDVEntryDocDoSave, reinterpret_cast<void*>(replacementSave), 0);
  EXPECT_EQ(HFT_AVDocDoSave(doc), 7);
  // DVDocSave goes through the same entry, so it adds the second replacement call while the
  // model's count stays at 2.
  DVDocSave(doc);
  EXPECT_EQ(gReplacementSaves, 2);
  EXPECT_EQ(model.doc(doc).saves, 2);

  // After shut-down the direct function again.
  HFTUnInit();
  // The replacement lived in the table that was dropped, so the normal save runs again and the
  // count moves from 2 to 3.
  EXPECT_EQ(HFT_AVDocDoSave(doc), 1);
  EXPECT_EQ(model.doc(doc).saves, 3);
  HFTInit();
}

} // namespace
