// Undo and redo of deleting 500 members of a portfolio through the
// portfolio's undo history (members put back into the embedded-files name
// tree, then removed again), against the same keys put and removed with
// the engine's name-tree calls directly, in the same run and on the same
// document. Each run starts from a portfolio whose members were deleted.
//
// Target: undo plus redo at most 1.5 x the raw puts plus removals.
#include "BenchClock.h"
#include "BenchQtMain.h"
#include "BenchRawEmbed.h"

#include "Package/PackageHistory.h"
#include "Package/PackageUtil.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <algorithm>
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

std::vector<std::string> gKeys;

// Raw MuPDF: the members' specifications taken out of /Names untimed, then
// put back under their keys and removed again.
Times raw(fz_context* ctx)
{
  Times t;
  pdf_document* doc = nullptr;
  std::vector<pdf_obj*> specs;
  fz_var(doc);
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    pdf_obj* names = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Names/EmbeddedFiles/Names");
    for (const std::string& key : gKeys) {
      bool found = false;
      const int at = rawNameIndex(ctx, names, key, &found);
      specs.push_back(found ? pdf_keep_obj(ctx, pdf_array_get(ctx, names, at + 1)) : nullptr);
      rawNameRemove(ctx, names, key);
    }
    auto start = Clock::now();
    for (size_t m = 0; m < gKeys.size(); ++m)
      rawNamePut(ctx, names, gKeys[m], specs[m]);
    t.undo = msSince(start);
    start = Clock::now();
    for (const std::string& key : gKeys)
      rawNameRemove(ctx, names, key);
    t.redo = msSince(start);
  }
  fz_always(ctx)
  {
    rawDropAll(ctx, specs);
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx) std::fprintf(stderr, "MuPDF failed: %s\n", fz_caught_message(ctx));
  if (std::count(specs.begin(), specs.end(), nullptr) > 0)
    std::fprintf(stderr, "raw MuPDF did not find every member\n");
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
  for (int m = 0; m < kMembers; ++m)
    gKeys.push_back(tessarin::test::PortfolioFixture::key(
        0, QString::fromStdString("member " + std::to_string(m) + ".pdf")));
}

void BM_UndoRedoDeletedMembers(benchmark::State& state)
{
  std::vector<double> ourUndo, ourRedo, rawUndo, rawRedo, ourBoth, rawBoth;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  ours();
  raw(ctx);
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const Times o = ours();
      const Times r = raw(ctx);
      ourUndo.push_back(o.undo);
      ourRedo.push_back(o.redo);
      rawUndo.push_back(r.undo);
      rawRedo.push_back(r.redo);
      ourBoth.push_back(o.undo + o.redo);
      rawBoth.push_back(r.undo + r.redo);
    }
  }
  fz_drop_context(ctx);
  const double t = median(ourBoth), r = median(rawBoth);
  state.counters["undo_ms"] = median(ourUndo);
  state.counters["redo_ms"] = median(ourRedo);
  state.counters["raw_put_ms"] = median(rawUndo);
  state.counters["raw_remove_ms"] = median(rawRedo);
  state.counters["ratio_to_raw"] = r > 0 ? t / r : 0;
  std::printf(
      "undo + redo of deleting %d members: Tessarin %.2f ms (undo %.2f, redo %.2f), raw "
      "MuPDF name-tree puts and removals %.2f ms (%.2f, %.2f), ratio %.2fx (target <= 1.5x: "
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
