// Select All and Delete in the bookmark panel on an outline of 10,000
// entries, 1,000 of them top-level, and the undo of that delete, against
// raw MuPDF doing the same to the same outline, alternating with ours in
// the same run: the positions, the unlinks from the last entry up, and the
// links back at those positions.
//
// Target: the panel at most 2x raw MuPDF, for both.
#include "BenchClock.h"
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "BuildinPanel/Bookmark/BookmarkNotify.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// 1,000 top-level entries with 9 children each make 1,000 + 9,000 = 10,000. Only the top-level
// ones are unlinked; their children go and come back with them.
constexpr int kTopEntries = 1000;
constexpr int kChildren = 9; // 10,000 entries in all
constexpr int kRuns = 7;

BenchDocument gFiles;
DDDoc gPdDoc = nullptr;
std::unique_ptr<BenchDoc> gDoc;

// The registry gets the address of the pointer, not of a document, because gDoc is still empty
// when this global is constructed and is filled only in setUp.
BenchOneDocRegistry gRegistry(&gDoc);

DDBookmark root()
{
  return DDDocGetBookmarkRoot(gPdDoc);
}

// Walks the top-level siblings. The benchmark expects 0 right after a delete and kTopEntries once
// the last undo is done.
int topCount()
{
  int count = 0;
  for (DDBookmark b = DDBookmarkGetFirstChild(root()); DDBookmarkIsValid(b);
       b = DDBookmarkGetNext(b))
    ++count;
  return count;
}

// Raw MuPDF over the same outline: entries are kept references to their
// dictionaries, linked under the outline root by /First, /Last, /Prev,
// /Next and /Parent, the root counting the open entries.
struct RawOutline {
  fz_context* ctx = nullptr;
  pdf_document* doc = nullptr;
  // It is dropped in dropRawOutline, before the document.
  pdf_obj* root = nullptr; // kept reference to the outline root
};
RawOutline gRaw;

// Compares object numbers and not pointers, because two references to the same object can be
// separate pdf_obj values.
bool sameEntry(pdf_obj* a, pdf_obj* b)
{
  return pdf_to_num(gRaw.ctx, a) == pdf_to_num(gRaw.ctx, b);
}

// A null value removes the key, so the ends of the chain have no /Prev or /Next at all. The
// callers can thus pass a missing neighbour straight through.
void putOrDelete(pdf_obj* dict, pdf_obj* key, pdf_obj* value)
{
  if (value)
    pdf_dict_put(gRaw.ctx, dict, key, value);
  else
    pdf_dict_del(gRaw.ctx, dict, key);
}

// A missing /Count reads as 0, so the sum also works on a root that has none yet. The top-level
// entries are closed, so each one changes the root's count by exactly one.
void addToCount(int by)
{
  fz_context* ctx = gRaw.ctx;
  pdf_dict_put_int(ctx, gRaw.root, PDF_NAME(Count),
                   pdf_dict_get_int(ctx, gRaw.root, PDF_NAME(Count)) + by);
}

// Takes item out of the top-level chain and joins its neighbours. With A, B, C, unlinking B sets
// A's /Next to C and C's /Prev to A; unlinking a sole entry removes the root's /First and /Last.
// The item's own children are not touched, so linking it back restores the whole branch.
void rawUnlink(pdf_obj* item)
{
  fz_context* ctx = gRaw.ctx;
  // Both neighbours are kept first, because the edits below release the references that the
  // dictionaries hold on them.
  pdf_obj* prev = pdf_keep_obj(ctx, pdf_dict_get(ctx, item, PDF_NAME(Prev)));
  pdf_obj* next = pdf_keep_obj(ctx, pdf_dict_get(ctx, item, PDF_NAME(Next)));
  putOrDelete(prev ? prev : gRaw.root, prev ? PDF_NAME(Next) : PDF_NAME(First), next);
  putOrDelete(next ? next : gRaw.root, next ? PDF_NAME(Prev) : PDF_NAME(Last), prev);
  pdf_dict_del(ctx, item, PDF_NAME(Prev));
  pdf_dict_del(ctx, item, PDF_NAME(Next));
  pdf_dict_del(ctx, item, PDF_NAME(Parent));
  addToCount(-1);
  pdf_drop_obj(ctx, prev);
  pdf_drop_obj(ctx, next);
}

// Links item under the root after `before`, or first when there is none.
void rawLinkAfter(pdf_obj* before, pdf_obj* item)
{
  fz_context* ctx = gRaw.ctx;
  // The old follower has to be read and kept before item is written into the same slot below,
  // which would otherwise lose it.
  pdf_obj* next = pdf_keep_obj(ctx, pdf_dict_get(ctx, before ? before : gRaw.root,
                                                 before ? PDF_NAME(Next) : PDF_NAME(First)));
  putOrDelete(item, PDF_NAME(Prev), before);
  putOrDelete(item, PDF_NAME(Next), next);
  pdf_dict_put(ctx, item, PDF_NAME(Parent), gRaw.root);
  pdf_dict_put(ctx, before ? before : gRaw.root, before ? PDF_NAME(Next) : PDF_NAME(First), item);
  // With no follower, item becomes the root's /Last; otherwise the follower's /Prev is turned to
  // it.
  pdf_dict_put(ctx, next ? next : gRaw.root, next ? PDF_NAME(Prev) : PDF_NAME(Last), item);
  addToCount(1);
  pdf_drop_obj(ctx, next);
}

// A new closed entry titled title, last below parent.
pdf_obj* rawAddChild(pdf_obj* parent, const std::string& title)
{
  fz_context* ctx = gRaw.ctx;
  // The new reference belongs to the caller, who has to drop it.
  pdf_obj* item = pdf_add_new_dict(ctx, gRaw.doc, 4);
  pdf_dict_put_text_string(ctx, item, PDF_NAME(Title), title.c_str());
  pdf_dict_put(ctx, item, PDF_NAME(Parent), parent);
  // This reference is borrowed from the parent's dictionary, so /Last is replaced only after its
  // final use.
  pdf_obj* last = pdf_dict_get(ctx, parent, PDF_NAME(Last));
  if (last) {
    pdf_dict_put(ctx, item, PDF_NAME(Prev), last);
    pdf_dict_put(ctx, last, PDF_NAME(Next), item);
  } else {
    pdf_dict_put(ctx, parent, PDF_NAME(First), item);
  }
  pdf_dict_put(ctx, parent, PDF_NAME(Last), item);
  // The root counts its visible entries upwards, while a closed entry counts its hidden children
  // as a negative number: a chapter with nine sections ends at -9.
  pdf_dict_put_int(ctx, parent, PDF_NAME(Count),
                   pdf_dict_get_int(ctx, parent, PDF_NAME(Count)) + (parent == gRaw.root ? 1 : -1));
  return item;
}

int rawTopCount()
{
  int count = 0;
  for (pdf_obj* b = pdf_dict_get(gRaw.ctx, gRaw.root, PDF_NAME(First)); b;
       b = pdf_dict_get(gRaw.ctx, b, PDF_NAME(Next)))
    ++count;
  return count;
}

// Carries an entry from rawDelete to rawUndo together with its hold, which rawUndo releases; a
// list can therefore be undone only once.
struct Unlinked {
  pdf_obj* entry; // kept
  int index;
};

// Unlinks the entries from the last to the first, so the positions come out as 999, 998 and so on
// down to 0, and a removal never shifts an entry still to be handled.
std::vector<Unlinked> rawDelete()
{
  fz_context* ctx = gRaw.ctx;
  std::vector<pdf_obj*> top;
  // The entries are gathered before the first unlink, because rawUnlink deletes the /Next that
  // this walk follows.
  for (pdf_obj* b = pdf_dict_get(ctx, gRaw.root, PDF_NAME(First)); b;
       b = pdf_dict_get(ctx, b, PDF_NAME(Next)))
    top.push_back(pdf_keep_obj(ctx, b));
  std::vector<Unlinked> unlinked;
  unlinked.reserve(top.size());
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    // Its position, walked from the first child as the panel does.
    int index = 0;
    // The walk has no end test of its own: it relies on the entry still being linked. Over 1,000
    // entries it takes 999 + 998 + ... + 0 = 499,500 steps, which is part of the work being
    // measured.
    for (pdf_obj* b = pdf_dict_get(ctx, gRaw.root, PDF_NAME(First)); !sameEntry(b, *it);
         b = pdf_dict_get(ctx, b, PDF_NAME(Next)))
      ++index;
    rawUnlink(*it);
    unlinked.push_back({*it, index});
  }
  return unlinked;
}

// Reads the list backwards, so position 0 is linked first and the predecessor of each later entry
// is already in place.
void rawUndo(const std::vector<Unlinked>& unlinked)
{
  fz_context* ctx = gRaw.ctx;
  for (auto it = unlinked.rbegin(); it != unlinked.rend(); ++it) {
    pdf_obj* before = nullptr;
    if (it->index > 0) {
      before = pdf_dict_get(ctx, gRaw.root, PDF_NAME(First));
      // Starting at the first child, index - 1 steps reach the predecessor: for index 3 the loop
      // runs twice and stops at position 2.
      for (int i = 1; i < it->index; ++i)
        before = pdf_dict_get(ctx, before, PDF_NAME(Next));
    }
    rawLinkAfter(before, it->entry);
    pdf_drop_obj(ctx, it->entry);
  }
}

// Opens the file on its own and builds the outline in memory, with the same titles in the same
// order as setUp gives the engine's document. The two outlines share no objects, so each side can
// edit its own.
void buildRawOutline()
{
  fz_context* ctx = gRaw.ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  gRaw.doc = pdf_open_document(ctx, gFiles.path.c_str());
  gRaw.root = pdf_add_new_dict(ctx, gRaw.doc, 4);
  pdf_dict_put(ctx, gRaw.root, PDF_NAME(Type), PDF_NAME(Outlines));
  // The root is hung into the catalog, so that it is a real document outline and not a loose
  // dictionary.
  pdf_dict_put(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, gRaw.doc), PDF_NAME(Root)),
               PDF_NAME(Outlines), gRaw.root);
  for (int t = 0; t < kTopEntries; ++t) {
    pdf_obj* top = rawAddChild(gRaw.root, "Chapter " + std::to_string(t));
    for (int c = 0; c < kChildren; ++c)
      pdf_drop_obj(ctx, rawAddChild(top, "Section " + std::to_string(c)));
    // The chapter stays linked in the document; this gives up only the reference that rawAddChild
    // returned.
    pdf_drop_obj(ctx, top);
  }
}

void dropRawOutline()
{
  pdf_drop_obj(gRaw.ctx, gRaw.root);
  pdf_drop_document(gRaw.ctx, gRaw.doc);
  fz_drop_context(gRaw.ctx);
  gRaw = {};
}

struct Halves {
  double remove = 0, undo = 0;
};

// The undo puts back what the delete took out, so the next run starts from the same 1,000 entries.
Halves rawRun()
{
  Halves t;
  auto start = Clock::now();
  const std::vector<Unlinked> removed = rawDelete();
  t.remove = msSince(start);
  start = Clock::now();
  rawUndo(removed);
  t.undo = msSince(start);
  return t;
}

// Selecting counts as part of the delete time. The check for an empty outline falls between the
// two timings and so costs neither, and ok stays false once a single run has failed.
Halves panelRun(YSBookmarkPanel& panel, bool& ok)
{
  Halves t;
  auto start = Clock::now();
  panel.selectAll();
  panel.delBookmark();
  t.remove = msSince(start);
  ok = ok && topCount() == 0;
  start = Clock::now();
  gDoc->undoList()->undo(1);
  t.undo = msSince(start);
  return t;
}

void report(benchmark::State& state, const char* what, std::vector<double> ours,
            std::vector<double> raw)
{
  const double t = median(std::move(ours)), r = median(std::move(raw));
  state.counters[std::string(what) + "_ms"] = t;
  state.counters[std::string(what) + "_raw_ms"] = r;
  state.counters[std::string(what) + "_ratio"] = r > 0 ? t / r : 0;
  std::printf("%s of %d top-level bookmarks: Tessarin %.2f ms, raw MuPDF %.2f ms, ratio %.2fx "
              "(target <= 2x: %s)\n",
              what, kTopEntries, t, r, r > 0 ? t / r : 0, t <= 2 * r ? "met" : "missed");
}

void BM_DeleteAndUndo(benchmark::State& state)
{
  YSBookmarkPanel panel(DVDocFromImpl(gDoc.get()));
  panel.resize(300, 800);
  panel.show();
  bool ok = true;
  // A first pair of runs warms both sides up. Its times are dropped, but its result still counts
  // towards ok.
  panelRun(panel, ok);
  rawRun();
  std::vector<double> oursDelete, oursUndo, rawDeleteMs, rawUndoMs;
  // The benchmark has a single iteration; the kRuns alternating pairs inside it supply the samples
  // for the medians.
  for (auto _ : state)
    for (int i = 0; i < kRuns; ++i) {
      const Halves o = panelRun(panel, ok);
      const Halves r = rawRun();
      oursDelete.push_back(o.remove);
      oursUndo.push_back(o.undo);
      rawDeleteMs.push_back(r.remove);
      rawUndoMs.push_back(r.undo);
    }
  if (!ok)
    state.SkipWithError("the delete left entries");
  // Checked on both sides after the last undo, since a run that lost entries would leave less
  // work, and shorter times, for the runs after it.
  if (topCount() != kTopEntries || rawTopCount() != kTopEntries)
    state.SkipWithError("the outline lost entries");
  report(state, "delete", oursDelete, rawDeleteMs);
  report(state, "undo", oursUndo, rawUndoMs);
}
BENCHMARK(BM_DeleteAndUndo)->Iterations(1)->Unit(benchmark::kMillisecond);

// The order matters: the engine's outline is filled before gDoc wraps the document, gDoc exists
// before the registry that points at it is installed, and the raw copy needs the file written
// first.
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
  buildRawOutline();
}

// Runs against the order of setUp: the registry goes before the document it points at, the wrapper
// before the document it wraps, and the file last, when neither library has it open.
void tearDown()
{
  dropRawOutline();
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
