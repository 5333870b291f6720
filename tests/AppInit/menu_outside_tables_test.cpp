// The revision and sharing commands: enabled while their outside table is
// served (looked up again until found), calling its entries.
#include "CommandUI/YSAppMenuProcs.h"

#include <folvane/hft.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Serves two small function tables under the names the menu commands look for, and checks which
// entry each command calls. Entries 1 and 3 answer from gAnswer whether a command is enabled;
// entries 2 and 4 note their number and argument in gCalls. Tables are made on first request and
// kept in gTables until the test destroys them.
bool gAnswer = true;
std::vector<std::pair<int, int32_t>> gCalls;
HFT gTables[2] = {};

DUBool answerEntry()
{
  return gAnswer ? 1 : 0;
}

template <int N> void runEntry()
{
  // -1 marks a call without an argument; the sharing calls expected below pass 0 to 3.
  gCalls.emplace_back(N, -1);
}

template <int N> void shareEntry(int32_t how)
{
  gCalls.emplace_back(N, how);
}

// Kind 0 the revision table, 1 the share table.
template <int Kind> HFT provideTable(HFTServer server, uint32_t version, void*)
{
  if (version != 1)
    return nullptr;
  HFT& table = gTables[Kind];
  if (!table) {
    table = HFTNew(server, 4);
    HFTReplaceEntry(table, 1, reinterpret_cast<void*>(&answerEntry), 0);
    HFTReplaceEntry(table, 3, reinterpret_cast<void*>(&answerEntry), 0);
    // The two tables need entries of different signatures: the cast to void* drops the type, so
    // nothing checks it at the call.
    if (Kind == 0) {
      HFTReplaceEntry(table, 2, reinterpret_cast<void*>(&runEntry<2>), 0);
      HFTReplaceEntry(table, 4, reinterpret_cast<void*>(&runEntry<4>), 0);
    } else {
      HFTReplaceEntry(table, 2, reinterpret_cast<void*>(&shareEntry<2>), 0);
      HFTReplaceEntry(table, 4, reinterpret_cast<void*>(&shareEntry<4>), 0);
    }
  }
  return table;
}

TEST(OutsideTableCommands, EnabledWhileServedAndCallTheirEntries)
{
  ForgetMenuOutsideTables();
  gCalls.clear();
  EXPECT_FALSE(OpenRevisionEnabled());
  EXPECT_FALSE(CanMailAsDocument());
  // With no server running, executing must pass quietly and reach no entry.
  SaveRevisionExecute();
  MailAsDocument();
  EXPECT_TRUE(gCalls.empty());

  HFTServer revision = HFTServerNew("YNOK:RevisionHFT", &provideTable<0>, nullptr, nullptr);
  HFTServer share = HFTServerNew("RARA:Share", &provideTable<1>, nullptr, nullptr);
  ASSERT_TRUE(revision && share);
  gAnswer = true;
  struct Case {
    bool (*enabled)();
    void (*execute)();
    std::pair<int, int32_t> call;
  };
  // Four sharing commands use entry 2 and differ only in the number passed: SendToNotes, for
  // instance, must leave {2, 3}. MailAsFlatten goes to entry 4 with 0.
  for (const Case& c : {Case{&OpenRevisionEnabled, &OpenRevisionExecute, {2, -1}},
                        Case{&SaveRevisionEnabled, &SaveRevisionExecute, {4, -1}},
                        Case{&CanMailAsDocument, &MailAsDocument, {2, 0}},
                        Case{&CanSendToMessages, &SendToMessages, {2, 1}},
                        Case{&CanSendToAirDrop, &SendToAirDrop, {2, 2}},
                        Case{&CanSendToNotes, &SendToNotes, {2, 3}},
                        Case{&CanMailAsFlatten, &MailAsFlatten, {4, 0}}}) {
    EXPECT_TRUE(c.enabled()) << "a table served later is found";
    gCalls.clear();
    c.execute();
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0], c.call);
  }
  // The tables are still served, so a disabled command now follows from the entry's answer.
  gAnswer = false;
  EXPECT_FALSE(CanSendToNotes());
  EXPECT_FALSE(SaveRevisionEnabled());

  for (HFT& table : gTables) {
    HFTDestroy(table);
    table = nullptr;
  }
  HFTServerDestroy(revision);
  HFTServerDestroy(share);
  // Called once more after the tables are destroyed, so that the commands do not keep using them.
  ForgetMenuOutsideTables();
  gAnswer = true;
}

} // namespace
