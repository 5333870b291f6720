// Reading a portfolio of 5,000 members in 200 folders: the member walk, the
// folder walk and the parsed collection dictionary, against raw MuPDF
// walking the same embedded-files name tree, folder dictionaries and schema
// in the same run. Each run opens the file afresh on both sides and times
// the reading only; medians of the runs decide.
//
// Target: Tessarin <= 1.5 x raw + 2 ms.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchPortfolio.h"

#include "Package/PackageEnum.h"
#include "Package/PackageInfo.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;

// What one run saw. Members and folders are checked against the expected portfolio; nameBytes and
// fields mainly make sure that the values read are put to use.
struct Counts {
  int members = 0;
  int folders = 0;
  size_t nameBytes = 0;
  size_t fields = 0;
};
// Each run overwrites its side's tally, so the counters and the final check speak for the last run
// only.
Counts gOurs, gRaw;

// Takes ownership of the item and frees it on return, so that cost is part of the measured walk.
// The data pointer must be the Counts given to EnumAllFileAttach.
uint16_t onMember(CAttachItem* item, void* data)
{
  std::unique_ptr<CAttachItem> owned(item);
  auto* counts = static_cast<Counts*>(data);
  ++counts->members;
  counts->nameBytes += owned->GetFilename().size();
  return 1;
}

uint16_t onFolder(CFolderItem* item, int32_t parentID, void* data)
{
  std::unique_ptr<CFolderItem> owned(item);
  auto* counts = static_cast<Counts*>(data);
  ++counts->folders;
  // The comparison adds 1 for a parent ID of zero or more, so the ID is really used; the raw walk
  // adds the same.
  counts->nameBytes += owned->GetName().size() + size_t(parentID >= 0);
  return 1;
}

// Opening and closing the document stay outside the clock. The two enumerations and the collection
// dictionary are timed as one sum.
double tessarinMs()
{
  DDDoc doc = gDoc.open();
  Counts counts;
  const auto start = Clock::now();
  EnumAllFileAttach(doc, &onMember, &counts);
  EnumAllFolder(doc, &onFolder, &counts);
  SPackageInfo info;
  YuGetPackageInfoEx(doc, info);
  counts.fields = info.schema.size();
  const double ms = msSince(start);
  DDDocClose(doc);
  gOurs = counts;
  return ms;
}

// Anything but a string, a missing entry included, gives an empty string and so adds nothing to
// nameBytes.
std::string text(fz_context* ctx, pdf_obj* obj)
{
  return pdf_is_string(ctx, obj) ? pdf_to_text_string(ctx, obj) : std::string();
}

// Every folder below the root, with its parent's ID.
void walkFolders(fz_context* ctx, pdf_obj* root, Counts& counts)
{
  // An explicit stack replaces recursion, so deep nesting doesn't use up the call stack. Each
  // entry is the first child of a folder with that folder's ID; the root's own entry uses 0.
  std::vector<std::pair<pdf_obj*, int>> pending{{pdf_dict_gets(ctx, root, "Child"), 0}};
  while (!pending.empty()) {
    auto [folder, parentID] = pending.back();
    pending.pop_back();
    // Follows the siblings at one level. The chain ends where Next is missing, since a null object
    // is not a dictionary.
    for (; pdf_is_dict(ctx, folder); folder = pdf_dict_get(ctx, folder, PDF_NAME(Next))) {
      ++counts.folders;
      counts.nameBytes +=
          text(ctx, pdf_dict_gets(ctx, folder, "Name")).size() + size_t(parentID >= 0);
      // Pushed even for a folder without children; that null entry ends the inner loop at once
      // when popped. With A and B under the root and C in A, the order is A, B, then C with A's
      // ID.
      pending.emplace_back(pdf_dict_gets(ctx, folder, "Child"),
                           pdf_to_int(ctx, pdf_dict_gets(ctx, folder, "ID")));
    }
  }
}

double rawMs(fz_context* ctx)
{
  pdf_document* doc = nullptr;
  // MuPDF's fz_try is built on setjmp, and fz_var makes sure the cleanup block sees the pointer
  // assigned inside the try block.
  fz_var(doc);
  Counts counts;
  double ms = 0;
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    const auto start = Clock::now();
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    rawMemberNames(ctx, pdf_dict_getp(ctx, catalog, "Names/EmbeddedFiles"), [&](const char* name) {
      ++counts.members;
      counts.nameBytes += std::strlen(name);
    });
    pdf_obj* collection = pdf_dict_get(ctx, catalog, PDF_NAME(Collection));
    walkFolders(ctx, pdf_dict_gets(ctx, collection, "Folders"), counts);
    pdf_obj* schema = pdf_dict_get(ctx, collection, PDF_NAME(Schema));
    for (int i = 0; i < pdf_dict_len(ctx, schema); ++i) {
      pdf_obj* field = pdf_dict_get_val(ctx, schema, i);
      counts.nameBytes += text(ctx, pdf_dict_get(ctx, field, PDF_NAME(N))).size();
      // Each of these adds 0 or 1, so that order, visibility, editability and subtype are looked
      // up too. A field with O = 3, V true, E false and a Subtype name adds 3.
      counts.nameBytes += size_t(pdf_to_int(ctx, pdf_dict_get(ctx, field, PDF_NAME(O))) > 0) +
                          size_t(pdf_to_bool(ctx, pdf_dict_get(ctx, field, PDF_NAME(V)))) +
                          size_t(pdf_to_bool(ctx, pdf_dict_get(ctx, field, PDF_NAME(E)))) +
                          size_t(pdf_is_name(ctx, pdf_dict_get(ctx, field, PDF_NAME(Subtype))));
      ++counts.fields;
    }
    pdf_obj* sort = pdf_dict_gets(ctx, collection, "Sort");
    // Sort and View are touched as well and add one each when present, so the raw total can be up
    // to two above the number of schema entries.
    counts.fields += size_t(pdf_is_dict(ctx, sort));
    counts.fields += size_t(pdf_is_name(ctx, pdf_dict_get(ctx, collection, PDF_NAME(View))));
    // Set as the last step of the reading, so a run that throws before this returns 0 ms.
    ms = msSince(start);
  }
  fz_always(ctx)
  {
    // Runs whether or not the walk threw; dropping a null document does nothing, which covers a
    // failed open.
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to walk: %s\n", fz_caught_message(ctx));
  }
  gRaw = counts;
  return ms;
}

void BM_ReadPortfolio(benchmark::State& state)
{
  // The last two arguments are the target from the top of the file, a factor and a fixed
  // allowance: a raw median of 10 ms allows 10 * 1.5 + 2 = 17 ms.
  compareWithRaw(state, "read 5,000 members in 200 folders", &tessarinMs, &rawMs, kRuns, 1.5, 2);
  state.counters["members"] = gOurs.members;
  state.counters["folders"] = gOurs.folders;
  // Both sides must have found every member and folder, or the times would compare different
  // amounts of work.
  if (gOurs.members != kMembers || gRaw.members != kMembers || gOurs.folders != kFolders ||
      gRaw.folders != kFolders)
    state.SkipWithError("the walks did not see the whole portfolio");
}
BENCHMARK(BM_ReadPortfolio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUpPortfolio, &tearDownPortfolio);
}
