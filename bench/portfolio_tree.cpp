// Building and sorting the tree of a portfolio of 5,000 members in 200
// folders (folders, then members placed by their keys, then sorted by
// name), against raw MuPDF walking the same embedded-files name tree and
// sorting the names with std::sort, in the same run. Each run opens the
// file afresh on both sides and times the building and sorting only.
//
// Targets: Tessarin <= 2 x raw + 2 ms; the tree and what the engine loads
// for it stay under 2 KiB per member.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchPortfolio.h"

#include "Package/PackageData.h"
#include "Package/PackageEnum.h"
#include "Package/PackageInfo.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;

int gOurMembers = 0;
int gRawMembers = 0;
double gBytesPerMember = 0;

struct Delegate : PortfolioCmdDelegate {
  SPackageInfo info;
  const SPackageInfo* getPackageInfo() override { return &info; }
};

uint16_t onFolder(CFolderItem* item, int32_t parentID, void* data)
{
  static_cast<PackageData*>(data)->AddNode(
      std::make_shared<PackageNode>(std::unique_ptr<CFolderItem>(item)), parentID);
  return 1;
}

uint16_t onMember(CAttachItem* item, void* data)
{
  const int32_t folderID = PackageNode::FolderIDOfKey(item->GetKey()).value_or(0);
  static_cast<PackageData*>(data)->AddNode(
      std::make_shared<PackageNode>(std::unique_ptr<CAttachItem>(item)), folderID);
  return 1;
}

size_t heapInUse()
{
  return mallinfo2().uordblks;
}

double tessarinMs()
{
  DDDoc doc = gDoc.open();
  const auto delegate = std::make_shared<Delegate>();
  YuGetPackageInfoEx(doc, delegate->info);
  const size_t before = heapInUse();
  const auto start = Clock::now();
  double ms = 0;
  {
    PackageData data(nullptr, delegate);
    EnumAllFolder(doc, &onFolder, &data);
    EnumAllFileAttach(doc, &onMember, &data);
    data.SetSort("Name", true);
    ms = msSince(start);
    std::vector<PackageNode::Ptr> all;
    data.GetAllAttachments(all);
    gOurMembers = int(std::count_if(all.begin(), all.end(),
                                    [](const PackageNode::Ptr& n) { return !n->IsFolder(); }));
    gBytesPerMember = double(heapInUse() - before) / kMembers;
  }
  DDDocClose(doc);
  return ms;
}

double rawMs(fz_context* ctx)
{
  pdf_document* doc = nullptr;
  fz_var(doc);
  double ms = 0;
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    const auto start = Clock::now();
    std::vector<std::string> names;
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    rawMemberNames(ctx, pdf_dict_getp(ctx, catalog, "Names/EmbeddedFiles"),
                   [&](const char* name) { names.emplace_back(name); });
    std::sort(names.begin(), names.end());
    ms = msSince(start);
    gRawMembers = int(names.size());
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to walk: %s\n", fz_caught_message(ctx));
  }
  return ms;
}

void BM_BuildAndSortTree(benchmark::State& state)
{
  compareWithRaw(state, "tree of 5,000 members in 200 folders, sorted by name", &tessarinMs, &rawMs,
                 kRuns, 2.0, 2);
  state.counters["members"] = gOurMembers;
  state.counters["bytes_per_member"] = gBytesPerMember;
  std::printf("memory: %.0f bytes per member (target <= 2048: %s)\n", gBytesPerMember,
              gBytesPerMember <= 2048 ? "met" : "missed");
  if (gOurMembers != kMembers || gRawMembers != kMembers)
    state.SkipWithError("the walks did not see every member");
}
BENCHMARK(BM_BuildAndSortTree)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUpPortfolio, &tearDownPortfolio);
}
