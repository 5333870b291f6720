// Undo and redo of deleting 500 members of a portfolio through the
// portfolio's undo history (members put back into the embedded-files name
// tree, then removed again), against the same keys put and removed with
// the engine's name-tree calls directly, in the same run and on the same
// document. Each run starts from a portfolio whose members were deleted.
//
// Target: undo plus redo at most 1.5 x the raw puts plus removals.
#include "BenchClock.h"
#include "BenchQtMain.h"

#include "Package/PackageHistory.h"
#include "Package/PackageUtil.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 500;
constexpr int kRuns = 7;

BenchDocument gDoc;

struct Member {
  std::string key;
  DabObj spec;
};

// The members of the bench document, each under its key.
std::vector<Member> membersOf(DDDoc doc)
{
  std::vector<Member> members;
  const DDNameTree tree = GetEFNameTreeFromDoc(doc, false);
  for (int m = 0; m < kMembers; ++m) {
    const std::string name = "member " + std::to_string(m) + ".pdf";
    Member member{tessarin::test::PortfolioFixture::key(0, QString::fromStdString(name)), {}};
    member.spec = DDNameTreeGet(tree, member.key.data(), int32_t(member.key.size()));
    members.push_back(member);
  }
  return members;
}

void removeAll(DDDoc doc, const std::vector<Member>& members)
{
  const DDNameTree tree = GetEFNameTreeFromDoc(doc, false);
  for (const Member& m : members)
    DDNameTreeRemove(tree, m.key.data(), int32_t(m.key.size()));
}

struct Times {
  double undo = 0, redo = 0;
};

Times ours()
{
  DDDoc doc = gDoc.open();
  const std::vector<Member> members = membersOf(doc);
  removeAll(doc, members);
  auto* items = new std::vector<CAttachItem*>;
  for (const Member& m : members)
    items->push_back(new CAttachItem(m.spec, m.key.data(), int32_t(m.key.size())));
  Times t;
  {
    CPackageHistory history(doc, items, CPackageHistory::kDelete, 0);
    auto start = Clock::now();
    history.UndoDelete();
    t.undo = msSince(start);
    start = Clock::now();
    history.RedoDelete();
    t.redo = msSince(start);
  }
  DDDocClose(doc);
  return t;
}

Times raw()
{
  DDDoc doc = gDoc.open();
  const std::vector<Member> members = membersOf(doc);
  removeAll(doc, members);
  const DabDoc dab = DDDocGetDabDoc(doc);
  Times t;
  auto start = Clock::now();
  const DDNameTree tree = GetEFNameTreeFromDoc(doc, true);
  for (const Member& m : members)
    DDNameTreePut(tree, DabNewString(dab, false, m.key.data(), int32_t(m.key.size())), m.spec);
  t.undo = msSince(start);
  start = Clock::now();
  for (const Member& m : members)
    DDNameTreeRemove(tree, m.key.data(), int32_t(m.key.size()));
  t.redo = msSince(start);
  DDDocClose(doc);
  return t;
}

void setUp()
{
  gDoc.create("portfolio-undo", "portfolio.pdf", 1, 0, 0);
  DDDoc doc = gDoc.open();
  {
    tessarin::test::PortfolioFixture fx(doc);
    fx.root(1);
    // Keys out of order, so that the tree's sorted insertion has work.
    for (int m = 0; m < kMembers; ++m) {
      const std::string name = "member " + std::to_string((m * 211) % kMembers) + ".pdf";
      fx.addMember(0, name.c_str(), "a member");
    }
  }
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
}

void BM_UndoRedoDeletedMembers(benchmark::State& state)
{
  std::vector<double> ourUndo, ourRedo, rawUndo, rawRedo, ourBoth, rawBoth;
  ours();
  raw();
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const Times o = ours();
      const Times r = raw();
      ourUndo.push_back(o.undo);
      ourRedo.push_back(o.redo);
      rawUndo.push_back(r.undo);
      rawRedo.push_back(r.redo);
      ourBoth.push_back(o.undo + o.redo);
      rawBoth.push_back(r.undo + r.redo);
    }
  }
  const double t = median(ourBoth), r = median(rawBoth);
  state.counters["undo_ms"] = median(ourUndo);
  state.counters["redo_ms"] = median(ourRedo);
  state.counters["raw_put_ms"] = median(rawUndo);
  state.counters["raw_remove_ms"] = median(rawRedo);
  state.counters["ratio_to_raw"] = r > 0 ? t / r : 0;
  std::printf("undo + redo of deleting %d members: Tessarin %.2f ms (undo %.2f, redo %.2f), raw "
              "name-tree puts and removals %.2f ms (%.2f, %.2f), ratio %.2fx (target <= 1.5x: "
              "%s)\n",
              kMembers, t, median(ourUndo), median(ourRedo), r, median(rawUndo), median(rawRedo),
              r > 0 ? t / r : 0, t <= 1.5 * r ? "met" : "missed");
}
BENCHMARK(BM_UndoRedoDeletedMembers)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, [] { gDoc.remove(); });
}
