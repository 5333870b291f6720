// Select All and Delete in the bookmark panel on an outline of 10,000
// entries, 1,000 of them top-level, and the undo of that delete, against
// the same engine calls made directly in the same run: the positions, the
// unlinks from the last entry up, and the links back at those positions.
//
// Target: the panel at most 2x the direct engine calls, for both.
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "BuildinPanel/Bookmark/BookmarkNotify.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kTopEntries = 1000;
constexpr int kChildren = 9; // 10,000 entries in all

BenchDocument gFiles;
DDDoc gPdDoc = nullptr;
std::unique_ptr<BenchDoc> gDoc;

BenchOneDocRegistry gRegistry(&gDoc);

DDBookmark root()
{
  return DDDocGetBookmarkRoot(gPdDoc);
}

int topCount()
{
  int count = 0;
  for (DDBookmark b = DDBookmarkGetFirstChild(root()); DDBookmarkIsValid(b);
       b = DDBookmarkGetNext(b))
    ++count;
  return count;
}

// The direct engine side: what the delete and its undo do for each entry.
struct Unlinked {
  DDBookmark bookmark;
  int index;
};

std::vector<Unlinked> engineDelete()
{
  std::vector<DDBookmark> top;
  for (DDBookmark b = DDBookmarkGetFirstChild(root()); DDBookmarkIsValid(b);
       b = DDBookmarkGetNext(b))
    top.push_back(b);
  std::vector<Unlinked> unlinked;
  unlinked.reserve(top.size());
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    // Its position, walked from the first child as the panel does.
    const DDBookmark parent = DDBookmarkGetParent(*it);
    int index = 0;
    for (DDBookmark b = DDBookmarkGetFirstChild(parent); !DDBookmarkEqual(b, *it);
         b = DDBookmarkGetNext(b))
      ++index;
    DDBookmarkUnlink(*it);
    unlinked.push_back({*it, index});
  }
  return unlinked;
}

void engineUndo(const std::vector<Unlinked>& unlinked)
{
  for (auto it = unlinked.rbegin(); it != unlinked.rend(); ++it) {
    if (it->index == 0) {
      const DDBookmark first = DDBookmarkGetFirstChild(root());
      if (DDBookmarkIsValid(first))
        DDBookmarkAddPrev(first, it->bookmark);
      else
        DDBookmarkAddChild(root(), it->bookmark);
      continue;
    }
    DDBookmark before = DDBookmarkGetFirstChild(root());
    for (int i = 1; i < it->index; ++i)
      before = DDBookmarkGetNext(before);
    DDBookmarkAddNext(before, it->bookmark);
  }
}

// Times the delete or its undo; the other half puts the outline back
// untimed.
template <class Delete, class Undo>
void timeOneHalf(benchmark::State& state, bool undoTimed, Delete remove, Undo restore)
{
  for (auto _ : state) {
    if (undoTimed)
      state.PauseTiming();
    auto removed = remove();
    if (undoTimed)
      state.ResumeTiming();
    else
      state.PauseTiming();
    restore(removed);
    if (!undoTimed)
      state.ResumeTiming();
  }
  if (topCount() != kTopEntries)
    state.SkipWithError("the outline lost entries");
}

void engineSide(benchmark::State& state, bool undoTimed)
{
  timeOneHalf(state, undoTimed, &engineDelete, &engineUndo);
}

void panelSide(benchmark::State& state, bool undoTimed)
{
  YSBookmarkPanel panel(DVDocFromImpl(gDoc.get()));
  panel.resize(300, 800);
  panel.show();
  YSDocUndoList* undos = gDoc->undoList();
  timeOneHalf(
      state, undoTimed,
      [&] {
        panel.selectAll();
        panel.delBookmark();
        return topCount() == 0;
      },
      [&](bool emptied) {
        if (!emptied)
          state.SkipWithError("the delete left entries");
        undos->undo(1);
      });
}

void BM_EngineDelete(benchmark::State& state)
{
  engineSide(state, false);
}

void BM_PanelDelete(benchmark::State& state)
{
  panelSide(state, false);
}

void BM_EngineUndo(benchmark::State& state)
{
  engineSide(state, true);
}

void BM_PanelUndo(benchmark::State& state)
{
  panelSide(state, true);
}

BENCHMARK(BM_EngineDelete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelDelete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelUndo)->Unit(benchmark::kMillisecond);

void setUp()
{
  gFiles.create("bookmark-delete", "outline.pdf", 1, 0, 0);
  DUPathName path = DUPathFromPlatformPath(gFiles.path.c_str());
  gPdDoc = DDDocOpen(path, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), path);
  for (int t = 0; t < kTopEntries; ++t) {
    const DDBookmark top = DDBookmarkAddNewChild(root(), ("Chapter " + std::to_string(t)).c_str());
    for (int c = 0; c < kChildren; ++c)
      DDBookmarkAddNewChild(top, ("Section " + std::to_string(c)).c_str());
  }
  gDoc = std::make_unique<BenchDoc>(gPdDoc, true);
  DVInstallDocumentRegistry(&gRegistry);
  RegisterBookmarkNotifications();
}

void tearDown()
{
  UnregisterBookmarkNotifications();
  DVInstallDocumentRegistry(nullptr);
  gDoc.reset();
  DDDocClose(gPdDoc);
  gFiles.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
